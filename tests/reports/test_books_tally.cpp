// A seeded run of sales, notes, purchases, payments (some left uncleared and
// completed later), expenses and fund entries over three years, with edits
// that move documents across months and deletes, written as the saves write
// them. The test keeps its own tally, and the day book, cashflow, bank
// statement, balance sheet and every party's ledger must agree with it over
// a month, a year and all time, each adding up to its own totals.
#include "reports_fixture.h"

#include "backend/backend_client.h"
#include "core/number_format.h"
#include "features/parties/party_ledger_data.h"
#include "features/reports/cash_reports.h"
#include "features/reports/statement_figures.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace sorvik;
using namespace sorvik::reports;
using sorvik::test::await;
using sorvik::test::ReportsFixture;

namespace {

// One row the run wrote, as the tally remembers it.
struct Written
{
    // The order matters: moveOneDocument() takes the kinds up to DebitNote as editable documents,
    // so the four documents must stay in front.
    enum class Kind { Sale, CreditNote, Purchase, DebitNote, Payment, Expense, Manual };
    Kind kind = Kind::Sale;
    // The row's id in `table`. For a manual entry that row is the fund entry itself.
    QString id;
    QString table;
    QString partyId; // empty: settled on the spot
    QDateTime when;
    // Above zero for each row the run writes; the sign comes from the kind and from `in`.
    Money amount;
    bool in = false; // payments and manual entries: money in
    bool bank = false; // payments, expenses, manual entries: the bank's rather than the till's
    bool pending = false; // an uncleared payment
    // Empty for bills, notes and uncleared payments. For a manual entry it equals `id`, which
    // deleteOne() relies on.
    QString fundEntryId; // the fund entry it has, if any

    // What it moves on its party's balance.
    Money partyMove() const
    {
        // Positive raises what the party owes: a sale of 100 gives +100 and a payment in of 100
        // brings it back with −100. `pending` is not looked at, so an uncleared payment moves the
        // balance at once.
        switch (kind) {
        case Kind::Sale:
        case Kind::DebitNote:
            return amount;
        case Kind::CreditNote:
        case Kind::Purchase:
            return -amount;
        case Kind::Payment:
            return in ? -amount : amount;
        default:
            return {};
        }
    }
    // The money it moved in (+) or out (−), if any.
    Money cashMove() const
    {
        // A bill with a party moves no money itself, its payments do; one without a party is
        // settled on the spot. Notes move none. A pending payment gives zero until it is
        // completed, and then counts on its own date.
        switch (kind) {
        case Kind::Sale:
            return partyId.isEmpty() ? amount : Money();
        case Kind::Purchase:
            return partyId.isEmpty() ? -amount : Money();
        case Kind::Payment:
            return pending ? Money() : (in ? amount : -amount);
        case Kind::Expense:
            return -amount;
        case Kind::Manual:
            return in ? amount : -amount;
        default:
            return {};
        }
    }
    // Bills settled on the spot move money but have no fund entry, so they count in the day book's
    // net and not in the bank statement or the balance sheet.
    bool hasFundEntry() const
    {
        return kind == Kind::Expense || kind == Kind::Manual || (kind == Kind::Payment && !pending);
    }
    // A document's figure in the day book's amount column: a note's is negative.
    Money billColumn() const
    {
        // Payments, expenses and manual entries give zero, so adding them to either side's sum
        // changes nothing.
        switch (kind) {
        case Kind::Sale:
        case Kind::Purchase:
            return amount;
        case Kind::CreditNote:
        case Kind::DebitNote:
            return -amount;
        default:
            return {};
        }
    }
    bool salesSide() const { return kind == Kind::Sale || kind == Kind::CreditNote; }
};

// Either both ends are set or neither: holds() and periodOf() read `to` after testing only `from`.
struct Span
{
    QString name;
    std::optional<QDate> from, to; // none: all time
    // Both end days count in full, since only dates are compared: 30 June at 23:59 still falls in
    // a span ending on 30 June.
    bool holds(const QDateTime &when) const { return !from || (when.date() >= *from && when.date() <= *to); }
};

// Makes random changes in the database and keeps the matching tally in step. One generator feeds
// each choice, so adding or removing a draw changes what follows for the same seed. The fixture is
// held by reference and must outlive the run.
class Run
{
public:
    explicit Run(ReportsFixture &env, quint32 seed)
        : m_env(env)
        , m_rng(seed)
    {
        for (int n = 0; n < 3; ++n) {
            // From 0 to 1999.99, so customers start level or owing. The opening is kept as
            // recorded, while the balance beside it moves with each document and payment.
            const Money opening = Money::fromPaise(qint64(m_rng.bounded(200000)));
            const QString id = env.party(
                QStringLiteral("Customer %1").arg(n), QStringLiteral("Customer"), {}, opening.toStored());
            m_customers.append(id);
            m_opening.insert(id, opening);
            m_balance.insert(id, opening);
        }
        for (int n = 0; n < 2; ++n) {
            // Negated, so suppliers start level or owed money by the company.
            const Money opening = -Money::fromPaise(qint64(m_rng.bounded(200000)));
            const QString id = env.party(
                QStringLiteral("Supplier %1").arg(n), QStringLiteral("Supplier"), {}, opening.toStored());
            m_suppliers.append(id);
            m_opening.insert(id, opening);
            m_balance.insert(id, opening);
        }
        // The test repeats these two figures as openingCash and openingBank; change them together.
        env.insert(QStringLiteral("company_fund_openings"),
            { { "company_id", env.companyId() }, { "opening_cash", 1500.25 }, { "opening_bank", 145799.5 } });
    }

    void step()
    {
        // Each bound closes a share of a hundred: 44 fails 22, 30 and 42, then passes 47, so it
        // writes a debit note. Completing, moving and deleting do nothing when no row fits, so a
        // step may leave the books as they were.
        const int pick = int(m_rng.bounded(100));
        if (pick < 22)
            addDocument(Written::Kind::Sale);
        else if (pick < 30)
            addDocument(Written::Kind::CreditNote);
        else if (pick < 42)
            addDocument(Written::Kind::Purchase);
        else if (pick < 47)
            addDocument(Written::Kind::DebitNote);
        else if (pick < 65)
            addPayment();
        else if (pick < 73)
            addExpense();
        else if (pick < 79)
            addManual();
        else if (pick < 86)
            completeOnePending();
        else if (pick < 94)
            moveOneDocument();
        else
            deleteOne();
    }

    // Holds the rows that still exist, with their latest date and amount: edits overwrite an entry
    // and deletes take it out.
    const QList<Written> &written() const { return m_written; }
    const QHash<QString, Money> &balances() const { return m_balance; }
    Money opening(const QString &party) const { return m_opening.value(party); }
    // Customers come first; the balance sheet check tells the two sides apart by the position in
    // this list.
    QStringList parties() const { return m_customers + m_suppliers; }

private:
    QDateTime someInstant()
    {
        // Offsets run from 0 to 1094. As 2024 has 366 days, the last possible day is 30 December
        // 2026.
        const QDate day = QDate(2024, 1, 1).addDays(int(m_rng.bounded(3 * 365)));
        return QDateTime(day, QTime(int(m_rng.bounded(24)), int(m_rng.bounded(60)), int(m_rng.bounded(60))));
    }
    // From 0.01 to 50000.00. Never zero, so a missing row shows up in the sums as well as in the
    // counts.
    Money someAmount() { return Money::fromPaise(1 + qint64(m_rng.bounded(5000000))); }
    static QString stamp(const QDateTime &when) { return when.toString(Qt::ISODateWithMs); }

    // A purchase gives a bare date such as "2025-06-03"; the others carry the time too.
    QString dateText(const Written &w) const
    {
        return w.kind == Written::Kind::Purchase ? w.when.date().toString(Qt::ISODate) : stamp(w.when);
    }

    // Changes the tally first and then stores the whole new balance, rather than adding to the
    // stored one. An empty party, as on a bill settled on the spot, is ignored.
    void moveParty(const QString &party, Money move)
    {
        if (party.isEmpty() || move.isZero())
            return;
        m_balance[party] += move;
        m_env.update(QStringLiteral("parties"), party, { { "balance", m_balance[party].toStored() } });
    }

    void addDocument(Written::Kind kind)
    {
        Written w;
        w.kind = kind;
        w.when = someInstant();
        w.amount = someAmount();
        const bool sales = kind == Written::Kind::Sale || kind == Written::Kind::CreditNote;
        const QStringList &parties = sales ? m_customers : m_suppliers;
        // One bill in four has no party. Notes have one each time, and draw no number here.
        const bool walkIn
            = (kind == Written::Kind::Sale || kind == Written::Kind::Purchase) && m_rng.bounded(4) == 0;
        if (!walkIn)
            w.partyId = parties.at(int(m_rng.bounded(qint64(parties.size()))));
        if (kind == Written::Kind::Purchase)
            w.when.setTime(QTime(0, 0)); // a purchase bill carries its date alone
        const bool bill = kind == Written::Kind::Sale || kind == Written::Kind::Purchase;
        w.table = kind == Written::Kind::Sale   ? QStringLiteral("sale_bills")
            : kind == Written::Kind::CreditNote ? QStringLiteral("sales_returns")
            : kind == Written::Kind::Purchase   ? QStringLiteral("purchase_bills")
                                                : QStringLiteral("purchase_returns");
        backend::Record row { { "company_id", m_env.companyId() }, { "total_amount", w.amount.toStored() } };
        // The number follows the list's size, so it can come round again after a delete; rows are
        // told apart by their id.
        row.insert(bill ? QStringLiteral("bill_number") : QStringLiteral("return_number"),
            QStringLiteral("N-%1").arg(m_written.size()));
        row.insert(bill ? QStringLiteral("bill_date") : QStringLiteral("return_date"), dateText(w));
        if (!w.partyId.isEmpty())
            row.insert(QStringLiteral("party_id"), w.partyId);
        w.id = m_env.insert(w.table, row);
        // After the insert, so the document is in the table before its party's balance counts it.
        moveParty(w.partyId, w.partyMove());
        m_written.append(w);
    }

    // Needs w.id for the source link, and a payment already marked as cleared: a pending one has a
    // zero cash move, which would be written as "in" even for a payment out.
    QString fundEntry(const Written &w, const QString &sourceType)
    {
        backend::Record row { { "company_id", m_env.companyId() }, { "created_at", stamp(w.when) },
            { "account", w.bank ? QStringLiteral("bank") : QStringLiteral("cash") },
            { "type", w.cashMove().isNegative() ? QStringLiteral("out") : QStringLiteral("in") },
            { "amount", w.amount.toStored() } };
        if (!sourceType.isEmpty()) {
            row.insert(QStringLiteral("source_type"), sourceType);
            row.insert(QStringLiteral("source_id"), w.id);
        }
        return m_env.insert(QStringLiteral("company_fund_entries"), row);
    }

    void addPayment()
    {
        Written w;
        w.kind = Written::Kind::Payment;
        w.table = QStringLiteral("party_payments");
        w.when = someInstant();
        w.amount = someAmount();
        const QStringList all = parties();
        // Drawn from both sides, with the direction drawn separately, so customers can be paid and
        // suppliers can pay. Balances may therefore cross zero.
        w.partyId = all.at(int(m_rng.bounded(qint64(all.size()))));
        w.in = m_rng.bounded(2) == 0;
        static const QStringList modes = { QStringLiteral("Cash"), QStringLiteral("UPI"),
            QStringLiteral("Cheque"), QStringLiteral("Bank") };
        const QString mode = modes.at(int(m_rng.bounded(4)));
        // Whatever is not cash goes through the bank. Only those payments can be left pending, one
        // in three of them.
        w.bank = mode != QLatin1String("Cash");
        w.pending = w.bank && m_rng.bounded(3) == 0;
        const QString status = w.pending ? QStringLiteral("Pending") : QStringLiteral("Completed");
        w.id = m_env.insert(w.table,
            { { "company_id", m_env.companyId() }, { "party_id", w.partyId },
                { "payment_date", stamp(w.when) },
                { "payment_type", w.in ? QStringLiteral("Payment In") : QStringLiteral("Payment Out") },
                { "balance_effect", w.in ? QStringLiteral("credit") : QStringLiteral("debit") },
                { "amount", w.amount.toStored() }, { "payment_mode", mode }, { "payment_status", status },
                { "transfer_status", status }, { "status", status } });
        moveParty(w.partyId, w.partyMove());
        // The party's balance has moved already; the fund entry waits until completeOnePending()
        // clears the payment.
        if (!w.pending)
            w.fundEntryId = fundEntry(w, QStringLiteral("party_payment"));
        m_written.append(w);
    }

    void addExpense()
    {
        Written w;
        w.kind = Written::Kind::Expense;
        w.table = QStringLiteral("expenses");
        w.when = someInstant();
        w.amount = someAmount();
        w.bank = m_rng.bounded(3) == 0;
        w.id = m_env.expense(stamp(w.when), QStringLiteral("Rent"), w.amount.toStored(), {},
            w.bank ? QStringLiteral("Bank") : QStringLiteral("Cash"));
        w.fundEntryId = fundEntry(w, QStringLiteral("expense"));
        m_written.append(w);
    }

    void addManual()
    {
        Written w;
        w.kind = Written::Kind::Manual;
        w.table = QStringLiteral("company_fund_entries");
        w.when = someInstant();
        w.amount = someAmount();
        w.bank = m_rng.bounded(2) == 0;
        w.in = m_rng.bounded(2) == 0;
        // The fund entry is the whole record here, so both ids name the same row and no source is
        // given.
        w.id = fundEntry(w, {});
        w.fundEntryId = w.id;
        m_written.append(w);
    }

    // A cleared transfer moves money on the date it carries.
    void completeOnePending()
    {
        // Takes the first pending payment in the order of writing, not of date, and stops after
        // that one.
        for (Written &w : m_written) {
            if (!w.pending)
                continue;
            for (const char *column : { "payment_status", "transfer_status", "status" })
                m_env.update(w.table, w.id, { { QString::fromLatin1(column), QStringLiteral("Completed") } });
            // Cleared before fundEntry(), which reads the direction from the cash move. The
            // party's balance stays as it is, since addPayment() moved it already.
            w.pending = false;
            w.fundEntryId = fundEntry(w, QStringLiteral("party_payment"));
            return;
        }
    }

    // Gives null when nothing fits. The pointer leads into m_written, so it must not be used after
    // the list grows or shrinks.
    Written *someWritten(bool (*fits)(const Written &))
    {
        QList<qsizetype> candidates;
        for (qsizetype i = 0; i < m_written.size(); ++i)
            if (fits(m_written.at(i)))
                candidates.append(i);
        if (candidates.isEmpty())
            return nullptr;
        // Drawing among the candidates alone gives each fitting row the same chance.
        return &m_written[candidates.at(qsizetype(m_rng.bounded(qint64(candidates.size()))))];
    }

    // An edit: a new date (often in another month or year) and a new total.
    void moveOneDocument()
    {
        Written *w = someWritten([](const Written &x) { return x.kind <= Written::Kind::DebitNote; });
        if (!w)
            return;
        // The old effect comes off before the amount changes, and the new one goes on at the end:
        // a sale of 100 edited to 250 moves the balance by −100 and then +250. The party itself
        // stays the same.
        moveParty(w->partyId, -w->partyMove());
        w->when = someInstant();
        if (w->kind == Written::Kind::Purchase)
            w->when.setTime(QTime(0, 0));
        w->amount = someAmount();
        const bool bill = w->kind == Written::Kind::Sale || w->kind == Written::Kind::Purchase;
        m_env.update(w->table, w->id,
            { { bill ? QStringLiteral("bill_date") : QStringLiteral("return_date"), dateText(*w) },
                { "total_amount", w->amount.toStored() } });
        moveParty(w->partyId, w->partyMove());
    }

    void deleteOne()
    {
        Written *w = someWritten([](const Written &) { return true; });
        if (!w)
            return;
        moveParty(w->partyId, -w->partyMove());
        // A payment or expense takes its fund entry along. For a manual entry the two ids are
        // equal, and its one row is removed below.
        if (!w->fundEntryId.isEmpty() && w->fundEntryId != w->id)
            removeRow(QStringLiteral("company_fund_entries"), w->fundEntryId);
        removeRow(w->table, w->id);
        // Last, because `w` points into this list; its distance from the start is the index to
        // remove.
        m_written.removeAt(w - m_written.data());
    }

    static void removeRow(const QString &table, const QString &id)
    {
        await(backend::backend().from(table).remove().eq(QStringLiteral("id"), id).execute());
    }

    ReportsFixture &m_env;
    QRandomGenerator m_rng;
    QStringList m_customers;
    QStringList m_suppliers;
    QHash<QString, Money> m_opening;
    QHash<QString, Money> m_balance;
    QList<Written> m_written;
};

// A cell that holds no money counts as zero, so sums can run over rows where only one of the in
// and out columns is filled.
Money moneyCell(const ReportRow &row, int column)
{
    const ReportValue &value = row.cells.at(column);
    return std::holds_alternative<Money>(value) ? std::get<Money>(value) : Money();
}

// All time is a period with empty bounds, built directly because period() needs two dates.
ReportPeriod periodOf(const ReportsFixture &env, const Span &span)
{
    return span.from ? env.period(*span.from, *span.to) : ReportPeriod { env.companyId(), {}, {} };
}

} // namespace

class TestBooksTally : public QObject
{
    Q_OBJECT
private slots:
    void reportsAgreeWithTheTally_data();
    void reportsAgreeWithTheTally();
};

// Qt Test runs the test once for each row here. The column's type must match the one fetched,
// hence the unsigned literals.
void TestBooksTally::reportsAgreeWithTheTally_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 52") << 52u;
    QTest::newRow("seed 20261215") << 20261215u;
}

void TestBooksTally::reportsAgreeWithTheTally()
{
    QFETCH(quint32, seed);
    ReportsFixture env;
    Run run(env, seed);
    // The writing ends here; the reports below read one finished state, so the same tally serves
    // each span.
    for (int n = 0; n < 160; ++n)
        run.step();

    const Money openingCash = Money::fromStored(1500.25);
    const Money openingBank = Money::fromStored(145799.5);
    // "months and days" has the whole months from December 2024 to July 2025, with 17 to 30
    // November before them and 1 to 9 August after. "days of one month" has no whole month in it.
    const QList<Span> spans = { { QStringLiteral("month"), QDate(2025, 6, 1), QDate(2025, 6, 30) },
        { QStringLiteral("year"), QDate(2025, 1, 1), QDate(2025, 12, 31) },
        // Whole months from their kept totals, the days either side from rows.
        { QStringLiteral("months and days"), QDate(2024, 11, 17), QDate(2025, 8, 9) },
        { QStringLiteral("days of one month"), QDate(2025, 3, 4), QDate(2025, 3, 27) },
        { QStringLiteral("all time"), std::nullopt, std::nullopt } };
    for (const Span &span : spans) {
        const ReportPeriod period = periodOf(env, span);
        // The expected figures, worked out from the tally alone. Those named cash for the cashflow
        // cover bank payments and bank expenses as well.
        Money net, cashIn, cashOut, cashExpenses, bankBefore, bankDuring, salesLessNotes, purchasesLessNotes;
        int dayBookRows = 0;
        int bankRows = 0;
        for (const Written &w : run.written()) {
            const bool during = span.holds(w.when);
            // Bank entries before the span go into the brought forward balance, those inside it
            // into the movement, and later ones into neither. Over all time nothing comes before.
            if (w.hasFundEntry() && w.bank) {
                if (during)
                    ++bankRows, bankDuring += w.cashMove();
                else if (span.from && w.when.date() < *span.from)
                    bankBefore += w.cashMove();
            }
            if (!during)
                continue;
            // One row is expected for each thing written, pending payments included, even though
            // they add nothing to the net.
            ++dayBookRows;
            (w.salesSide() ? salesLessNotes : purchasesLessNotes) += w.billColumn();
            net += w.cashMove();
            // Bills settled on the spot and manual entries move money too, but the cashflow does
            // not count them.
            if (w.kind == Written::Kind::Payment && !w.pending)
                (w.in ? cashIn : cashOut) += w.amount;
            if (w.kind == Written::Kind::Expense)
                cashExpenses += w.amount;
        }
        // Names the span in a failure message, since the spans share one test run.
        const QByteArray where = span.name.toUtf8();

        // Day book: the cash columns hold the money that moved and add up to the net.
        const ReportResult dayBook = await(runReport(dayBookReport(QStringLiteral("Day Book")), period));
        QVERIFY2(dayBook.rows.size() == dayBookRows, where);
        Money columns, salesShown, purchasesShown;
        for (const ReportRow &row : dayBook.rows) {
            // Column 4 is money in and column 5 money out. Their sum and the report's stated total
            // are each checked against the tally, so the two cannot be wrong together unnoticed.
            columns += moneyCell(row, 4) - moneyCell(row, 5);
            const QString type = std::get<QString>(row.cells.at(1));
            if (type == QLatin1String("Sale") || type == QLatin1String("Credit Note"))
                salesShown += moneyCell(row, 3);
            else if (type == QLatin1String("Purchase") || type == QLatin1String("Debit Note"))
                purchasesShown += moneyCell(row, 3);
        }
        QVERIFY2(std::get<Money>(dayBook.total) == net, where);
        QVERIFY2(columns == net, where);
        // Its amount column: the bills less their side's notes.
        QVERIFY2(salesShown == salesLessNotes, where);
        QVERIFY2(purchasesShown == purchasesLessNotes, where);

        // Cashflow: every payment (once cleared) and expense, whatever the
        // mode; its rows make its total.
        const ReportResult cashflow = await(runReport(cashflowReport(), period));
        // The rows come in a fixed order: payments in, payments out, expenses.
        QVERIFY2(moneyCell(cashflow.rows.at(0), 1) == cashIn, where);
        // Compared as shown text, because money out must appear with a minus sign in front of the
        // positive figure.
        QCOMPARE(rowTexts(cashflow.rows.at(1), cashflowReport().columns).at(1),
            QStringLiteral("-₹") + fmt::fixed2(cashOut));
        QCOMPARE(rowTexts(cashflow.rows.at(2), cashflowReport().columns).at(1),
            QStringLiteral("-₹") + fmt::fixed2(cashExpenses));
        QVERIFY2(std::get<Money>(cashflow.total) == cashIn - cashOut - cashExpenses, where);

        // Bank statement: from the balance brought forward to the real balance.
        const ReportResult bank = await(runReport(bankStatementReport(), period));
        // One row more than the entries: the balance brought forward has a row of its own, even
        // when nothing moved.
        QVERIFY2(bank.rows.size() == bankRows + 1, where);
        const Money broughtForward = openingBank + bankBefore;
        QVERIFY2(moneyCell(bank.rows.last(), 4) == broughtForward, where);
        QVERIFY2(std::get<Money>(bank.total) == broughtForward + bankDuring, where);
        Money running = broughtForward;
        // The newest entry is on top and the brought forward row at the bottom, so the walk goes
        // upwards. With three rows it visits 1 and then 0; with the brought forward row alone it
        // starts at −1 and does nothing.
        for (qsizetype i = bank.rows.size() - 2; i >= 0; --i) {
            running += moneyCell(bank.rows.at(i), 2) - moneyCell(bank.rows.at(i), 3);
            QVERIFY2(moneyCell(bank.rows.at(i), 4) == running, where);
        }
        QVERIFY2(running == std::get<Money>(bank.total), where);

        // Every party's ledger: its documents and payments, from the recorded
        // opening to the stored balance, each row's balance the one before plus its move.
        for (const QString &party : run.parties()) {
            // Left unset for all time, which is how the pager is asked for the full ledger.
            std::optional<parties::LedgerRange> range;
            if (span.from)
                range = parties::LedgerRange { *span.from, *span.to };
            parties::PartyLedgerPager pager(party, range, 7);
            // The head comes from start(), which goes before the first next(); the entries are
            // then gathered until the pager is at its end.
            const parties::LedgerHead head = await(pager.start());
            parties::LedgerEntries entries;
            while (!pager.atEnd())
                entries += await(pager.next());
            // The head does not depend on the span: it gives the party's recorded opening and its
            // present balance, not those at the span's edges.
            QVERIFY2(head.opening == run.opening(party), where);
            QVERIFY2(head.balance == run.balances().value(party), where);
            Money later;
            int listed = 0;
            for (const Written &w : run.written()) {
                if (w.partyId != party || w.kind == Written::Kind::Expense || w.kind == Written::Kind::Manual)
                    continue;
                // What moved after the span is taken off the present balance to get the balance at
                // its end: with 500 now and +200 later, the newest row shown must stand at 300.
                if (span.holds(w.when))
                    ++listed;
                else if (span.to && w.when.date() > *span.to)
                    later += w.partyMove();
            }
            // The opening row is no document of the run, so it is left out of the count.
            const qsizetype documents = std::count_if(entries.cbegin(), entries.cend(),
                [](const parties::LedgerEntry &e) { return e.kind != parties::LedgerEntry::Kind::Opening; });
            QVERIFY2(documents == listed, where);
            if (!entries.isEmpty())
                QVERIFY2(entries.first().running == head.balance - later, where);
            // Rows run from newest to oldest: one standing at 300 after a move of +100 must be
            // followed by one at 200.
            for (qsizetype i = 0; i + 1 < entries.size(); ++i)
                QVERIFY2(entries.at(i).running - entries.at(i).delta == entries.at(i + 1).running, where);
        }
    }

    // The balance sheet's cash and bank are the funds' real balances, and
    // what the customers owe and the suppliers are owed come from the parties.
    const BalanceSheet sheet = await(loadBalanceSheet(env.companyId()));
    // No span applies here: the openings plus each fund entry give the present balances.
    Money cash = openingCash, bank = openingBank, receivables, payables;
    for (const Written &w : run.written())
        if (w.hasFundEntry())
            (w.bank ? bank : cash) += w.cashMove();
    for (auto it = run.balances().cbegin(); it != run.balances().cend(); ++it) {
        // Only the first three parties are customers. A customer with a balance below zero, or a
        // supplier above it, counts on neither side.
        if (it.value() > Money() && run.parties().indexOf(it.key()) < 3)
            receivables += it.value();
        // Subtracting the negative balance makes a positive debt: −400 adds 400.
        if (it.value() < Money() && run.parties().indexOf(it.key()) >= 3)
            payables -= it.value();
    }
    QCOMPARE(sheet.cashInHand, cash);
    QCOMPARE(sheet.bankBalance, bank);
    QCOMPARE(sheet.receivables, receivables);
    QCOMPARE(sheet.payables, payables);
    // The stock value is taken from the sheet itself, so this checks that the assets add up and
    // not how stock is valued.
    QCOMPARE(sheet.totalAssets, sheet.stockValue + receivables + cash + bank);
    // The all-time bank statement closes at the balance sheet's bank.
    QCOMPARE(
        std::get<Money>(await(runReport(bankStatementReport(), { env.companyId(), {}, {} })).total), bank);
}

// The class is declared in this source file, so the moc output below has to be included after it
// for its slots to be found.
QTEST_MAIN(TestBooksTally)
#include "test_books_tally.moc"
