// Every editor of a document that moves stock says, with the figure, what
// the document as it stands would take below zero, as soon as its lines
// change and before anything is saved: a sale beyond its batch, a purchase
// bill edited down after a sale or with its line removed, a debit note
// beyond its batch, a credit note edited down after its goods were sold
// again. Driven offscreen over the embedded backend.
#include "core/documents/document_save.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "features/purchases/add_purchase_screen.h"
#include "features/purchases/returns/add_purchase_return_screen.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "features/sales/returns/sales_return_editor_screen.h"
#include "screen_test_env.h"
#include "shared/desktop/session/app_globals.h"
#include "sold_line.h"
#include "support/backend_drain.h"
#include "support/deadlines.h"

#include <QLabel>
#include <QtTest>

#include <functional>

using namespace sorvik;
using namespace sorvik::test;
using documents::DocumentLine;

namespace {

// The shop the editors open on: Soap, whose batch B1 holds 4, a customer
// and a supplier; documents saved through the one save.
struct Shop
{
    ScreenTestEnv env;
    QString soap = env.item("Soap");
    QString b1 = env.batch(soap, "B1", 4);
    QString customer = env.customer("Rahul", 0);
    QString supplier = env.insert("parties",
        { { "company_id", env.companyId() }, { "party_name", "Acme" }, { "party_type", "Supplier" },
            { "balance", 0.0 } });

    QString save(const documents::DocumentKind &kind, const QList<DocumentLine> &lines)
    {
        documents::DocumentDraft draft;
        draft.companyId = env.companyId();
        draft.partyId = kind.linesReceiveGoods ? supplier : customer;
        draft.number = QStringLiteral("T-%1").arg(++m_numbers);
        draft.date = QDateTime::currentDateTime();
        draft.businessCategory = AppGlobals::currentBusinessCategory;
        draft.lines = lines;
        if (kind.linesReceiveGoods)
            draft.received << documents::ReceivedBatch { QStringLiteral("Rice"), {}, {}, QStringLiteral("R1"),
                {}, {}, {}, {} };
        return awaitOrFail(documents::saveDocument(AppGlobals::session(), kind, draft), "save").id;
    }

    static DocumentLine line(const QString &item, const std::optional<QString> &batch, int units)
    {
        return DocumentLine { item, batch, Decimal::fromInt(units), {}, Decimal::fromInt(10), {},
            Money::fromRupees(10 * units) };
    }

    // A purchase bill of 10 Rice (batch R1), then a sale of 6 of them.
    QString billAfterASale()
    {
        const QString bill = save(documents::purchaseBillKind(), { line({}, {}, 10) });
        const backend::Record r1 = env.rows("batches").constFirst().value("batch_no") == "R1"
            ? env.rows("batches").constFirst()
            : env.rows("batches").constLast();
        save(
            documents::invoiceKind(), { line(r1.value("item_id").toString(), r1.value("id").toString(), 6) });
        return bill;
    }

    qsizetype documents()
    {
        qsizetype count = 0;
        for (const char *table : { "sale_bills", "purchase_bills", "sales_returns", "purchase_returns" })
            count += env.rows(QString::fromLatin1(table)).size();
        return count;
    }

    // "B1=4, R1=4": every batch's stock as stored, by number.
    QString stock()
    {
        QStringList shown;
        for (const backend::Record &row : env.rows("batches"))
            shown << row.value("batch_no").toString() + "="
                    + QString::number(row.value("batch_stock").toDouble());
        shown.sort();
        return shown.join(", ");
    }

private:
    int m_numbers = 0;
};

// Opens one editor, loaded, and changes its lines as its owner would.
using OpenAndChange = std::function<QWidget *(Shop &)>;

template <class Screen> Screen *opened(Shop &shop, Screen *screen)
{
    shop.env.navigator->push(screen);
    failureOf(screen->whenLoaded());
    return screen;
}

QWidget *saleBeyondItsBatch(Shop &shop)
{
    auto *screen = opened(shop, new sales::AddSaleScreen);
    screen->appendLine(soldLine(shop.soap, shop.b1, "Soap", 10, 50));
    return screen;
}

QWidget *purchaseEditedDown(Shop &shop)
{
    auto *screen = opened(shop, new purchases::AddPurchaseScreen(shop.billAfterASale()));
    purchases::PurchaseItemRow row = screen->state().lines.value(0);
    row.quantity = Decimal::fromInt(2);
    row.totalPrice = documents::lineTotal(row.quantity, row.purchasePrice);
    screen->replaceLine(0, row);
    return screen;
}

QWidget *purchaseLineRemoved(Shop &shop)
{
    auto *screen = opened(shop, new purchases::AddPurchaseScreen(shop.billAfterASale()));
    screen->deleteItemRow(0);
    return screen;
}

QWidget *debitNoteBeyondItsBatch(Shop &shop)
{
    auto *screen = opened(shop, new purchases::AddPurchaseReturnScreen);
    screen->appendLine(purchases::DebitNoteLine::make(
        shop.soap, "Soap", shop.b1, "B1", Decimal::fromInt(12), Decimal::fromInt(10), Decimal()));
    return screen;
}

// A credit note brings 5 back into B1 (9), a sale takes all 9, then the
// note is edited down to 1.
QWidget *creditNoteEditedDownAfterAResale(Shop &shop)
{
    const QString note = shop.save(documents::creditNoteKind(), { Shop::line(shop.soap, shop.b1, 5) });
    shop.save(documents::invoiceKind(), { Shop::line(shop.soap, shop.b1, 9) });
    auto *screen = opened(shop, new sales::AddSalesReturnScreen(note));
    sales::SalesReturnLine line = screen->draft().lines.value(0);
    line.quantity = Decimal::fromInt(1);
    line.totalPrice = documents::lineTotal(line.quantity, line.salePrice);
    screen->replaceLine(0, line);
    return screen;
}

QString shownNote(QWidget *screen)
{
    auto *note = screen->findChild<QLabel *>(QStringLiteral("stockWarningNote"));
    if (!note)
        return QStringLiteral("<no stock warning note>");
    return note->isVisibleTo(screen) ? note->text() : QString();
}

} // namespace

class TestStockWarnings : public QObject
{
    Q_OBJECT

private slots:
    void figureShownBeforeTheSave_data();
    void figureShownBeforeTheSave();
};

void TestStockWarnings::figureShownBeforeTheSave_data()
{
    QTest::addColumn<OpenAndChange>("editor");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("stock"); // as stored, unchanged by the editor
    QTest::addColumn<int>("documents"); // saved before the editor opened

    QTest::newRow("sale beyond its batch") << OpenAndChange(saleBeyondItsBatch)
                                           << "Warning: Selling more than available stock. Soap (B1): -6 left"
                                           << "B1=4" << 0;
    QTest::newRow("purchase edit lowering a sold batch")
        << OpenAndChange(purchaseEditedDown)
        << "Warning: This bill takes stock below zero. Rice (R1): -4 left"
        << "B1=4, R1=4" << 2;
    QTest::newRow("purchase line removed") << OpenAndChange(purchaseLineRemoved)
                                           << "Warning: This bill takes stock below zero. Rice (R1): -6 left"
                                           << "B1=4, R1=4" << 2;
    QTest::newRow("debit note beyond its batch")
        << OpenAndChange(debitNoteBeyondItsBatch)
        << "Warning: Returning more than available stock. Soap (B1): -8 left"
        << "B1=4" << 0;
    QTest::newRow("credit note edited down after a resale")
        << OpenAndChange(creditNoteEditedDownAfterAResale)
        << "Warning: This credit note takes stock below zero. Soap (B1): -4 left"
        << "B1=0" << 2;
}

void TestStockWarnings::figureShownBeforeTheSave()
{
    QFETCH(OpenAndChange, editor);
    QFETCH(QString, note);
    QFETCH(QString, stock);
    QFETCH(int, documents);
    Shop shop;
    QWidget *screen = editor(shop);
    QTRY_COMPARE_WITH_TIMEOUT(shownNote(screen), note, test::kWorkDeadlineMs);
    finishBackendWork(*shop.env.client());
    QCOMPARE(shop.stock(), stock);
    QCOMPARE(shop.documents(), qsizetype(documents));

    // Back within stock, the note goes.
    if (auto *sale = qobject_cast<sales::AddSaleScreen *>(screen)) {
        sale->deleteItemRow(0);
        QTRY_COMPARE_WITH_TIMEOUT(shownNote(screen), QString(), test::kWorkDeadlineMs);
    }
}

QTEST_MAIN(TestStockWarnings)
#include "test_stock_warnings.moc"
