// Every core saver refuses what its form refuses, whoever calls it: a staff
// member without the action's permission, and figures out of range or a
// line total that is not quantity x price. Each refusal writes nothing.
#include "core/documents/document_delete.h"
#include "core/documents/document_save.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "core/expenses/expense_writes.h"
#include "core/funds/funds_service.h"
#include "core/payments/payment_save.h"
#include "core/payments/payment_writes.h"
#include "core/preferences.h"
#include "postings_env.h"
#include "shared/desktop/session/app_globals.h"

#include <QtTest>

using namespace sorvik;
using namespace sorvik::documents;
using namespace sorvik::test;
using backend::Record;

namespace {

// The test rows carry an operation as an int; run() turns each value into one saver call.
enum class Op {
    NewInvoice,
    EditInvoice,
    DeleteInvoice,
    NewCreditNote,
    DeleteCreditNote,
    NewPurchaseBill,
    DeletePurchaseBill,
    NewDebitNote,
    SavePayment,
    RecordLedgerPayment,
    DeletePayment,
    CompletePayment,
    NewExpense,
    EditExpense,
    DeleteExpense,
    AddFundEntry,
    RemoveFundEntry,
    SaveOpenings,
};

// A line whose total agrees with its figures, so the saver's total check passes unless a test
// overwrites the total afterwards. Both texts must parse as decimals.
DocumentLine line(const QString &item, const char *quantity, const char *price)
{
    DocumentLine l;
    l.itemId = item;
    l.quantity = *Decimal::parse(QString::fromLatin1(quantity));
    l.unitPrice = *Decimal::parse(QString::fromLatin1(price));
    l.total = lineTotal(l.quantity, l.unitPrice);
    return l;
}

} // namespace

// init() stores one of each thing the savers can edit or delete, and the tests then call the
// savers directly. Each test snapshots the stored state, expects a refusal with an exact message,
// and compares the state again.
class TestSaverGuards : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_prefsDir; // payments and funds keep a copy in the preferences folder
    // Built after the preferences are installed and dropped before they go.
    std::unique_ptr<SalesFixture> f;
    QString m_customer;
    QString m_soap;
    QString m_invoice;
    QString m_creditNote;
    QString m_purchase;
    // A cash payment, saved as completed; the delete operation works on it.
    QString m_payment;
    // A bank payment, saved as pending, so that there is something left to complete.
    QString m_pending;
    QString m_expense;
    // Kept whole because removeEntry takes the entry itself, not an id.
    FundEntry m_entry;

    // A valid bill of one line, 2 × 10 = 20. Without an id it is a new bill, with one an edit.
    // Invoices, credit notes and debit notes use it as it is, and purchases through
    // purchaseDraft().
    DocumentDraft draft(std::optional<QString> id = {})
    {
        DocumentDraft d;
        d.id = std::move(id);
        d.companyId = f->company;
        d.partyId = m_customer;
        // Random, so a clash with the bills init() saved is unlikely. It also means an edit
        // changes the stored row although the figures stay the same.
        d.number = QStringLiteral("DOC-%1").arg(QRandomGenerator::global()->bounded(1000000));
        d.date = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        d.lines = { line(m_soap, "2", "10") };
        return d;
    }
    // A purchase also needs what was received: one batch entry for the one line. Its batch number
    // is built from the bill's number, so it varies from one purchase to the next.
    DocumentDraft purchaseDraft()
    {
        DocumentDraft d = draft();
        d.received = { ReceivedBatch {
            .itemName = QStringLiteral("Soap"), .batchNo = QStringLiteral("P%1").arg(d.number) } };
        return d;
    }
    // The mode decides the status: cash is completed at once, while another mode such as "Bank"
    // starts as pending.
    payments::PaymentDraft paymentDraft(const QString &mode = QStringLiteral("Cash"))
    {
        payments::PaymentDraft d;
        d.companyId = f->company;
        d.partyId = m_customer;
        d.amount = Money::fromRupees(50);
        d.paymentDate = QDateTime(QDate(2026, 12, 14), QTime(11, 0));
        d.mode = mode;
        d.status = mode == QLatin1String("Cash") ? payments::kStatusCompleted : payments::kStatusPending;
        return d;
    }
    // An empty id makes a new expense; a stored one makes the save an edit of it.
    expenses::Expense expense(const QString &id = {})
    {
        expenses::Expense e;
        e.id = id;
        e.companyId = f->company;
        e.category = QStringLiteral("Rent");
        e.amount = Money::fromRupees(300);
        e.expenseDate = QStringLiteral("2026-12-14T10:00:00.000");
        e.paymentMode = QStringLiteral("Cash");
        return e;
    }
    // Takes the amount unchecked, so the tests can hand the saver zero, negative or oversized
    // figures.
    FundEntry manualEntry(Money amount)
    {
        FundEntry e;
        e.type = QStringLiteral("in");
        e.account = QStringLiteral("cash");
        e.amount = amount;
        e.source = QStringLiteral("Float");
        e.createdAt = QStringLiteral("2026-12-14T10:00:00.000");
        return e;
    }

    // Makes one saver call as whoever the session is at that moment. Apart from the ids of the
    // rows from init(), the arguments are built afresh on each call, so the same operation can be
    // run once refused and once allowed. It is a coroutine using the members, so the fixture must
    // stay until it has finished.
    QCoro::Task<void> run(Op op)
    {
        switch (op) {
        case Op::NewInvoice:
            co_await saveDocument(AppGlobals::session(), invoiceKind(), draft());
            break;
        case Op::EditInvoice:
            co_await saveDocument(AppGlobals::session(), invoiceKind(), draft(m_invoice));
            break;
        case Op::DeleteInvoice:
            // The delete takes the stored row, which is read again on each call. A refused first
            // attempt must have left it there for the second.
            co_await deleteDocument(AppGlobals::session(), invoiceKind(), f->row("sale_bills", m_invoice));
            break;
        case Op::NewCreditNote:
            co_await saveDocument(AppGlobals::session(), creditNoteKind(), draft());
            break;
        case Op::DeleteCreditNote:
            co_await deleteDocument(
                AppGlobals::session(), creditNoteKind(), f->row("sales_returns", m_creditNote));
            break;
        case Op::NewPurchaseBill:
            co_await saveDocument(AppGlobals::session(), purchaseBillKind(), purchaseDraft());
            break;
        case Op::DeletePurchaseBill:
            co_await deleteDocument(
                AppGlobals::session(), purchaseBillKind(), f->row("purchase_bills", m_purchase));
            break;
        case Op::NewDebitNote:
            co_await saveDocument(AppGlobals::session(), debitNoteKind(), draft());
            break;
        case Op::SavePayment:
            co_await payments::savePayment(AppGlobals::session(), paymentDraft(), QStringLiteral("Anil"));
            break;
        // The second way to record a payment: a ready PartyPayment given straight to its writer,
        // where SavePayment goes through a draft. The data rows expect the same permission and
        // message of both.
        case Op::RecordLedgerPayment: {
            payments::PartyPayment p;
            p.companyId = f->company;
            p.partyId = m_customer;
            p.amount = Money::fromRupees(20);
            p.paymentType = payments::kPaymentIn;
            p.paymentDate = QStringLiteral("2026-12-14T10:00:00.000");
            p.paymentMode = QStringLiteral("Cash");
            co_await payments::recordPartyPayment(AppGlobals::session(), p, QStringLiteral("Anil"));
            break;
        }
        case Op::DeletePayment:
            co_await payments::deletePartyPayment(AppGlobals::session(), m_payment);
            break;
        case Op::CompletePayment:
            // Uses the pending payment, because m_payment is already completed.
            co_await payments::markPaymentCompleted(AppGlobals::session(), m_pending);
            break;
        case Op::NewExpense:
            co_await expenses::saveExpense(AppGlobals::session(), expense());
            break;
        case Op::EditExpense:
            co_await expenses::saveExpense(AppGlobals::session(), expense(m_expense));
            break;
        case Op::DeleteExpense:
            co_await expenses::deleteExpense(AppGlobals::session(), m_expense);
            break;
        case Op::AddFundEntry:
            co_await FundsService::addEntry(
                AppGlobals::session(), f->company, manualEntry(Money::fromRupees(5)));
            break;
        case Op::RemoveFundEntry:
            co_await FundsService::removeEntry(AppGlobals::session(), f->company, m_entry);
            break;
        case Op::SaveOpenings:
            // The first amount is the bank's opening, as the refusal messages in the figures test
            // show.
            co_await FundsService::saveOpenings(
                AppGlobals::session(), f->company, Money::fromRupees(9), Money::fromRupees(8));
            break;
        }
    }

    // A snapshot to compare before and after a call. The openings table is added to what
    // storedState() returns so that a write by SaveOpenings shows as a difference.
    StoredState state()
    {
        StoredState all = storedState(*f);
        all.insert(QStringLiteral("company_fund_openings"),
            f->rows(f->real->from(QStringLiteral("company_fund_openings")).select(QStringLiteral("*"))));
        return all;
    }

    // Every permission of the staff map, all allowed but `area`.`action`.
    static QJsonObject allBut(const QString &area, const QString &action)
    {
        // Builds 7 areas × 4 actions = 28 entries. allBut("sales", "create") denies that one and
        // allows the other 27; empty strings match no area, so they allow everything.
        QJsonObject map;
        for (const char *each :
            { "sales", "purchases", "parties", "payment_logs", "expenses", "cash_in_hand", "inventory" }) {
            QJsonObject actions;
            for (const char *act : { "view", "create", "edit", "delete" })
                actions.insert(
                    QLatin1String(act), !(area == QLatin1String(each) && action == QLatin1String(act)));
            map.insert(QLatin1String(each), actions);
        }
        return map;
    }

private slots:
    // QtTest runs this before each data row, so a row that deletes or edits something cannot
    // affect the next. No staff member is set at this point, since cleanup() clears the one from
    // the row before, so the saves are not held to a staff map.
    void init()
    {
        m_prefsDir = std::make_unique<QTemporaryDir>();
        // Comes before any saver runs, so that payments and funds write their copies into this
        // row's own folder.
        Preferences::setInstance(
            std::make_shared<Preferences>(m_prefsDir->filePath(QStringLiteral("preferences.json"))));
        f = std::make_unique<SalesFixture>();
        m_customer = f->addCustomer("Anil", 500);
        m_soap = f->addItem("Soap", 100);
        m_invoice = awaitOrFail(saveDocument(AppGlobals::session(), invoiceKind(), draft()), "invoice").id;
        m_creditNote
            = awaitOrFail(saveDocument(AppGlobals::session(), creditNoteKind(), draft()), "credit note").id;
        m_purchase = awaitOrFail(
            saveDocument(AppGlobals::session(), purchaseBillKind(), purchaseDraft()), "purchase")
                         .id;
        m_payment = awaitOrFail(
            payments::savePayment(AppGlobals::session(), paymentDraft(), QStringLiteral("Anil")), "payment")
                        .payment.id;
        // "Bank" is what makes this one pending; see paymentDraft().
        m_pending = awaitOrFail(payments::savePayment(AppGlobals::session(),
                                    paymentDraft(QStringLiteral("Bank")), QStringLiteral("Anil")),
            "pending")
                        .payment.id;
        m_expense = awaitOrFail(expenses::saveExpense(AppGlobals::session(), expense()), "expense").id;
        m_entry = awaitOrFail(
            FundsService::addEntry(AppGlobals::session(), f->company, manualEntry(Money::fromRupees(7))),
            "entry");
    }
    // QtTest runs this after a failed row too, so a restricted staff member never carries over
    // into the next init(). The fixture goes while its preferences still exist, and the instance
    // is removed before its folder is deleted.
    void cleanup()
    {
        AppGlobals::clearStaff();
        f.reset();
        Preferences::setInstance(nullptr);
        m_prefsDir.reset();
    }

    void staffWithoutThePermissionIsRefused_data();
    void staffWithoutThePermissionIsRefused();
    void figuresTheFormsRefuse_data();
    void figuresTheFormsRefuse();
};

void TestSaverGuards::staffWithoutThePermissionIsRefused_data()
{
    QTest::addColumn<int>("op");
    // Area and action name the one permission taken away, not one that is granted.
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    // Completed per row and compared word for word, so a changed wording in a saver must be
    // changed here too.
    const QString no = QStringLiteral("You don't have permission to %1.");
    QTest::newRow("new invoice") << int(Op::NewInvoice) << "sales"
                                 << "create" << no.arg("create sales");
    QTest::newRow("edit invoice") << int(Op::EditInvoice) << "sales"
                                  << "edit" << no.arg("edit sales");
    QTest::newRow("delete invoice") << int(Op::DeleteInvoice) << "sales"
                                    << "delete" << no.arg("delete sales");
    // Credit notes have no area of their own in the staff map; they follow sales, as debit notes
    // follow purchases below.
    QTest::newRow("new credit note") << int(Op::NewCreditNote) << "sales"
                                     << "create" << no.arg("create sales");
    QTest::newRow("delete credit note") << int(Op::DeleteCreditNote) << "sales"
                                        << "delete" << no.arg("delete sales");
    QTest::newRow("new purchase") << int(Op::NewPurchaseBill) << "purchases"
                                  << "create" << no.arg("create purchases");
    QTest::newRow("delete purchase") << int(Op::DeletePurchaseBill) << "purchases"
                                     << "delete" << no.arg("delete purchases");
    QTest::newRow("new debit note") << int(Op::NewDebitNote) << "purchases"
                                    << "create" << no.arg("create purchases");
    // Recording a payment counts as editing a party. The test takes a second permission away for
    // this row, because either one is enough.
    QTest::newRow("payment") << int(Op::SavePayment) << "parties"
                             << "edit" << no.arg("record payments");
    QTest::newRow("ledger payment") << int(Op::RecordLedgerPayment) << "parties"
                                    << "edit" << no.arg("record payments");
    QTest::newRow("delete payment") << int(Op::DeletePayment) << "parties"
                                    << "delete" << no.arg("delete payments");
    // Completing a payment is held to payment logs, while recording and deleting one are held to
    // parties.
    QTest::newRow("complete payment") << int(Op::CompletePayment) << "payment_logs"
                                      << "edit" << no.arg("complete payments");
    QTest::newRow("new expense") << int(Op::NewExpense) << "expenses"
                                 << "create" << no.arg("create expenses");
    QTest::newRow("edit expense") << int(Op::EditExpense) << "expenses"
                                  << "edit" << no.arg("edit expenses");
    QTest::newRow("delete expense") << int(Op::DeleteExpense) << "expenses"
                                    << "delete" << no.arg("delete expenses");
    QTest::newRow("fund entry") << int(Op::AddFundEntry) << "cash_in_hand"
                                << "create" << no.arg("add fund entries");
    QTest::newRow("remove fund entry") << int(Op::RemoveFundEntry) << "cash_in_hand"
                                       << "delete" << no.arg("delete fund entries");
    QTest::newRow("openings") << int(Op::SaveOpenings) << "cash_in_hand"
                              << "edit" << no.arg("set opening balances");
}

// Refused without the one permission, nothing written; the same call with
// every permission goes through, so the refusal is the permission's alone.
void TestSaverGuards::staffWithoutThePermissionIsRefused()
{
    QFETCH(int, op);
    QFETCH(QString, area);
    QFETCH(QString, action);
    QFETCH(QString, message);
    // Taken while no staff member is set, so the limits under test play no part in reading it.
    const StoredState before = state();
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    QJsonObject denied = allBut(area, action);
    // A new payment is also allowed by payment logs create: both go.
    if (Op(op) == Op::SavePayment) {
        // toObject() returns a copy, so the changed map has to be put back into `denied` to take
        // effect.
        QJsonObject logs = denied.value(QStringLiteral("payment_logs")).toObject();
        logs.insert(QStringLiteral("create"), false);
        denied.insert(QStringLiteral("payment_logs"), logs);
    }
    AppGlobals::activeStaffPermissions = denied;
    // failureOf yields the error of a call that failed and nothing for one that succeeded, so an
    // empty result means the saver let the call through.
    const auto refused = failureOf(run(Op(op)));
    QVERIFY2(refused, "the saver went through");
    QCOMPARE(refused->message(), message);
    QCOMPARE(state(), before);

    AppGlobals::activeStaffPermissions = allBut(QString(), QString());
    awaitOrFail(run(Op(op)), "with every permission");
    // Shows that the operation does leave a trace in the snapshot; without this, the unchanged
    // state after the refusal would prove little.
    QVERIFY(state() != before);
}

void TestSaverGuards::figuresTheFormsRefuse_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("amount"); // the entry's amount, or the line's total
    QTest::addColumn<QString>("message");
    QTest::newRow("fund entry of 0") << int(Op::AddFundEntry) << "0"
                                     << "Amount cannot be below 0.01";
    QTest::newRow("fund entry of -5") << int(Op::AddFundEntry) << "-5"
                                      << "Amount cannot be below 0.01";
    // 100 crore is 1,000,000,000, so this is the limit plus a single paisa, the smallest amount
    // that must be refused.
    QTest::newRow("fund entry above 100 crore") << int(Op::AddFundEntry) << "1000000000.01"
                                                << "Amount cannot be above ₹100 crore";
    // One paisa below zero. An opening of zero is allowed, unlike a fund entry, which must be at
    // least 0.01.
    QTest::newRow("opening below 0") << int(Op::SaveOpenings) << "-0.01"
                                     << "Opening Bank cannot be negative";
    QTest::newRow("opening above 100 crore") << int(Op::SaveOpenings) << "1000000000.01"
                                             << "Opening Bank cannot be above ₹100 crore";
    QTest::newRow("invoice line 2 x 10 as 1 crore")
        << int(Op::NewInvoice) << "10000000" << QString::fromUtf8("Line total must be Paid Qty × Unit Price");
    // Only two paise off the right 20.00, so a check with a loose tolerance would let it through.
    QTest::newRow("invoice line 2 x 10 as 20.02")
        << int(Op::NewInvoice) << "20.02" << QString::fromUtf8("Line total must be Paid Qty × Unit Price");
    // Each kind words its refusal with its own column names, so a saver that used another kind's
    // labels would fail here.
    QTest::newRow("credit note line 2 x 10 as 0")
        << int(Op::NewCreditNote) << "0" << QString::fromUtf8("Line total must be Quantity × Unit Price");
    QTest::newRow("purchase line 2 x 10 as 19") << int(
        Op::NewPurchaseBill) << "19" << QString::fromUtf8("Line total must be Paid Qty × Purchase Price");
}

// No staff member is set in this test, so a refusal can come only from the figure. Each call is
// valid apart from the one amount replaced.
void TestSaverGuards::figuresTheFormsRefuse()
{
    QFETCH(int, op);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    // The texts have at most two decimals, so the rounding changes nothing and the saver sees
    // exactly the figure in the row.
    const Money figure = roundToPaisa(Exact(*Decimal::parse(amount)));
    const StoredState before = state();
    std::optional<backend::BackendError> refused;
    if (Op(op) == Op::AddFundEntry) {
        refused = failureOf(FundsService::addEntry(AppGlobals::session(), f->company, manualEntry(figure)));
    } else if (Op(op) == Op::SaveOpenings) {
        // Only the first opening is wrong and the other is a plain zero, so the message must name
        // the bank.
        refused = failureOf(FundsService::saveOpenings(AppGlobals::session(), f->company, figure, Money()));
    } else {
        // Whatever is neither an invoice nor a credit note is taken as a purchase here, so a row
        // for another operation needs its own branch.
        const DocumentKind &kind = Op(op) == Op::NewInvoice ? invoiceKind()
            : Op(op) == Op::NewCreditNote                   ? creditNoteKind()
                                                            : purchaseBillKind();
        DocumentDraft d = Op(op) == Op::NewPurchaseBill ? purchaseDraft() : draft();
        // Set after the draft worked out 20.00. Quantity and price stay at 2 and 10, so only the
        // total disagrees.
        d.lines.first().total = figure;
        refused = failureOf(saveDocument(AppGlobals::session(), kind, d));
    }
    QVERIFY2(refused, "the saver went through");
    QCOMPARE(refused->message(), message);
    QCOMPARE(state(), before);
}

QTEST_GUILESS_MAIN(TestSaverGuards)
#include "test_saver_guards.moc"
