// Shows the dashboard with sample figures on a temporary database, for a look
// or a screenshot: dashboard_preview [seconds-before-quitting]
#include "dashboard_test_env.h"

#include "features/dashboard/dashboard_skeleton.h"
#include "features/dashboard/dashboard_view.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/app_theme.h"

#include <QApplication>
#include <QScrollArea>
#include <QTimer>

using namespace sorvik;

namespace {

// Balances of 18,450.75 and 126,300.40 rupees, whatever company is asked for. It is a coroutine
// because the loader awaits its funds reader.
QCoro::Task<FundsBalances> sampleFunds(QString)
{
    co_return FundsBalances { Money::fromPaise(1845075), Money::fromPaise(12630040) };
}

void addSampleData(test::DashboardEnv &env)
{
    const QDate today = QDate::currentDate();
    const QString city = env.insert(
        "parties", { { "party_name", "City Stores" }, { "party_type", "Customer" }, { "balance", 42500 } });
    const QString kiran = env.insert("parties",
        { { "party_name", "Kiran Traders" }, { "party_type", "Supplier" }, { "balance", -18300 } });
    const double amounts[] = { 4200, 6800, 3100, 9400, 7600, 12800, 5400, 8900 };
    for (int i = 0; i < 8; ++i) {
        // Bills fall on days 1, 3, 5 and so on up to 15, but never after today. On the 6th the
        // first three keep their days and the other five all land on the 6th.
        const QDate day(today.year(), today.month(), std::min(1 + i * 2, today.day()));
        env.insert("sale_bills",
            { { "party_id", city }, { "total_amount", amounts[i] },
                { "bill_date", day.toString(Qt::ISODate) + QStringLiteral("T11:00:00.000") } });
    }
    env.insert("purchase_bills",
        { { "party_id", kiran }, { "total_amount", 31250 }, { "bill_date", today.toString(Qt::ISODate) } });
    env.insert("expenses",
        { { "amount", 4800 }, { "category", "Rent" },
            { "expense_date", today.toString(Qt::ISODate) + QStringLiteral("T09:00:00.000") } });
    // These two unfinished payments, one by bank and one by cheque, give the pending transfers
    // something to count: 9,700 in all.
    env.insert("party_payments",
        { { "party_id", kiran }, { "amount", 7500 }, { "payment_mode", "Bank" },
            { "payment_status", "Pending" } });
    env.insert("party_payments",
        { { "party_id", city }, { "amount", 2200 }, { "payment_mode", "Cheque" },
            { "payment_status", "Pending" } });

    // With the default threshold of 5, the stocks of 3, 0 and 4 show as low, while 240 and 60 do
    // not.
    const QString syrup = env.item("Cough Syrup 100ml", 3, 48);
    const QString para = env.item("Paracetamol 500mg", 240, 1.2);
    env.item("Vitamin C Tablets", 0, 85);
    env.item("ORS Sachets", 4, 12);
    env.item("Bandage Roll", 60, 25);
    // The second text is the number of months from the first of this month to the expiry: run in
    // November, the batches expire on 1 December, 1 January and 1 February.
    const QString batches[][2] = { { "CS-2211", "1" }, { "PC-0932", "2" }, { "CS-2302", "3" } };
    for (int i = 0; i < 3; ++i)
        env.insert("batches",
            { { "item_id", i == 1 ? para : syrup }, { "batch_no", batches[i][0] }, { "batch_stock", 20 },
                { "expiry_date",
                    QDateTime(
                        QDate(today.year(), today.month(), 1).addMonths(batches[i][1].toInt()), QTime(0, 0))
                        .toString("yyyy-MM-ddTHH:mm:ss.zzz") } });
}

} // namespace

// Font and theme are set before any widget exists. The sample database is declared before the
// window, and locals are destroyed in reverse, so the window and its view are gone before the data
// they read.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installApplicationFont();
    applyAppTheme(app);
    test::DashboardEnv env;
    addSampleData(env);

    QScrollArea window;
    window.setWindowTitle(QStringLiteral("Dashboard preview"));
    window.setWidgetResizable(true);
    // Being set is enough, even to an empty value. This path returns early, so the seconds
    // argument has no effect and the window stays until it is closed.
    if (qEnvironmentVariableIsSet("PREVIEW_SKELETON")) {
        window.setWidget(new DashboardSkeleton);
        window.resize(1000, 1000);
        window.show();
        return app.exec();
    }
    auto *view = new DashboardView;
    view->setMaximumWidth(1360);
    // Set before the refresh below, so that the first load already shows the sample balances. The
    // scroll area takes ownership of the view, so nothing here deletes it.
    view->data().setFundsReader(sampleFunds);
    window.setWidget(view);
    // A height that is unset, not a number or not positive falls back to 1000.
    window.resize(1000,
        qEnvironmentVariableIntValue("PREVIEW_HEIGHT") > 0 ? qEnvironmentVariableIntValue("PREVIEW_HEIGHT")
                                                           : 1000);
    window.move(0, 0);
    window.show();
    view->refresh();

    // Text that is no number gives 0, which means no timer: the preview stays open.
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
