// The payment form and the payments list on the real backend: what the form
// refuses, what it proposes and saves, the list's period, pending rule and
// search, and its delete and "Mark Completed".
#include "core/payments/payment_save.h"
#include "core/payments/payments_window.h"
#include "core/preferences.h"
#include "features/payments/payments_list_model.h"
#include "features/payments/payments_list_screen.h"
#include "features/payments/record_payment_form.h"
#include "features/payments/record_payment_screen.h"
#include "features/staff/staff_permission_map.h"
#include "sales_fixture.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "support/await.h"
#include "support/deadlines.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvik;
using namespace sorvik::payments;
using backend::Record;
using backend::Records;
using test::SalesFixture;

namespace {

// A main window with the root navigator, as the program has it.
struct Window
{
    // Tests that use both declare the SalesFixture before the Window, so at the end of a test the
    // window is destroyed first, while the fixture still exists.
    QWidget window;
    Navigator *navigator = nullptr;
    Window()
    {
        window.resize(1280, 720);
        navigator = new Navigator(&window);
        // A plain widget serves as the root page, so a tested screen is pushed on top of something
        // and can close itself by popping.
        navigator->pushAndRemoveAll(new QWidget);
        window.show();
    }
    // Texts come back as a list: the tests use last() for the message just raised and contains()
    // where other messages may have followed.
    QStringList snacks() const { return shownSnackBarTexts(&window); }
};

// Takes whole rupees and leaves moneyIn at its default, which is money received: a saved draft of
// 300 lowers a customer's balance from 1000 to 700. A test that wants a payment out sets moneyIn
// to false on the result.
PaymentDraft draftFor(const QString &company, const QString &party, qint64 rupees, const QString &mode,
    const QString &status, const QDateTime &when)
{
    PaymentDraft d;
    d.companyId = company;
    d.partyId = party;
    d.amount = Money::fromRupees(rupees);
    d.mode = mode;
    d.status = status;
    d.paymentDate = when;
    return d;
}

// Turns payments into text so that one comparison covers amounts, order and the presence of a
// date. A payment of 10 without a date would come out as "10?" and fail against "10".
QStringList amountsOf(const QList<PartyPayment> &payments)
{
    QStringList out;
    for (const PartyPayment &payment : payments)
        out << QString::number(payment.amount.toStored()) + (payment.paymentDate.isEmpty() ? "?" : "");
    return out;
}

} // namespace

// Drives the payment form, its screen and the payments list with real rows and checks three things
// after each action: what the widgets show, which snack bar appeared, and what the tables hold.
// Screens work through coroutines, so a test either awaits the task an action returns or polls
// with a QTRY macro until the screen has caught up. Preferences, the session and the staff fields
// are global, so whatever a test changes there has to be put back.
class TestPaymentsScreens : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefsDir;

private Q_SLOTS:
    void initTestCase()
    {
        test::requireIsolatedHome();
        // The preferences instance is global, so every test in this class shares this one, stored
        // in a temporary directory.
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
    }
    // Lets go of the global instance while the temporary directory, a member of this class, still
    // exists.
    void cleanupTestCase() { Preferences::setInstance(nullptr); }

    void formRefusesBeforeWriting_data()
    {
        QTest::addColumn<bool>("party");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal"); // empty: a draft
        QTest::newRow("no party") << false << "500" << kChooseParty;
        QTest::newRow("zero") << true << "0" << kInvalidAmount;
        QTest::newRow("negative") << true << "-1" << kInvalidAmount;
        QTest::newRow("no number") << true << "abc" << kInvalidAmount;
        QTest::newRow("empty") << true << "" << kInvalidAmount;
        // An amount finer than a paisa is refused, not rounded to 1.00 or 1.01.
        QTest::newRow("three decimals") << true << "1.005" << kInvalidAmount;
        // 100 crore is 1,000,000,000, so this is one paisa above the limit and checks that the
        // bound is not blurred by rounding.
        QTest::newRow("above 100 crore") << true << "1000000000.01" << kInvalidAmount;
        // The only row with an empty refusal, and so the only one that reaches the draft checks:
        // the grouping comma is dropped and 1500 is read.
        QTest::newRow("grouped") << true << "1,500"
                                 << "";
    }
    void formRefusesBeforeWriting()
    {
        QFETCH(bool, party);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        PaymentFormState state;
        if (party) {
            state.party = records::Party();
            state.party->id = "p-1";
            state.party->partyName = "Ram Traders";
        }
        state.amountText = amount;
        state.note = "  cheque 12  ";
        // formDraft returns either the refusal text or a finished draft. std::get throws if the
        // other alternative is held, so an unexpected outcome fails the row instead of passing
        // unnoticed.
        const std::variant<QString, PaymentDraft> read = formDraft(state, "c-1");
        if (!refusal.isEmpty()) {
            QCOMPARE(std::get<QString>(read), refusal);
            return;
        }
        const PaymentDraft draft = std::get<PaymentDraft>(read);
        QCOMPARE(draft.amount, Money::fromRupees(1500));
        QCOMPARE(draft.partyId, QStringLiteral("p-1"));
        // The blanks typed around the note are trimmed on the way into the draft.
        QCOMPARE(draft.note, QStringLiteral("cheque 12"));
    }

    void cashMakesThePaymentCompleted()
    {
        PaymentFormState state;
        state.chooseMode("Bank");
        state.status = kStatusPending;
        QVERIFY(state.showsStatus());
        // Choosing Cash overwrites the pending status and hides the status choice. Going back to
        // Bank below does not bring Pending back; it has to be chosen again.
        state.chooseMode("Cash");
        QCOMPARE(state.status, kStatusCompleted);
        QVERIFY(!state.showsStatus());
        state.chooseMode("Bank");
        QCOMPARE(state.status, kStatusCompleted);

        QList<records::Party> parties(3);
        parties[0].partyName = "Ram Traders";
        parties[1].partyName = "Shyam";
        parties[2].partyName = "ramesh";
        // The match ignores case and finds "Ram Traders" and "ramesh", but not "Shyam".
        QCOMPARE(partyOffers(parties, "RAM").size(), 2);
        // An empty search offers no party at all, rather than the full list.
        QVERIFY(partyOffers(parties, "").isEmpty());
    }

    // A new payment through the screen: the proposal in the field, the
    // chosen party, the saved row and the screen closing with true.
    void screenRecordsAPayment()
    {
        SalesFixture f;
        Window w;
        const QString party = f.addCustomer("Anil", 1200);
        auto *screen = new RecordPaymentScreen;
        QVariant closedWith;
        bool closed = false;
        // The lambda captures nothing and takes pointers as parameters on purpose. A coroutine
        // copies its parameters into its own frame, while captures would live in the temporary
        // lambda, which is gone at the end of this statement although the coroutine is still
        // waiting for the screen to close.
        [](Navigator *nav, QWidget *s, QVariant *result, bool *done) -> QCoro::Task<void> {
            *result = co_await nav->push(s);
            *done = true;
        }(w.navigator, screen, &closedWith, &closed);
        auto *receipt = screen->findChild<QLineEdit *>("receiptNumberField");
        // The number is proposed asynchronously after the screen opens, so the test waits for it.
        // With no earlier payment in the company the first proposal is RCP-1.
        QTRY_COMPARE_WITH_TIMEOUT(receipt->text(), QStringLiteral("RCP-1"), test::kWorkDeadlineMs);
        QCOMPARE(screen->state().parties.size(), 1);

        // With neither a party nor an amount the party is the refusal shown; the amount is
        // complained about only once a party is chosen.
        test::await(screen->savePayment(false));
        QCOMPARE(w.snacks().last(), kChooseParty);
        screen->chooseParty(party);
        QCOMPARE(screen->findChild<QLineEdit *>("partySearchField")->text(), QStringLiteral("Anil"));
        auto *amount = screen->findChild<QLineEdit *>("amountField");
        QTest::keyClicks(amount, "abc");
        test::await(screen->savePayment(false));
        QCOMPARE(w.snacks().last(), kInvalidAmount);
        // Neither of the two refused saves may leave a row behind.
        QVERIFY(f.rows("party_payments").isEmpty());
        amount->clear();
        QTest::keyClicks(amount, "500");
        test::await(screen->savePayment(false));
        // The save closes the screen, and the waiting coroutine then stores the result and sets
        // closed. The result is meaningful only after that flag is true.
        QTRY_VERIFY_WITH_TIMEOUT(closed, test::kWorkDeadlineMs);
        QCOMPARE(closedWith, QVariant(true));
        QVERIFY(w.snacks().contains(kRecordedMessage));
        // Money received lowers what the customer owes: 1200 - 500 = 700.
        QCOMPARE(f.number("parties", party, "balance"), 700.0);
        const Records rows = f.rows("party_payments");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("receipt_number").toString(), QStringLiteral("RCP-1"));
        QCOMPARE(rows.first().value("balance_effect").toString(), QStringLiteral("credit"));
        // One payment makes one entry in the company's funds, besides the payment row and the
        // balance change.
        QCOMPARE(f.rows("company_fund_entries").size(), 1);
    }

    // A proposal that cannot be read is no made-up number: the field stays
    // empty and says why; the save proposes again.
    void failedProposalLeavesTheFieldEmpty()
    {
        SalesFixture f;
        Window w;
        // Runs ahead of each query and fails only reads of party_payments, which the proposal
        // needs; other tables still answer. It has to be in place before the screen is created.
        f.spy->state().before = [](const backend::QuerySpec &spec) {
            if (spec.table == "party_payments" && spec.operation == backend::Operation::Select)
                throw backend::BackendError("offline");
        };
        auto *screen = new RecordPaymentScreen;
        w.navigator->push(screen);
        auto *problem = screen->findChild<QLabel *>("receiptProblem");
        // isHidden() looks only at the label's own flag, so the result does not depend on whether
        // its parents are on screen yet.
        QTRY_VERIFY_WITH_TIMEOUT(!problem->isHidden(), test::kWorkDeadlineMs);
        // Removed as soon as the failure has been seen, so later queries go through again.
        f.spy->state().before = nullptr;
        QVERIFY(problem->text().startsWith("Could not propose a receipt number: "));
        QVERIFY(screen->findChild<QLineEdit *>("receiptNumberField")->text().isEmpty());
    }

    // An edit of a ledger payment: its "UPI" shows no choice and is kept.
    void editKeepsAStoredMode()
    {
        SalesFixture f;
        Window w;
        const QString party = f.addCustomer("Anil", 0);
        // Inserted directly and not through savePayment, so the party's balance stays at 0
        // although the payment is 250. The row also lacks a receipt number and has its mode only
        // under payment_mode.
        const QString id = f.insert("party_payments",
            { { "company_id", f.company }, { "party_id", party }, { "amount", 250.0 },
                { "payment_type", "Payment Out" }, { "balance_effect", "debit" },
                { "payment_date", "2026-03-10T09:00:00.000" }, { "payment_mode", "UPI" } });
        auto *screen = new RecordPaymentScreen(id);
        w.navigator->push(screen);
        QTRY_COMPARE_WITH_TIMEOUT(screen->findChild<QLineEdit *>("partySearchField")->text(),
            QStringLiteral("Anil"), test::kWorkDeadlineMs);
        // An index of -1 means nothing is selected: the stored "UPI" is not replaced by the first
        // choice in the box.
        QCOMPARE(screen->findChild<QComboBox *>("paymentModeBox")->currentIndex(), -1);
        QCOMPARE(screen->state().amountText, QStringLiteral("250"));
        QVERIFY(!screen->state().moneyIn);
        // The stored row has no receipt number, so the edit proposes one as a new payment would.
        QCOMPARE(screen->findChild<QLineEdit *>("receiptNumberField")->text(), QStringLiteral("RCP-1"));
        test::await(screen->savePayment(false));
        QTRY_VERIFY_WITH_TIMEOUT(w.snacks().contains(kUpdatedMessage), test::kWorkDeadlineMs);
        const Record row = f.row("party_payments", id);
        // The inserted row had no value under this key, so finding UPI here shows that the save
        // carried the old payment_mode over.
        QCOMPARE(row.value("mode").toString(), QStringLiteral("UPI"));
        QCOMPARE(row.value("receipt_number").toString(), QStringLiteral("RCP-1"));
        QCOMPARE(f.number("parties", party, "balance"), 0.0); // unchanged: same party, same effect
    }

    // The window: the last half second of a month is in it, newest first.
    void periodCoversTheWholeLastDay()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 0);
        // Each amount doubles as a name for its row. They are inserted out of date order (31
        // March, 1 April, 1 March), so the expected newest-first order cannot come from the order
        // of insertion.
        for (const auto &[rupees, when] : std::initializer_list<std::pair<qint64, QDateTime>> {
                 { 10, QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59, 500)) },
                 { 20, QDateTime(QDate(2026, 4, 1), QTime(0, 0)) },
                 { 30, QDateTime(QDate(2026, 3, 1), QTime(0, 0)) } })
            test::awaitOrFail(savePayment(AppGlobals::session(),
                                  draftFor(f.company, party, rupees, "Cash", kStatusCompleted, when), {}),
                "save");
        PaymentsWindowRequest request;
        request.companyId = f.company;
        // Any day inside the month will do. The range must take in 1 March at 00:00 and 31 March
        // at 23:59:59.500 but stop before 1 April at 00:00, leaving 10 and 30.
        request.range = periodRange("This Month", QDate(2026, 3, 15));
        QCOMPARE(
            amountsOf(test::awaitOrFail(loadPaymentsWindow(request), "march")), (QStringList { "10", "30" }));
        request.range.reset();
        // Without a range, the limit cuts the three rows to the newest two, 20 and 10.
        request.limit = 2;
        const QList<PartyPayment> first = test::awaitOrFail(loadPaymentsWindow(request), "first");
        QCOMPARE(amountsOf(first), (QStringList { "20", "10" }));
        // The last payment of one page marks where the next begins. That row itself is not
        // repeated, so only 30 is left.
        request.last = first.last();
        QCOMPARE(amountsOf(test::awaitOrFail(loadPaymentsWindow(request), "next")).join(","),
            QStringLiteral("30"));
    }

    // The pending rule in the backend query matches the readers, over every
    // way the three copies of mode and status can be filled.
    void pendingRuleMatchesTheReaders()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 0);
        // A default QJsonValue is null, so each column is also tried empty. The loops give 5 * 3 *
        // 3 * 3 = 135 rows.
        const QList<QJsonValue> modes { QJsonValue(), "Bank", "Cheque", "Cash", "UPI" };
        const QList<QJsonValue> statuses { QJsonValue(), "Pending", "Completed" };
        int expected = 0;
        int n = 0;
        for (const QJsonValue &m1 : modes)
            for (const QJsonValue &m2 : { QJsonValue(), QJsonValue("Bank"), QJsonValue("Cash") })
                for (const QJsonValue &s1 : statuses)
                    for (const QJsonValue &s2 : statuses) {
                        // The running number gives every row its own amount, so the rows stay
                        // distinguishable.
                        const Record row { { "company_id", f.company }, { "party_id", party },
                            { "amount", double(++n) }, { "payment_type", "Payment In" },
                            { "payment_date", "2026-03-10T09:00:00.000" }, { "payment_mode", m1 },
                            { "mode", m2 }, { "payment_status", s1 }, { "status", s2 } };
                        f.insert("party_payments", row);
                        // The reader's rule is applied to the same record that was inserted, which
                        // gives the count the query has to reach.
                        expected += isPendingPayment(row) ? 1 : 0;
                    }
        PaymentsWindowRequest request;
        request.companyId = f.company;
        request.pendingOnly = true;
        // Well above the 135 rows inserted, so paging cannot cut the result and distort the count.
        request.limit = 1000;
        const QList<PartyPayment> pending = test::awaitOrFail(loadPaymentsWindow(request), "pending");
        // Without this check the test would also pass if neither side found any pending payment.
        QVERIFY(expected > 0);
        QCOMPARE(pending.size(), expected);
        // Equal counts alone could hide one wrong row standing in for a missing one, so each
        // returned payment is checked as well.
        for (const PartyPayment &payment : pending)
            QVERIFY(payment.isPending());
    }

    // Each role's preset and the payment screens agree: whoever the preset
    // lets create payment logs can record one, the list offers the button
    // only to them, and a save by anyone else is refused before writing.
    void rolesRecordPaymentsAsTheirPresetsSay_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("records");
        QTest::newRow("Admin") << "Admin" << true;
        QTest::newRow("Manager") << "Manager" << true;
        QTest::newRow("Cashier") << "Cashier" << true;
        QTest::newRow("View Only") << "View Only" << false;
    }
    void rolesRecordPaymentsAsTheirPresetsSay()
    {
        QFETCH(QString, role);
        QFETCH(bool, records);
        SalesFixture f;
        Window w;
        const QString party = f.addCustomer("Anil", 0);
        AppGlobals::activeStaffId = QStringLiteral("staff-1");
        // The role's preset goes into the global session state before the screens are built, since
        // they decide on their fields and buttons from it.
        AppGlobals::activeStaffPermissions = staff::presetPermissions(role);
        // QCOMPARE returns from the function when it fails. The guard clears the staff member in
        // that case too, so the next row or test does not run with this role.
        const auto cleanup = qScopeGuard([] { AppGlobals::clearStaff(); });

        RecordPaymentScreen screen;
        // A role that may not record payments gets a screen without the amount field, not one with
        // a disabled field.
        QCOMPARE(screen.findChild<QLineEdit *>("amountField") != nullptr, records);
        PaymentsListScreen list(false);
        // The list is never shown, so isVisible() would be false for every role. isVisibleTo()
        // asks whether the button would appear if the list were shown.
        QCOMPARE(list.findChild<QPushButton *>("recordPaymentButton")->isVisibleTo(&list), records);
        bool saved = true;
        try {
            // Calls the save directly, past the screens, so the refusal must come from the save
            // itself. Only a BackendError counts as a refusal; another exception type would not be
            // caught here.
            test::await(savePayment(AppGlobals::session(),
                draftFor(
                    f.company, party, 100, "Cash", QStringLiteral("Completed"), QDateTime::currentDateTime()),
                {}));
        } catch (const backend::BackendError &) {
            saved = false;
        }
        QCOMPARE(saved, records);
        QCOMPARE(f.rows("party_payments").size(), records ? 1 : 0);
    }

    // A card's parts: the note else the type, "Unknown" for a missing party,
    // the amount exactly as stored, the receipt only when there is one.
    void cardPartsFollowTheRow_data()
    {
        QTest::addColumn<Record>("row");
        QTest::addColumn<QStringList>("parts"); // party, detail, date line, receipt, amount
        QTest::addColumn<bool>("moneyIn");
        QTest::newRow("in, with note and receipt")
            << Record { { "parties", QJsonObject { { "party_name", "Asha" } } },
                   { "payment_type", "Payment In" }, { "note", "part payment" },
                   { "payment_date", "2026-03-10T09:00:00.000" }, { "receipt_number", "RCPT-7" },
                   { "amount", 1200.5 } }
            << QStringList { "Asha", "part payment", "Date: 2026-03-10", "RCPT-7", "₹1200.5" } << true;
        // An empty note counts as no note, so the type takes its place. The date line drops the
        // time, and a row without a receipt number gives an empty string.
        QTest::newRow("out, no note, no party")
            << Record { { "payment_type", "Payment Out" }, { "note", "" },
                   { "payment_date", "2026-01-02T18:30:00" }, { "amount", 380 } }
            << QStringList { "Unknown", "Payment Out", "Date: 2026-01-02", "", "₹380" } << false;
    }
    void cardPartsFollowTheRow()
    {
        QFETCH(Record, row);
        QFETCH(QStringList, parts);
        QFETCH(bool, moneyIn);
        PaymentsListModel model;
        model.setRows({ PartyPayment::fromRecord(row) });
        const QModelIndex card = model.index(0);
        // data() without a role is the display role and gives the party's name; the other parts
        // have roles of their own. The order here has to match the parts column.
        QCOMPARE((QStringList { card.data().toString(), card.data(PaymentsListModel::DetailRole).toString(),
                     card.data(PaymentsListModel::DateLineRole).toString(),
                     card.data(PaymentsListModel::ReceiptRole).toString(),
                     card.data(PaymentsListModel::AmountRole).toString() }),
            parts);
        QCOMPARE(card.data(PaymentsListModel::MoneyInRole).toBool(), moneyIn);
        // The arrow points down for money coming in and up for money going out.
        QCOMPARE(card.data(PaymentsListModel::ArrowRole).toString(), moneyIn ? QString("↓") : QString("↑"));
    }

    // A row's options open on the payment's card, the kit's card of every
    // options sheet: the arrow's badge, the party, the note, the date line
    // with mode and status, and the amount as stored in the payment's colour.
    void optionsSheetOpensOnThePaymentsCard()
    {
        SalesFixture f;
        Window w;
        const QString ram = f.addCustomer("Ram Traders", 1000);
        const QDateTime now = QDateTime::currentDateTime();
        PaymentDraft out = draftFor(f.company, ram, 300, "Cheque", kStatusPending, now);
        out.moneyIn = false;
        out.note = "cheque 004512";
        test::awaitOrFail(savePayment(AppGlobals::session(), out, {}), "cheque");

        auto *history = new PaymentsListScreen(false);
        // The task is kept so that the test can await it at the end and leave only after the
        // screen has finished closing.
        QCoro::Task<QVariant> closing = w.navigator->push(history);
        // Both conditions are needed: the row must have arrived and no load may still be running
        // that could rebuild the list under the click.
        QTRY_VERIFY_WITH_TIMEOUT(!history->loading() && history->shownPayments().size() == 1, 60000);
        auto *list = history->findChild<QListView *>("paymentsList");
        // An item view takes its mouse events on the viewport, and visualRect() is in the
        // viewport's coordinates, so the click is sent there and not to the list itself.
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        // value(0) gives a null pointer when no overlay opened, which the next check catches
        // before using it.
        QWidget *sheet = w.navigator->openOverlays().value(0);
        QVERIFY(sheet && sheet->objectName() == "paymentOptionsSheet");
        QVERIFY(sheet->findChild<QWidget *>("summaryBadge"));
        QStringList texts;
        // fullText() is compared because the shown text may be shortened to fit. The whole list is
        // compared, so an extra, missing or reordered label fails too.
        for (const ElidedLabel *label : sheet->findChildren<ElidedLabel *>())
            texts << label->fullText();
        QCOMPARE(texts,
            QStringList({ "Ram Traders", "cheque 004512",
                "Date: " + now.date().toString(Qt::ISODate) + "  •  Cheque  •  Pending" }));
        auto *amount = sheet->findChild<QLabel *>("summaryAmount");
        QCOMPARE(amount->text(), QString("₹300"));
        QCOMPARE(amount->property("tone").toString(), theme::cssColour(ui::kRed));
        // The sheet lies over the list, so it is popped first; popping the list then lets the
        // awaited task finish.
        w.navigator->pop(sheet);
        w.navigator->pop(history);
        test::await(closing);
    }

    // The list: pending transfers only, the search kept across reloads, and
    // "Mark Completed" and the delete through the one write path.
    void listMarksCompletedAndDeletes()
    {
        SalesFixture f;
        Window w;
        const QString ram = f.addCustomer("Ram Traders", 1000);
        const QString other = f.addCustomer("Shyam", 0);
        const QDateTime now = QDateTime::currentDateTime();
        const SavedPayment cheque
            = test::awaitOrFail(savePayment(AppGlobals::session(),
                                    draftFor(f.company, ram, 300, "Cheque", kStatusPending, now), {}),
                "cheque");
        // This one is saved as pending but paid in cash, so it must not appear among the pending
        // payments; the list below holds only the cheque.
        PaymentDraft out = draftFor(f.company, other, 300, "Cash", kStatusPending, now);
        out.moneyIn = false;
        out.note = "paid by ram";
        const SavedPayment cash = test::awaitOrFail(savePayment(AppGlobals::session(), out, {}), "cash");

        auto *pending = new PaymentsListScreen(true);
        w.navigator->push(pending);
        QTRY_VERIFY_WITH_TIMEOUT(!pending->loading(), test::kWorkDeadlineMs);
        QCOMPARE(pending->shownPayments().size(), 1);
        test::await(pending->markPaymentCompleted(pending->shownPayments().first()));
        QTRY_VERIFY_WITH_TIMEOUT(w.snacks().contains("Marked as completed"), test::kWorkDeadlineMs);
        // The completed payment leaves the list only after a reload, which the test has to wait
        // for; the empty-list label follows.
        QTRY_COMPARE_WITH_TIMEOUT(pending->shownPayments().size(), 0, test::kWorkDeadlineMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            pending->findChild<QLabel *>("noPaymentsLabel")->isVisible(), test::kWorkDeadlineMs);
        const Records entries = f.rows("company_fund_entries", "source_id", cheque.payment.id);
        // After completion the cheque has exactly one entry in the funds, not a second one for the
        // change of status, and it is booked to the bank.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().value("account").toString(), QStringLiteral("bank"));
        w.navigator->pop(pending);

        auto *history = new PaymentsListScreen(false);
        w.navigator->push(history);
        QTRY_COMPARE_WITH_TIMEOUT(history->shownPayments().size(), 2, test::kWorkDeadlineMs);
        history->setSearch("RAM");
        QTRY_COMPARE_WITH_TIMEOUT(history->shownPayments().size(), 2,
            test::kWorkDeadlineMs); // party Ram Traders, note "paid by ram"
        // Only the party's name matches here, since that payment's note mentions ram.
        history->setSearch("shyam");
        QTRY_COMPARE_WITH_TIMEOUT(history->shownPayments().size(), 1, test::kWorkDeadlineMs);
        test::await(history->fetchPayments()); // a reload keeps the search
        QCOMPARE(history->shownPayments().size(), 1);

        test::await(history->deletePayment(history->shownPayments().first(), true));
        QTRY_VERIFY_WITH_TIMEOUT(w.snacks().contains("Payment deleted"), test::kWorkDeadlineMs);
        QCOMPARE(f.number("parties", other, "balance"), 0.0); // the Payment Out of 300 taken back
        // The delete also removes the fund entry made for the cash payment, so funds and payments
        // stay in step.
        QVERIFY(f.rows("company_fund_entries", "source_id", cash.payment.id).isEmpty());
        // Built by hand with the id of the payment just deleted, to see how a second delete of the
        // same row is reported: it must end in an error message, not in "Payment deleted".
        PartyPayment gone;
        gone.id = cash.payment.id;
        gone.amount = Money::fromRupees(300);
        test::await(history->deletePayment(gone, true));
        QCOMPARE(w.snacks().last(),
            QStringLiteral(
                "Error: Exception: Could not delete. Check permissions or if the item still exists."));
        // Only the cheque has moved this balance, 1000 - 300 = 700. Completing it did not count it
        // twice, and the failed delete gave nothing back.
        QCOMPARE(f.number("parties", ram, "balance"), 700.0);
        // The reload a delete starts ends before the screen goes.
        QTRY_VERIFY_WITH_TIMEOUT(!history->loading(), test::kWorkDeadlineMs);
    }
};

QTEST_MAIN(TestPaymentsScreens)
#include "test_payments_screens.moc"
