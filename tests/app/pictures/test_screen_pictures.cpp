// The screens a shop owner meets first, at 1366x768 on a company holding
// the longest values the fields take (a 150-letter supplier, a 50-letter
// batch number): every
// button stays inside the window. SORVIK_SCREENS_DIR=folder keeps a picture
// of each, as looked at.
#include "app/app_routes.h"
#include "backend/schema/text_lengths.h"
#include "core/preferences.h"
#include "features/inventory/edit_item_screen.h"
#include "features/parties/party_form_sheet.h"
#include "sales_fixture.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvik;

namespace {

void waitForDrawing(QWidget *window)
{
    QTest::qWait(400);
    QImage before = window->grab().toImage();
    for (int tries = 0; tries < 20; ++tries) {
        QTest::qWait(150);
        QImage now = window->grab().toImage();
        if (now == before)
            return;
        before = std::move(now);
    }
}

QStringList buttonsOutside(QWidget *window)
{
    QStringList outside;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || button->visibleRegion().isEmpty())
            continue;
        const QRect placed(button->mapTo(window, QPoint(0, 0)), button->size());
        if (placed.right() > window->width() || placed.left() < 0)
            outside
                << QStringLiteral("\"%1\" %2..%3").arg(button->text()).arg(placed.left()).arg(placed.right());
    }
    return outside;
}

} // namespace

class TestScreenPictures : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prefsDir;

private slots:
    void initTestCase()
    {
        test::requireIsolatedHome();
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
        applyAppTheme(*qApp);
    }
    void longValuesKeepButtonsInside();
};

void TestScreenPictures::longValuesKeepButtonsInside()
{
    test::SalesFixture company;
    const QString asha = company.addCustomer(QStringLiteral("Asha Traders"), 1500);
    const QString longSupplier = company.addCustomer(
        QStringLiteral("Sri Lakshmi Venkateswara Pharmaceutical Distributors and Surgical Suppliers ")
            .repeated(4)
            .left(int(backend::schema::kNameLength)),
        -2400, QStringLiteral("Supplier"));
    const QString ravi
        = company.addCustomer(QStringLiteral("Ravi Medical Agencies"), -800, QStringLiteral("Supplier"));
    const QString item = company.addItem(QStringLiteral("Paracetamol 500 mg Strip of 10"), 0);
    company.addBatch(item, QStringLiteral("PCM-2612"), 40, 25);
    company.addBatch(item, QStringLiteral("PCM-2701"), 0, 25);
    company.addBatch(item,
        QStringLiteral("LOT-").append(QString(int(backend::schema::kNumberLength) - 4, QLatin1Char('9'))), 12,
        24);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QList<std::tuple<QString, QString, double, QString, QString, QString>> payments {
        { asha, "Payment In", 1200.5, "Cash", "Completed", "part payment for INV-12" },
        { ravi, "Payment Out", 5000, "Bank", "Pending", "" },
        { longSupplier, "Payment Out", 380, "Cheque", "Completed", "cheque 004512" },
        { asha, "Payment In", 750, "UPI", "Completed", "" },
    };
    int receipt = 0;
    for (const auto &[party, type, amount, mode, status, note] : payments)
        company.insert(QStringLiteral("party_payments"),
            backend::Record { { "company_id", company.company }, { "party_id", party },
                { "payment_type", type }, { "amount", amount }, { "payment_mode", mode }, { "mode", mode },
                { "payment_status", status }, { "status", status }, { "note", note },
                { "receipt_number", QStringLiteral("RCP-%1").arg(++receipt) },
                { "payment_date", today + QStringLiteral("T10:30:00.000") } });

    // Bills of this month, so the report shows its rows and total.
    const QList<std::tuple<QString, QString, QString, double>> bills {
        { "sale_bills", asha, "INV-101", 18450.75 },
        { "sale_bills", asha, "INV-102", 2360 },
        { "sale_bills", longSupplier, "INV-103", 940.5 },
        { "purchase_bills", ravi, "PB-7781", 12890 },
        { "purchase_bills", longSupplier, "PB-7782", 30512.4 },
    };
    for (const auto &[table, party, number, total] : bills)
        company.insert(table,
            backend::Record { { "company_id", company.company }, { "party_id", party },
                { "bill_number", number }, { "total_amount", total },
                { "bill_date", today + QStringLiteral("T11:00:00.000") } });

    QWidget main;
    main.resize(1366, 768);
    auto *navigator = new Navigator(&main);
    routes::registerScreenRoutes(navigator->routes());
    navigator->pushAndRemoveAll(new QWidget);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    const QString folder = qEnvironmentVariable("SORVIK_SCREENS_DIR");
    QStringList faults;
    const auto look = [&](const QString &name) {
        waitForDrawing(&main);
        if (!folder.isEmpty())
            main.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        for (const QString &fault : buttonsOutside(&main))
            faults << name + QStringLiteral(": ") + fault;
    };
    const QList<std::pair<QString, QVariant>> screens {
        { routes::kRecordPayment, {} },
        { routes::kPaymentsList, false },
        { routes::kNewPurchaseReturn, {} },
        { routes::kReportViewer, QStringLiteral("Party Wise Profit & Loss") },
    };
    const QStringList names { "record-payment", "payment-history", "debit-note-editor",
        "report-party-wise-profit-loss" };
    for (int i = 0; i < screens.size(); ++i) {
        QWidget *screen = navigator->routes().build(screens[i].first, screens[i].second);
        QVERIFY(screen);
        navigator->pushAndRemoveAll(screen);
        look(names[i]);
    }
    navigator->pushAndRemoveAll(new EditItemScreen(company.row(QStringLiteral("items"), item)));
    look(QStringLiteral("product-details"));
    navigator->pushAndRemoveAll(new QWidget);
    auto task = navigator->showBottomSheet(new PartyFormSheet(parties::PartyFormState::forNew()));
    Q_UNUSED(task);
    look(QStringLiteral("party-form"));
    navigator->pushAndRemoveAll(new QWidget);
    QTest::qWait(200);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestScreenPictures)
#include "test_screen_pictures.moc"
