// A seeded run of sales, credit notes, purchases and debit notes over three
// years, with edits that move documents to other months (and parties),
// deletes, batch price changes and purchases saved and deleted between saves
// and reads (sales and credit notes go through the one save, which keeps
// each one's cost of goods), read back through the sale, purchase, tax,
// party, sale-line and profit reports and the P&L over a month, a part of a
// year, a year and all time. Purchase bills with lines go through the one
// save too: sales take from their batches, older bills are edited after
// later ones (a quantity, a price, the date, a line removed), and a bill
// whose batch was sold from cannot be deleted; every item's purchase price
// must be its latest remaining purchase's, and the stock value the product
// list, the Stock Summary and the balance sheet show must be every batch at
// its price. The test keeps its own
// tally of what happened; every figure must equal it, and every report's
// rows must add up to its total. Deleting everything brings all back to
// where it started.
//
// Money that moves runs beside them through the owners the screens use:
// payments in and out (cash, UPI, cheque and bank, some left pending and
// completed later), expenses and fund entries, saved, edited and deleted.
// The day book, cashflow, bank statement, every party's ledger and balance,
// the P&L's expenses and the balance sheet must agree with the tally too.
// SORVIK_TALLY_SEED and SORVIK_TALLY_STEPS run it longer by hand.
#include "report_sums.h"
#include "reports_fixture.h"

#include "backend/schema/payment_columns.h"
#include "core/documents/document_delete.h"
#include "core/documents/document_save.h"
#include "core/documents/document_totals.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "core/documents/tax_shares.h"
#include "core/expenses/expense_writes.h"
#include "core/funds/fund_entry_removal.h"
#include "core/funds/funds_mirror.h"
#include "core/funds/funds_service.h"
#include "core/items/batch_writes.h"
#include "core/party_postings.h"
#include "core/payments/payment_save.h"
#include "core/payments/payment_writes.h"
#include "core/preferences.h"
#include "core/stock_value.h"
#include "features/parties/ledger_payment_save.h"
#include "features/parties/party_ledger_data.h"
#include "features/reports/cash_reports.h"
#include "features/reports/party_statement_model.h"
#include "features/reports/report_library.h"
#include "features/reports/statement_figures.h"
#include "shared/desktop/session/app_globals.h"

#include "core/number_format.h"
#include "core/records/record_fields.h"

#include <QRandomGenerator>
#include <QTest>

using namespace sorvik;
using namespace sorvik::reports;
using sorvik::test::await;
using sorvik::test::moneyTotal;
using sorvik::test::ReportsFixture;
using sorvik::test::shownRowsSum;

namespace {

enum class Kind { Sale, CreditNote, Purchase, DebitNote };

struct TallyLine
{
    int item = 0;
    int batch = -1; // none
    Decimal quantity;
    Decimal free;
    Decimal price;
    Money amount;
    Decimal rate;
};

struct TallyDocument
{
    Kind kind = Kind::Sale;
    QString id;
    QDateTime when;
    QList<TallyLine> lines;
    Money total;
    Money tax;
    Money discount;
    int party = 0; // the place in the tally's parties
    documents::DocumentDraft draft; // as saved, for a sale, a credit note or a purchase with lines
    int saved = 0; // the order of its first save
};

struct Stock
{
    QString name;
    QString id;
    QString hsn;
    QList<QString> batches;
    QList<Decimal> prices; // each batch's purchase price
    QList<bool> gone; // removed with the purchase line that made it
};

Decimal decimal(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

QString headerTable(Kind kind)
{
    switch (kind) {
    case Kind::Sale:
        return QStringLiteral("sale_bills");
    case Kind::CreditNote:
        return QStringLiteral("sales_returns");
    case Kind::Purchase:
        return QStringLiteral("purchase_bills");
    case Kind::DebitNote:
        return QStringLiteral("purchase_returns");
    }
    return {};
}

QString dateColumn(Kind kind)
{
    return kind == Kind::Sale || kind == Kind::Purchase ? QStringLiteral("bill_date")
                                                        : QStringLiteral("return_date");
}

// Purchase bills keep a date alone; the others a local date and time.
QString storedDate(Kind kind, const QDateTime &when)
{
    return kind == Kind::Purchase ? when.date().toString(Qt::ISODate) : when.toString(Qt::ISODateWithMs);
}

struct Period
{
    const char *name;
    QDate from; // invalid: all time
    QDate to;
};

// What the reports must show over one period, tallied from the documents.
struct Expected
{
    qint64 sales = 0;
    qint64 notes = 0;
    qint64 purchases = 0;
    qint64 debitNotes = 0;
    Money saleTotal;
    Money purchaseTotal;
    Money outputTax;
    Money inputTax;
    Money discounts;
    Money netSales;
    Money saleDiscounts;
    Money billCosts; // rounded per bill
    Money returnedCost; // rounded per note
    qint64 saleLines = 0; // of the invoices and credit notes
    QMap<QString, Decimal> quantities; // each item's sold less returned, by name
    // Each party's sales and purchases less their notes, by name.
    QMap<QString, std::pair<Money, Money>> byParty;
};

// ---- Money that moves: payments, expenses and fund entries ----

const Money kOpeningCash = Money::fromPaise(150025);
const Money kOpeningBank = Money::fromPaise(14579950);

// A longer run by hand: SORVIK_TALLY_SEED=7 SORVIK_TALLY_STEPS=2000.
quint32 tallySeed()
{
    bool given = false;
    const uint seed = qEnvironmentVariable("SORVIK_TALLY_SEED").toUInt(&given);
    return given ? seed : 20261215u;
}

int tallySteps()
{
    const int steps = qEnvironmentVariableIntValue("SORVIK_TALLY_STEPS");
    return steps > 0 ? steps : 100;
}

enum class MoneyKind { Payment, Expense, Entry };

// A move on a party's balance, by the id of what made it.
struct PartyMoveAt
{
    QString id;
    QDate day;
    Money move;
};

struct TallyMoney
{
    MoneyKind kind = MoneyKind::Payment;
    QString id;
    QDateTime when;
    Money amount;
    bool in = false; // an expense is money out
    QString mode; // a payment's or an expense's
    bool bankEntry = false; // a manual entry's account
    bool pending = false; // a payment not yet cleared
    int party = -1; // a payment's
    FundEntry entry; // a manual entry as added, which its delete names

    bool onBank() const
    {
        switch (kind) {
        case MoneyKind::Payment:
            return mode != QLatin1String("Cash");
        case MoneyKind::Expense:
            return mode == QLatin1String("Bank");
        case MoneyKind::Entry:
            return bankEntry;
        }
        return false;
    }
    // What it moved in (+) or out (−) of cash or bank: nothing while pending.
    Money cashMove() const { return pending ? Money() : (in ? amount : -amount); }
    Money partyMove() const { return kind != MoneyKind::Payment ? Money() : (in ? -amount : amount); }
};

// The cash reports over one period, tallied.
struct CashExpected
{
    qint64 dayBookRows = 0; // bills, notes, payments, expenses, manual entries
    qint64 pendingRows = 0;
    Money amounts; // the day book's Amount column
    Money cashIn; // its Cash In (+) column
    Money cashOut;
    Money paymentsIn; // cleared payments in, whatever their mode, as the cashflow counts them
    Money paymentsOut;
    qint64 bankRows = 0;
    Money bankBefore; // bank moves before the period
    Money bankDuring;
    Money expenses;
};

class Tally
{
public:
    explicit Tally(const ReportsFixture &env)
        : m_env(env)
    {
        const struct
        {
            const char *name;
            const char *hsn;
            QList<const char *> prices;
        } kStock[] = { { "Clip", "8305", { "0.667", "0.1" } }, { "Soap", "3401", { "12.5" } },
            { "Shampoo", "3401", { "48.125", "45" } }, { "Pen", "9608", {} } };
        for (const auto &stock : kStock) {
            Stock kept { QString::fromLatin1(stock.name),
                env.item(QString::fromLatin1(stock.name), QString::fromLatin1(stock.hsn)),
                QString::fromLatin1(stock.hsn), {}, {} };
            // The cost typed on Add Product, which a deleted purchase puts back.
            env.update(QStringLiteral("items"), kept.id,
                { { "purchase_price", 5.0 }, { "own_purchase_price", 5.0 } });
            for (const char *price : stock.prices) {
                kept.prices.append(decimal(price));
                kept.batches.append(env.batch(kept.id, QStringLiteral("B%1").arg(kept.batches.size()), 1000,
                    decimal(price).toStored()));
                kept.gone.append(false);
            }
            m_stock.append(kept);
        }
        // Customers and suppliers, each recorded with an opening balance.
        const struct
        {
            const char *name;
            bool supplier;
            qint64 openingPaise;
        } kParties[] = { { "Asha", false, 250000 }, { "Bharat", false, 0 }, { "Chetan", false, -12345 },
            { "Devika", true, -4500075 }, { "Esha", true, 0 } };
        for (const auto &party : kParties) {
            const QString name = QString::fromLatin1(party.name);
            const Money opening = Money::fromPaise(party.openingPaise);
            m_parties.append({ name,
                env.party(name, party.supplier ? QStringLiteral("Supplier") : QStringLiteral("Customer"), {},
                    opening.toStored()) });
            m_openings.append(opening);
            m_suppliers.append(party.supplier);
        }
        await(FundsService::saveOpenings(AppGlobals::session(), env.companyId(), kOpeningBank, kOpeningCash));
    }

    void step()
    {
        const int pick = int(m_random.bounded(150));
        if (pick >= 100)
            moveMoney();
        else if (pick < 35)
            addSale();
        else if (pick < 48)
            addCreditNote();
        else if (pick < 52)
            addHeader(Kind::Purchase);
        else if (pick < 60)
            addPurchase();
        else if (pick < 68)
            editOlderPurchase();
        else if (pick < 72)
            addHeader(Kind::DebitNote);
        else if (pick < 75)
            repriceBatch();
        else if (pick < 77)
            purchaseComesAndGoes();
        else if (pick < 88)
            moveOne();
        else
            deleteOne();
    }

    void deleteAll()
    {
        while (alive() > 0)
            deleteOne();
        while (!m_money.isEmpty())
            deleteMoney(m_money.size() - 1);
    }

    Expected expected(const Period &period) const
    {
        Expected e;
        for (const TallyDocument &document : m_documents) {
            if (!inside(period, document))
                continue;
            // A bill without a party counts under the name it prints.
            auto &[partySales, partyPurchases] = e.byParty[document.party < 0
                    ? (document.kind == Kind::Purchase ? QStringLiteral("Walk-in Supplier")
                                                       : QStringLiteral("Walk-in Customer"))
                    : m_parties.at(document.party).first];
            switch (document.kind) {
            case Kind::Sale:
                partySales += document.total;
                break;
            case Kind::CreditNote:
                partySales -= document.total;
                break;
            case Kind::Purchase:
                partyPurchases += document.total;
                break;
            case Kind::DebitNote:
                partyPurchases -= document.total;
                break;
            }
            if (document.kind == Kind::Sale || document.kind == Kind::CreditNote) {
                for (const TallyLine &line : document.lines) {
                    ++e.saleLines;
                    Decimal &quantity = e.quantities[m_stock.at(line.item).name];
                    quantity
                        = document.kind == Kind::Sale ? quantity + line.quantity : quantity - line.quantity;
                }
            }
            switch (document.kind) {
            case Kind::Sale:
                ++e.sales;
                e.saleTotal += document.total;
                e.outputTax += document.tax;
                e.discounts += document.discount;
                e.saleDiscounts += document.discount;
                e.netSales += document.total - document.tax;
                e.billCosts += roundToPaisa(cost(document));
                break;
            case Kind::CreditNote:
                ++e.notes;
                e.saleTotal -= document.total;
                e.outputTax -= document.tax;
                e.discounts -= document.discount;
                e.saleDiscounts -= document.discount;
                e.netSales -= document.total - document.tax;
                e.returnedCost += roundToPaisa(cost(document));
                break;
            case Kind::Purchase:
                ++e.purchases;
                e.purchaseTotal += document.total;
                e.inputTax += document.tax;
                e.discounts += document.discount;
                break;
            case Kind::DebitNote:
                ++e.debitNotes;
                e.purchaseTotal -= document.total;
                e.inputTax -= document.tax;
                e.discounts -= document.discount;
                break;
            }
        }
        e.byParty.removeIf(
            [](const auto &entry) { return entry.value().first.isZero() && entry.value().second.isZero(); });
        return e;
    }

    // Each item's quantity and amount sold less returned, over all time.
    QMap<QString, std::pair<Decimal, Money>> itemNet() const
    {
        QMap<QString, std::pair<Decimal, Money>> net;
        for (const TallyDocument &document : m_documents) {
            if (document.kind != Kind::Sale && document.kind != Kind::CreditNote)
                continue;
            const bool sale = document.kind == Kind::Sale;
            for (const TallyLine &line : document.lines) {
                auto &[quantity, amount] = net[m_stock.at(line.item).name];
                quantity = sale ? quantity + line.quantity : quantity - line.quantity;
                amount += sale ? line.amount : -line.amount;
            }
        }
        net.removeIf(
            [](const auto &entry) { return entry.value().first.isZero() && entry.value().second.isZero(); });
        return net;
    }

    // The summary by HSN: each HSN and rate charged, its taxable amount and
    // tax, from each sale and credit note shared out as it was made.
    QMap<std::pair<QString, QString>, std::pair<Money, Money>> hsnGroups(const Period &period) const
    {
        QMap<std::pair<QString, QString>, std::pair<Money, Money>> groups;
        for (const TallyDocument &document : m_documents) {
            if ((document.kind != Kind::Sale && document.kind != Kind::CreditNote)
                || !inside(period, document))
                continue;
            QList<documents::ShareLine> lines;
            for (const TallyLine &line : document.lines)
                lines.append({ m_stock.at(line.item).id, line.rate, line.amount });
            const Decimal billRate = document.draft.billTaxPercent;
            const QList<documents::TaxShare> shares
                = documents::taxShares(document.total, document.tax, billRate, lines);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                auto &[taxable, tax] = groups[{ m_stock.at(document.lines.at(i).item).hsn,
                    (lines.at(i).rate + billRate).toText() + QStringLiteral("%") }];
                const bool sale = document.kind == Kind::Sale;
                taxable += sale ? shares.at(i).taxable : -shares.at(i).taxable;
                tax += sale ? shares.at(i).tax : -shares.at(i).tax;
            }
        }
        groups.removeIf(
            [](const auto &entry) { return entry.value().first.isZero() && entry.value().second.isZero(); });
        return groups;
    }

    // Every `nth` sale and credit note loses its lines' kept shares, as
    // lines saved before they were kept have none.
    void forgetShares(int nth) const
    {
        int seen = 0;
        for (const TallyDocument &document : m_documents) {
            if (document.kind != Kind::Sale && document.kind != Kind::CreditNote)
                continue;
            if (seen++ % nth != 0)
                continue;
            const bool sale = document.kind == Kind::Sale;
            await(backend::backend()
                      .from(sale ? QStringLiteral("sale_bill_items") : QStringLiteral("sales_return_items"))
                      .update({ { "taxable_share", QJsonValue() }, { "tax_share", QJsonValue() },
                          { "charged_rate", QJsonValue() } })
                      .eq(sale ? QStringLiteral("sale_bill_id") : QStringLiteral("return_id"), document.id)
                      .execute());
        }
    }

    qsizetype alive() const { return m_documents.size(); }

    // ---- Money that moves: what the cash reports, ledgers and balance sheet must show ----

    CashExpected cashExpected(const Period &period) const
    {
        CashExpected e;
        for (const TallyDocument &document : m_documents) {
            if (!inside(period, document))
                continue;
            ++e.dayBookRows;
            // A credit or debit note is listed too, taking its amount back
            // from the bills' column and moving no money.
            if (document.kind == Kind::CreditNote || document.kind == Kind::DebitNote) {
                e.amounts -= document.total;
            } else {
                e.amounts += document.total;
                // A bill to a party moves money through its payments; one
                // without was settled on the spot.
                if (document.party < 0)
                    (document.kind == Kind::Sale ? e.cashIn : e.cashOut) += document.total;
            }
        }
        for (const TallyMoney &money : m_money) {
            if (!within(period, money.when)) {
                if (money.onBank() && period.from.isValid() && money.when.date() < period.from)
                    e.bankBefore += money.cashMove();
                continue;
            }
            ++e.dayBookRows;
            e.amounts += money.amount;
            (money.in ? e.cashIn : e.cashOut) += money.cashMove().abs();
            e.pendingRows += money.pending ? 1 : 0;
            if (money.kind == MoneyKind::Expense)
                e.expenses += money.amount;
            if (money.pending)
                continue;
            if (money.onBank()) {
                ++e.bankRows;
                e.bankDuring += money.cashMove();
            }
            if (money.kind == MoneyKind::Payment)
                (money.in ? e.paymentsIn : e.paymentsOut) += money.amount;
        }
        return e;
    }

    qsizetype partyCount() const { return m_parties.size(); }
    const QString &partyName(int party) const { return m_parties.at(party).first; }
    const QString &partyId(int party) const { return m_parties.at(party).second; }
    bool isSupplier(int party) const { return m_suppliers.at(party); }
    Money openingOf(int party) const { return m_openings.at(party); }
    Money balanceOf(int party) const
    {
        Money balance = m_openings.at(party);
        for (const PartyMoveAt &move : movesOf(party))
            balance += move.move;
        return balance;
    }

    // Every document and payment that moved the party's balance.
    QList<PartyMoveAt> movesOf(int party) const
    {
        QList<PartyMoveAt> moves;
        for (const TallyDocument &document : m_documents)
            if (document.party == party)
                moves.append({ document.id, document.when.date(), partyMove(document) });
        for (const TallyMoney &money : m_money)
            if (money.kind == MoneyKind::Payment && money.party == party)
                moves.append({ money.id, money.when.date(), money.partyMove() });
        return moves;
    }

    // Cash or bank now: the opening and every move that cleared.
    Money fundBalance(bool bank) const
    {
        Money balance = bank ? kOpeningBank : kOpeningCash;
        for (const TallyMoney &money : m_money)
            if (money.onBank() == bank)
                balance += money.cashMove();
        return balance;
    }

    // What each live invoice and receipt printed: a reprint shows the same.
    QHash<QString, Money> printedBalances() const
    {
        QHash<QString, Money> printed;
        for (const TallyDocument &document : m_documents)
            if (m_printed.contains(document.id))
                printed.insert(document.id, m_printed.value(document.id));
        for (const TallyMoney &money : m_money)
            if (m_printed.contains(money.id))
                printed.insert(money.id, m_printed.value(money.id));
        return printed;
    }

    Money allExpenses() const
    {
        Money sum;
        for (const TallyMoney &money : m_money)
            if (money.kind == MoneyKind::Expense)
                sum += money.amount;
        return sum;
    }

private:
    static bool within(const Period &period, const QDateTime &when)
    {
        return !period.from.isValid() || (when.date() >= period.from && when.date() <= period.to);
    }

    static Money partyMove(const TallyDocument &document)
    {
        const bool raises = document.kind == Kind::Sale || document.kind == Kind::DebitNote;
        return raises ? document.total : -document.total;
    }

    QString partyIdOf(int party) const { return party < 0 ? QString() : m_parties.at(party).second; }

    // A purchase bill written as a header alone (as an import or an older
    // program leaves them) is now and then one settled on the spot, without
    // a party; the editors always name one.
    int anyBillParty(Kind kind)
    {
        if (kind == Kind::Purchase && m_random.bounded(5) == 0)
            return -1;
        return anyParty(kind);
    }

    int anyParty(Kind kind)
    {
        const bool supplier = kind == Kind::Purchase || kind == Kind::DebitNote;
        QList<int> fitting;
        for (int party = 0; party < m_parties.size(); ++party)
            if (m_suppliers.at(party) == supplier)
                fitting.append(party);
        return fitting.at(m_random.bounded(fitting.size()));
    }

    void postToParty(const QString &partyId, Money amount)
    {
        if (!partyId.isEmpty())
            await(posted(m_env.companyId(), partyId, amount));
    }

    static QCoro::Task<void> posted(QString companyId, QString partyId, Money amount)
    {
        std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
        auto postTask = postings::postToParty(*tx, companyId, partyId, amount); // outside co_await: g++ 12
        co_await postTask;
        co_await tx->commit();
    }

    // An invoice keeps and returns the customer's balance without it, also
    // after an edit.
    void checkPreviousBalance(const TallyDocument &document, const documents::SavedDocument &saved)
    {
        if (document.kind != Kind::Sale || document.party < 0)
            return;
        const Money without = balanceOf(document.party) - document.total;
        QVERIFY2(saved.balanceBefore && *saved.balanceBefore == without,
            qPrintable(QStringLiteral("previous balance of %1: %2, tally %3")
                           .arg(document.draft.number)
                           .arg(saved.balanceBefore.value_or(Money()).toStored())
                           .arg(without.toStored())));
        const backend::Record stored = await(backend::backend()
                                                 .from(backend::columns::SaleBills::table)
                                                 .select(backend::columns::SaleBills::previousBalance)
                                                 .eq(QStringLiteral("id"), document.id)
                                                 .single());
        QVERIFY2(records::moneyField(stored, backend::columns::SaleBills::previousBalance) == without,
            "stored previous balance");
        m_printed.insert(document.id, without);
    }

    void moveMoney()
    {
        const int pick = int(m_random.bounded(100));
        if (pick < 28)
            addPayment();
        else if (pick < 43)
            editPayment();
        else if (pick < 52)
            completePending();
        else if (pick < 66)
            addExpense();
        else if (pick < 74)
            editExpense();
        else if (pick < 86)
            addEntry();
        else if (!m_money.isEmpty())
            deleteMoney(m_random.bounded(m_money.size()));
    }

    qsizetype anyMoneyOf(MoneyKind kind, bool pendingOnly = false)
    {
        QList<qsizetype> fitting;
        for (qsizetype i = 0; i < m_money.size(); ++i)
            if (m_money.at(i).kind == kind && (!pendingOnly || m_money.at(i).pending))
                fitting.append(i);
        return fitting.isEmpty() ? -1 : fitting.at(m_random.bounded(fitting.size()));
    }

    QString anyPaymentMode()
    {
        static const QStringList kModes { QStringLiteral("Cash"), QStringLiteral("UPI"),
            QStringLiteral("Cheque"), QStringLiteral("Bank") };
        return kModes.at(m_random.bounded(kModes.size()));
    }

    void addPayment()
    {
        TallyMoney payment;
        payment.kind = MoneyKind::Payment;
        payment.party = int(m_random.bounded(qsizetype(m_parties.size())));
        payment.in = m_random.bounded(2) == 0;
        payment.when = anyMoment();
        payment.amount = anyMoney(5000000);
        if (m_random.bounded(4) == 0) {
            // The ledger's "RECORD PAYMENT", always completed, in any of its modes.
            const QStringList modes = parties::ledgerPaymentModes();
            payment.mode = modes.at(m_random.bounded(modes.size()));
            const parties::LedgerPaymentDraft draft { payment.in, payment.amount, payment.when, payment.mode,
                {} };
            const backend::Record party { { QStringLiteral("id"), m_parties.at(payment.party).second },
                { QStringLiteral("party_name"), m_parties.at(payment.party).first } };
            const payments::RecordedPayment recorded
                = await(parties::saveLedgerPayment(draft, m_env.companyId(), party));
            payment.id = recorded.payment.id;
            m_money.append(payment);
            QVERIFY2(recorded.partyBalance == balanceOf(payment.party), "the balance after a ledger payment");
            m_printed.insert(payment.id, recorded.partyBalance);
            return;
        }
        payment.mode = anyPaymentMode();
        payment.pending = payment.mode != QLatin1String("Cash") && m_random.bounded(3) == 0;
        m_money.append(payment);
        savePayment(m_money.size() - 1);
    }

    // An edit of the amount, the date (often to another month), the party,
    // the mode or the status: a pending one is mostly completed by it.
    void editPayment()
    {
        const qsizetype index = anyMoneyOf(MoneyKind::Payment);
        if (index < 0)
            return;
        TallyMoney &payment = m_money[index];
        if (m_random.bounded(2) == 0)
            payment.amount = anyMoney(5000000);
        if (m_random.bounded(2) == 0)
            payment.when = anyMoment();
        if (m_random.bounded(5) == 0)
            payment.party = int(m_random.bounded(qsizetype(m_parties.size())));
        if (m_random.bounded(6) == 0)
            payment.in = !payment.in;
        if (m_random.bounded(4) == 0)
            payment.mode = anyPaymentMode();
        if (payment.mode == QLatin1String("Cash"))
            payment.pending = false; // cash is always completed
        else
            payment.pending = m_random.bounded(payment.pending ? 3 : 6) == 0;
        savePayment(index);
    }

    // Through the payment form's save; its receipt keeps the party's balance after it.
    void savePayment(qsizetype index)
    {
        TallyMoney &payment = m_money[index];
        payments::PaymentDraft draft;
        draft.companyId = m_env.companyId();
        draft.partyId = m_parties.at(payment.party).second;
        draft.moneyIn = payment.in;
        draft.amount = payment.amount;
        draft.paymentDate = payment.when;
        draft.mode = payment.mode;
        draft.status = payment.pending ? payments::kStatusPending : payments::kStatusCompleted;
        const std::optional<QString> edited
            = payment.id.isEmpty() ? std::nullopt : std::optional<QString>(payment.id);
        const payments::SavedPayment saved = await(
            payments::savePayment(AppGlobals::session(), draft, m_parties.at(payment.party).first, edited));
        payment.id = saved.payment.id;
        const Money balance = balanceOf(payment.party);
        QVERIFY2(saved.partyBalance == balance, "the party's balance after a payment");
        const payments::PartyPayment stored
            = payments::PartyPayment::fromRecord(await(backend::backend()
                                                           .from(QStringLiteral("party_payments"))
                                                           .select()
                                                           .eq(QStringLiteral("id"), payment.id)
                                                           .single()));
        QVERIFY2(stored.balanceAfter == balance, "the balance a receipt prints");
        m_printed.insert(payment.id, balance);
        QVERIFY2((stored.paymentStatus == payments::kStatusPending) == payment.pending, "a payment's status");
    }

    void completePending()
    {
        const qsizetype index = anyMoneyOf(MoneyKind::Payment, true);
        if (index < 0)
            return;
        await(payments::markPaymentCompleted(AppGlobals::session(), m_money.at(index).id));
        m_money[index].pending = false;
    }

    void addExpense()
    {
        TallyMoney expense;
        expense.kind = MoneyKind::Expense;
        expense.when = anyMoment();
        expense.amount = anyMoney(5000000);
        expense.mode = m_random.bounded(3) == 0 ? expenses::kBank : expenses::kCash;
        m_money.append(expense);
        saveExpense(m_money.size() - 1);
    }

    void editExpense()
    {
        const qsizetype index = anyMoneyOf(MoneyKind::Expense);
        if (index < 0)
            return;
        TallyMoney &expense = m_money[index];
        if (m_random.bounded(2) == 0)
            expense.amount = anyMoney(5000000);
        if (m_random.bounded(2) == 0)
            expense.when = anyMoment();
        if (m_random.bounded(4) == 0)
            expense.mode = expense.mode == expenses::kBank ? expenses::kCash : expenses::kBank;
        saveExpense(index);
    }

    void saveExpense(qsizetype index)
    {
        TallyMoney &kept = m_money[index];
        const QStringList &categories = expenses::expenseCategories();
        expenses::Expense expense;
        expense.id = kept.id;
        expense.companyId = m_env.companyId();
        expense.category = categories.at(m_random.bounded(categories.size()));
        expense.amount = kept.amount;
        expense.expenseDate = expenses::expenseDateText(kept.when);
        expense.paymentMode = kept.mode;
        kept.id = await(expenses::saveExpense(AppGlobals::session(), expense)).id;
    }

    // A manual entry on the funds screen: added or deleted, never edited.
    void addEntry()
    {
        TallyMoney entry;
        entry.kind = MoneyKind::Entry;
        entry.when = anyMoment();
        entry.amount = anyMoney(5000000);
        entry.in = m_random.bounded(2) == 0;
        entry.bankEntry = m_random.bounded(2) == 0;
        FundEntry added;
        added.type = entry.in ? QStringLiteral("in") : QStringLiteral("out");
        added.account = entry.bankEntry ? QStringLiteral("bank") : QStringLiteral("cash");
        added.amount = entry.amount;
        added.note = QStringLiteral("Entry %1").arg(++m_numbers);
        added.createdAt = fundEntryTime(entry.when);
        entry.entry = await(FundsService::addEntry(AppGlobals::session(), m_env.companyId(), added));
        entry.id = entry.entry.id;
        m_money.append(entry);
    }

    void deleteMoney(qsizetype index)
    {
        const TallyMoney gone = m_money.takeAt(index);
        // Now and then from the funds screen, through the entry it made.
        if (gone.kind != MoneyKind::Entry && !gone.pending && m_random.bounded(3) == 0) {
            const backend::Record entry = await(backend::backend()
                                                    .from(QStringLiteral("company_fund_entries"))
                                                    .select()
                                                    .eq(fund_keys::kSourceId, gone.id)
                                                    .single());
            await(deleteFundEntry(AppGlobals::session(), m_env.companyId(), FundEntry::fromRecord(entry)));
            return;
        }
        switch (gone.kind) {
        case MoneyKind::Payment:
            QVERIFY(await(payments::deletePartyPayment(AppGlobals::session(), gone.id)).has_value());
            break;
        case MoneyKind::Expense:
            await(expenses::deleteExpense(AppGlobals::session(), gone.id));
            break;
        case MoneyKind::Entry:
            await(deleteFundEntry(AppGlobals::session(), m_env.companyId(), gone.entry));
            break;
        }
    }

    QList<TallyMoney> m_money;
    // The balance each invoice and receipt printed at its last save, by id.
    QHash<QString, Money> m_printed;

    // ---- end of money that moves ----

    static bool inside(const Period &period, const TallyDocument &document)
    {
        if (!period.from.isValid())
            return true;
        const QDate day = document.when.date();
        return day >= period.from && day <= period.to;
    }

    Exact cost(const TallyDocument &document) const
    {
        Exact cost;
        for (const TallyLine &line : document.lines) {
            if (line.batch >= 0)
                cost = cost
                    + Exact(line.quantity + line.free) * Exact(m_stock.at(line.item).prices.at(line.batch));
        }
        return cost;
    }

    QDateTime anyMoment()
    {
        // Now and then the first or last instant of a day a checked period starts or ends on.
        if (m_random.bounded(8) == 0) {
            static const QList<QDate> kEdges { QDate(2025, 1, 1), QDate(2025, 2, 10), QDate(2025, 2, 28),
                QDate(2025, 3, 1), QDate(2025, 3, 31), QDate(2025, 4, 1), QDate(2025, 8, 20),
                QDate(2025, 12, 31) };
            const QDate day = kEdges.at(m_random.bounded(kEdges.size()));
            return QDateTime(day, m_random.bounded(2) == 0 ? QTime(0, 0) : QTime(23, 59, 59, 999));
        }
        const QDate first(2024, 1, 1);
        const QDate day = first.addDays(m_random.bounded(first.daysTo(QDate(2026, 12, 31)) + 1));
        return QDateTime(day, QTime(int(m_random.bounded(24)), int(m_random.bounded(60)), 0, 0));
    }

    Money anyMoney(qint64 upToPaise)
    {
        return Money::fromPaise(1 + qint64(m_random.bounded(quint64(upToPaise))));
    }

    TallyLine anyLine(bool withFree)
    {
        static const QList<Decimal> kPrices { decimal("0.1"), decimal("9.99"), decimal("12.345"),
            decimal("100") };
        static const QList<Decimal> kRates { decimal("0"), decimal("5"), decimal("12"), decimal("18") };
        static const QList<Decimal> kQuantities { decimal("1"), decimal("2"), decimal("0.5"),
            decimal("3.25") };
        TallyLine line;
        line.item = int(m_random.bounded(qsizetype(m_stock.size())));
        const Stock &stock = m_stock.at(line.item);
        QList<int> kept; // batches not removed
        for (int batch = 0; batch < stock.batches.size(); ++batch)
            if (!stock.gone.at(batch))
                kept.append(batch);
        line.batch = kept.isEmpty() ? -1 : kept.at(m_random.bounded(kept.size()));
        line.quantity = kQuantities.at(m_random.bounded(kQuantities.size()));
        line.free = withFree && m_random.bounded(4) == 0 ? decimal("1") : Decimal();
        line.price = kPrices.at(m_random.bounded(kPrices.size()));
        line.amount = documents::lineTotal(line.quantity, line.price);
        line.rate = kRates.at(m_random.bounded(kRates.size()));
        return line;
    }

    // The line as a draft names it: the item, and the batch when it has one.
    documents::DocumentLine documentLine(const TallyLine &line) const
    {
        const Stock &stock = m_stock.at(line.item);
        documents::DocumentLine saved;
        saved.itemId = stock.id;
        if (line.batch >= 0)
            saved.batchId = stock.batches.at(line.batch);
        saved.quantity = line.quantity;
        saved.freeQuantity = line.free;
        saved.unitPrice = line.price;
        saved.gstRate = line.rate;
        saved.total = line.amount;
        return saved;
    }

    // A document with lines, its figures made as a save makes them.
    void addLined(Kind kind)
    {
        TallyDocument document;
        document.kind = kind;
        document.when = anyMoment();
        const int lines = 1 + int(m_random.bounded(3));
        QList<documents::TaxedAmount> taxed;
        for (int i = 0; i < lines; ++i) {
            document.lines.append(anyLine(kind == Kind::Sale));
            taxed.append({ document.lines.last().amount, document.lines.last().rate });
        }
        // A discount up to the lines' amount, as the save allows.
        Money subtotal;
        for (const TallyLine &line : std::as_const(document.lines))
            subtotal += line.amount;
        const Money discount = m_random.bounded(3) == 0 ? std::min(anyMoney(500), subtotal) : Money();
        const Decimal billRate = m_random.bounded(4) == 0 ? decimal("5") : Decimal();
        const documents::DocumentTotals totals = documents::computeDocumentTotals(taxed, discount, billRate);
        document.total = totals.grandTotal;
        document.tax = totals.totalCalculatedTax;
        document.discount = totals.discount;
        document.party = anyBillParty(kind);
        documents::DocumentDraft &draft = document.draft;
        draft.companyId = m_env.companyId();
        draft.partyId = partyIdOf(document.party);
        draft.number = QStringLiteral("D-%1").arg(++m_numbers);
        draft.date = document.when;
        draft.discount = discount;
        draft.billTaxPercent = billRate;
        for (const TallyLine &line : document.lines)
            draft.lines.append(documentLine(line));
        const documents::SavedDocument saved
            = await(documents::saveDocument(AppGlobals::session(), kindOf(kind), draft));
        document.id = saved.id;
        draft.id = document.id;
        m_documents.append(document);
        checkPreviousBalance(m_documents.last(), saved);
    }

    // A purchase through the one save gives an item a new batch and its
    // price; deleted, it takes the batch away and puts the price back, and
    // no document's cost moves.
    void purchaseComesAndGoes()
    {
        const Stock &stock = m_stock.at(m_random.bounded(qsizetype(m_stock.size())));
        const double before = itemPrice(stock.id);
        documents::DocumentDraft draft;
        draft.companyId = m_env.companyId();
        draft.partyId = m_parties.first().second;
        draft.number = QStringLiteral("T-%1").arg(++m_numbers);
        draft.date = anyMoment();
        draft.businessCategory = QStringLiteral("Pharmacy");
        documents::DocumentLine line;
        line.itemId = stock.id;
        line.quantity = decimal("2");
        line.unitPrice = decimal("777.77");
        line.total = documents::lineTotal(line.quantity, line.unitPrice);
        draft.lines.append(line);
        draft.received.append({ stock.name, {}, {}, QStringLiteral("T%1").arg(m_numbers), {}, {}, {}, {} });
        const QString id
            = await(documents::saveDocument(AppGlobals::session(), documents::purchaseBillKind(), draft)).id;
        // It prices the item unless a remaining purchase is dated later.
        const int item = int(&stock - m_stock.constData());
        const std::optional<LatestPurchase> latest = latestPurchase(item);
        const bool latestNow = !latest || latest->day <= draft.date.date();
        QVERIFY(itemPrice(stock.id) == (latestNow ? 777.77 : latest->price.toStored()));
        const backend::Record stored = await(backend::backend()
                                                 .from(QStringLiteral("purchase_bills"))
                                                 .select()
                                                 .eq(QStringLiteral("id"), id)
                                                 .single());
        await(documents::deleteDocument(AppGlobals::session(), documents::purchaseBillKind(), stored));
        QVERIFY(itemPrice(stock.id) == before);
    }

    static double itemPrice(const QString &itemId)
    {
        return await(backend::backend()
                         .from(QStringLiteral("items"))
                         .select(QStringLiteral("purchase_price"))
                         .eq(QStringLiteral("id"), itemId)
                         .single())
            .value(QStringLiteral("purchase_price"))
            .toDouble();
    }

    static const documents::DocumentKind &kindOf(Kind kind)
    {
        switch (kind) {
        case Kind::Sale:
            return documents::invoiceKind();
        case Kind::CreditNote:
            return documents::creditNoteKind();
        case Kind::Purchase:
            return documents::purchaseBillKind();
        case Kind::DebitNote:
            return documents::debitNoteKind();
        }
        return documents::invoiceKind();
    }

    // A batch's purchase price changes between saves and reads: the costs
    // kept on its documents follow.
    void repriceBatch()
    {
        static const QList<Decimal> kNewPrices { decimal("0.333"), decimal("7.5"), decimal("48.125"),
            decimal("100.005") };
        Stock &stock = m_stock[m_random.bounded(qsizetype(m_stock.size()))];
        if (stock.batches.isEmpty())
            return;
        const qsizetype batch = m_random.bounded(stock.batches.size());
        if (stock.gone.at(batch))
            return;
        stock.prices[batch] = kNewPrices.at(m_random.bounded(kNewPrices.size()));
        backend::Record change;
        change.insert(QStringLiteral("purchase_price"), stock.prices.at(batch).toStored());
        await(items::saveItemBatch(AppGlobals::session(), stock.id, stock.batches.at(batch), change));
    }

    void addSale() { addLined(Kind::Sale); }
    void addCreditNote() { addLined(Kind::CreditNote); }

    // Purchase bills and debit notes count in the reports by their headers.
    void addHeader(Kind kind)
    {
        TallyDocument document;
        document.kind = kind;
        document.when = anyMoment();
        document.discount = m_random.bounded(3) == 0 ? anyMoney(300) : Money();
        const Money taxable = anyMoney(500000);
        document.tax = roundToPaisa(Exact(taxable) * Exact::fraction(18, 100));
        document.total = taxable + document.tax;
        document.party = anyBillParty(kind);
        backend::Record header { { "company_id", m_env.companyId() },
            { kind == Kind::Purchase ? "bill_number" : "return_number",
                QStringLiteral("P-%1").arg(++m_numbers) },
            { dateColumn(kind), storedDate(kind, document.when) },
            { "total_amount", document.total.toStored() }, { "tax_amount", document.tax.toStored() },
            { "discount_amount", document.discount.toStored() } };
        if (document.party >= 0)
            header.insert(QStringLiteral("party_id"), partyIdOf(document.party));
        document.id = m_env.insert(headerTable(kind), header);
        m_documents.append(document);
        // Written as a header alone: its total posts as the one save posts it.
        postToParty(partyIdOf(document.party), partyMove(document));
    }

    void moveOne()
    {
        if (m_documents.isEmpty())
            return;
        TallyDocument &document = m_documents[m_random.bounded(m_documents.size())];
        document.when = anyMoment();
        // Now and then to another party too; a bill without one stays so.
        const bool otherParty = document.party >= 0 && m_random.bounded(3) == 0;
        const int formerParty = document.party;
        if (otherParty)
            document.party = anyParty(document.kind);
        if (document.kind == Kind::Sale || document.kind == Kind::CreditNote || !document.lines.isEmpty()) {
            // An edit through the one save, which writes the lines again (a
            // purchase's keeping their batches, as its editor loads them).
            document.draft.date = document.when;
            document.draft.partyId = partyIdOf(document.party);
            checkPreviousBalance(document,
                await(documents::saveDocument(AppGlobals::session(), kindOf(document.kind), document.draft)));
            if (document.kind == Kind::Purchase)
                checkItemPrices(QStringLiteral("a purchase moved"));
            return;
        }
        backend::Record changes { { dateColumn(document.kind), storedDate(document.kind, document.when) } };
        if (otherParty)
            changes.insert(QStringLiteral("party_id"), m_parties.at(document.party).second);
        m_env.update(headerTable(document.kind), document.id, changes);
        if (document.party != formerParty) {
            postToParty(m_parties.at(formerParty).second, -partyMove(document));
            postToParty(m_parties.at(document.party).second, partyMove(document));
        }
    }

    void deleteOne()
    {
        if (m_documents.isEmpty())
            return;
        const qsizetype index = m_random.bounded(m_documents.size());
        if (m_documents.at(index).kind == Kind::Purchase && !m_documents.at(index).lines.isEmpty()) {
            deletePurchase(index);
            return;
        }
        const TallyDocument document = m_documents.takeAt(index);
        // The one delete: its stock and its party's balance go back too.
        await(documents::deleteDocument(
            AppGlobals::session(), kindOf(document.kind), { { QStringLiteral("id"), document.id } }));
    }

    // A purchase whose batches a sale or credit note took from is refused
    // whole; else it goes with its batches and its items' prices go back.
    void deletePurchase(qsizetype index)
    {
        const TallyDocument document = m_documents.at(index);
        const bool used = std::any_of(document.lines.cbegin(), document.lines.cend(),
            [this](const TallyLine &line) { return named(line.item, line.batch); });
        const auto failure = test::failureOf(documents::deleteDocument(
            AppGlobals::session(), kindOf(document.kind), { { QStringLiteral("id"), document.id } }));
        QVERIFY2(bool(failure) == used,
            qPrintable(
                failure ? failure->message() : QStringLiteral("a purchase whose batch is used was deleted")));
        if (used)
            return;
        m_documents.removeAt(index);
        for (const TallyLine &line : document.lines)
            m_stock[line.item].gone[line.batch] = true;
        checkItemPrices(QStringLiteral("a purchase deleted"));
    }

    // Whether a sale or credit note still takes from the batch.
    bool named(int item, int batch) const
    {
        for (const TallyDocument &document : m_documents) {
            if (document.kind != Kind::Sale && document.kind != Kind::CreditNote)
                continue;
            for (const TallyLine &line : document.lines)
                if (line.item == item && line.batch == batch)
                    return true;
        }
        return false;
    }

    // A purchase bill with lines through the one save, each item once: every
    // line a new batch at its price, which later sales take from.
    void addPurchase()
    {
        TallyDocument document;
        document.kind = Kind::Purchase;
        document.when = anyMoment();
        document.saved = ++m_saves;
        document.party = anyParty(Kind::Purchase);
        QList<int> items { 0, 1, 2, 3 };
        for (int n = 1 + int(m_random.bounded(3)); n > 0; --n) {
            TallyLine line = anyLine(true);
            line.item = items.takeAt(m_random.bounded(items.size()));
            line.batch = -1; // its own, made by the save
            document.lines.append(line);
        }
        documents::DocumentDraft &draft = document.draft;
        draft.companyId = m_env.companyId();
        draft.partyId = partyIdOf(document.party);
        draft.number = QStringLiteral("D-%1").arg(++m_numbers);
        draft.date = document.when;
        draft.businessCategory = QStringLiteral("Pharmacy");
        draft.billTaxPercent = m_random.bounded(4) == 0 ? decimal("5") : Decimal();
        Money subtotal;
        for (const TallyLine &line : std::as_const(document.lines)) {
            subtotal += line.amount;
            draft.lines.append(documentLine(line));
            draft.received.append({ m_stock.at(line.item).name, {}, {},
                QStringLiteral("PB%1-%2").arg(m_numbers).arg(draft.received.size()), {}, {}, {}, {} });
        }
        draft.discount = m_random.bounded(3) == 0 ? std::min(anyMoney(500), subtotal) : Money();
        purchaseTotals(document);
        document.id
            = await(documents::saveDocument(AppGlobals::session(), documents::purchaseBillKind(), draft)).id;
        draft.id = document.id;
        // Each line's new batch, as the editor loads it with the line.
        const backend::Records made = await(backend::backend()
                                                .from(QStringLiteral("purchase_bill_items"))
                                                .select(QStringLiteral("item_id, batch_id"))
                                                .eq(QStringLiteral("purchase_bill_id"), document.id)
                                                .execute());
        for (qsizetype i = 0; i < document.lines.size(); ++i) {
            TallyLine &line = document.lines[i];
            Stock &stock = m_stock[line.item];
            for (const backend::Record &row : made)
                if (records::textField(row, QStringLiteral("item_id")) == stock.id)
                    draft.lines[i].batchId = records::textField(row, QStringLiteral("batch_id"));
            line.batch = int(stock.batches.size());
            stock.batches.append(draft.lines.at(i).batchId.value_or(QString()));
            stock.prices.append(line.price);
            stock.gone.append(false);
        }
        m_documents.append(document);
        checkItemPrices(QStringLiteral("a purchase entered"));
    }

    // Of two purchase bills with lines, the older edited after the later
    // one as its editor loads and saves it: its notes, now and then a
    // quantity, a price or its date, or a line removed. Each line moves the
    // batch it made; a price changed on a line goes to its batch (the sales
    // that took from it cost again), and a line removed takes its batch
    // along unless a sale or credit note took from it.
    void editOlderPurchase()
    {
        QList<qsizetype> lined;
        for (qsizetype i = 0; i < m_documents.size(); ++i)
            if (m_documents.at(i).kind == Kind::Purchase && !m_documents.at(i).lines.isEmpty())
                lined.append(i);
        if (lined.isEmpty())
            return;
        qsizetype index = lined.at(m_random.bounded(lined.size()));
        const qsizetype other = lined.at(m_random.bounded(lined.size()));
        if (m_documents.at(other).when < m_documents.at(index).when)
            index = other;
        TallyDocument &document = m_documents[index];
        documents::DocumentDraft &draft = document.draft;
        draft.notes = QStringLiteral("Checked %1").arg(++m_numbers);
        std::optional<TallyLine> removed;
        if (document.lines.size() > 1 && m_random.bounded(5) == 0) {
            const qsizetype at = m_random.bounded(document.lines.size());
            removed = document.lines.takeAt(at);
            draft.lines.removeAt(at);
            draft.received.removeAt(at);
        }
        QList<qsizetype> repriced; // lines whose price the edit changed
        for (qsizetype i = 0; i < document.lines.size(); ++i) {
            TallyLine &line = document.lines[i];
            const TallyLine fresh = anyLine(true);
            if (m_random.bounded(3) == 0)
                line.quantity = fresh.quantity;
            if (m_random.bounded(4) == 0 && fresh.price != line.price) {
                line.price = fresh.price;
                repriced.append(i);
            }
            line.amount = documents::lineTotal(line.quantity, line.price);
            draft.lines[i].quantity = line.quantity;
            draft.lines[i].unitPrice = line.price;
            draft.lines[i].total = line.amount;
        }
        if (m_random.bounded(4) == 0) {
            document.when = anyMoment();
            draft.date = document.when;
        }
        // The save refuses a discount above the lines: it comes down with them.
        Money subtotal;
        for (const TallyLine &line : std::as_const(document.lines))
            subtotal += line.amount;
        draft.discount = std::min(draft.discount, subtotal);
        purchaseTotals(document);
        await(documents::saveDocument(AppGlobals::session(), documents::purchaseBillKind(), draft));
        for (const qsizetype i : std::as_const(repriced))
            m_stock[document.lines.at(i).item].prices[document.lines.at(i).batch]
                = document.lines.at(i).price;
        if (removed && !named(removed->item, removed->batch))
            m_stock[removed->item].gone[removed->batch] = true;
        checkItemPrices(QStringLiteral("an older purchase edited"));
    }

    // A purchase's figures from its draft, as the save makes them.
    static void purchaseTotals(TallyDocument &document)
    {
        QList<documents::TaxedAmount> taxed;
        for (const TallyLine &line : std::as_const(document.lines))
            taxed.append({ line.amount, line.rate });
        const documents::DocumentTotals totals
            = documents::computeDocumentTotals(taxed, document.draft.discount, document.draft.billTaxPercent);
        document.total = totals.grandTotal;
        document.tax = totals.totalCalculatedTax;
        document.discount = totals.discount;
    }

public:
    // The latest remaining purchase of an item (by bill date, then by first
    // save) and its price there.
    struct LatestPurchase
    {
        QDate day;
        int saved = 0;
        Decimal price;
    };
    std::optional<LatestPurchase> latestPurchase(int item) const
    {
        std::optional<LatestPurchase> latest;
        for (const TallyDocument &document : m_documents) {
            if (document.kind != Kind::Purchase)
                continue;
            for (const TallyLine &line : document.lines) {
                const LatestPurchase here { document.when.date(), document.saved, line.price };
                if (line.item == item
                    && (!latest || std::pair(here.day, here.saved) > std::pair(latest->day, latest->saved)))
                    latest = here;
            }
        }
        return latest;
    }

    // Every item's purchase price: its latest remaining purchase's, else
    // the cost typed on it.
    void checkItemPrices(const QString &where) const
    {
        for (int item = 0; item < m_stock.size(); ++item) {
            const std::optional<LatestPurchase> latest = latestPurchase(item);
            const Decimal expected = latest ? latest->price : decimal("5");
            const double stored = itemPrice(m_stock.at(item).id);
            QVERIFY2(Decimal::fromStored(stored) == expected,
                qPrintable(QStringLiteral("%1: %2 priced %3, tally %4")
                               .arg(where, m_stock.at(item).name)
                               .arg(stored)
                               .arg(expected.toText())));
        }
    }

private:
    const ReportsFixture &m_env;
    QRandomGenerator m_random { tallySeed() };
    QList<Stock> m_stock;
    QList<TallyDocument> m_documents;
    QList<std::pair<QString, QString>> m_parties; // name, id
    QList<Money> m_openings; // each party's recorded opening balance
    QList<bool> m_suppliers;
    int m_numbers = 0;
    int m_saves = 0; // purchases saved so far, the order of their first saves
};

const Period kPeriods[] = { { "a month", QDate(2025, 3, 1), QDate(2025, 3, 31) },
    { "days across months", QDate(2025, 2, 10), QDate(2025, 8, 20) },
    { "a year", QDate(2025, 1, 1), QDate(2025, 12, 31) }, { "all time", QDate(), QDate() } };

// Most of the history with days at both ends, as the viewer's "All Time"
// sends it: the kept totals read as all time less the months outside.
QList<Period> withMostOfTheHistory()
{
    QList<Period> periods(std::begin(kPeriods), std::end(kPeriods));
    periods.append({ "most of the history", QDate(2024, 2, 10), QDate(2026, 11, 20) });
    return periods;
}

ReportPeriod reportPeriodOf(const ReportsFixture &env, const Period &period)
{
    if (!period.from.isValid())
        return { env.companyId(), {}, {} };
    return env.period(period.from, period.to);
}

} // namespace

class TestReportTally : public QObject
{
    Q_OBJECT
private slots:
    void reportsAgreeWithTheTally();
    void hsnSummaryAgreesByGroup();

private:
    static void checkSaleLines(const ReportPeriod &range, const Expected &e, const QString &where);
    static void checkStock(const ReportsFixture &env, const Tally &tally, const QString &stage);
    static void check(const ReportsFixture &env, const Tally &tally, const QString &stage);
    static void checkMoney(const ReportsFixture &env, const Tally &tally, const QString &stage);
    static void checkHsnGroups(const ReportsFixture &env, const Tally &tally, const QString &stage);
    static void checkLedgers(const Tally &tally, const Period &period, const QString &where);
};

void TestReportTally::check(const ReportsFixture &env, const Tally &tally, const QString &stage)
{
    for (const Period &period : withMostOfTheHistory()) {
        const QString where = stage + QStringLiteral(" / ") + QString::fromLatin1(period.name);
        const Expected e = tally.expected(period);
        const ReportPeriod range = reportPeriodOf(env, period);
        const struct
        {
            const char *report;
            Money total;
            qint64 rows;
        } kReports[] = {
            { "Sale Report", e.saleTotal, e.sales + e.notes },
            { "Purchase Report", e.purchaseTotal, e.purchases + e.debitNotes },
            { "Discount Report", e.discounts, -1 },
            { "GSTR-1", e.outputTax, e.sales + e.notes },
            { "GSTR-2", -e.inputTax, e.purchases + e.debitNotes },
            { "GSTR-3B", e.outputTax - e.inputTax, e.sales + e.notes + e.purchases + e.debitNotes },
            { "Sale Summary by HSN", e.outputTax, -1 },
            { "Bill Wise Profit", (e.netSales - e.billCosts) + e.returnedCost,
                e.sales + e.notes + e.purchases + e.debitNotes },
        };
        for (const auto &expected : kReports) {
            const QString name = QString::fromLatin1(expected.report);
            const QString what = where + QStringLiteral(" / ") + name;
            const ReportResult result = await(runReport(*findReport(name), range));
            QVERIFY2(moneyTotal(result.total) == expected.total,
                qPrintable(what
                    + QStringLiteral(": total %1, tally %2")
                          .arg(moneyTotal(result.total).toStored())
                          .arg(expected.total.toStored())));
            QVERIFY2(shownRowsSum(name, result.rows) == expected.total,
                qPrintable(what + QStringLiteral(": rows")));
            if (expected.rows >= 0)
                QVERIFY2(
                    result.rows.size() == expected.rows, qPrintable(what + QStringLiteral(": row count")));
            if (name == QLatin1String("Sale Summary by HSN")) {
                // The summary reconciles with the bills: taxable and total too.
                Money taxable;
                Money total;
                for (const ReportRow &row : result.rows) {
                    taxable += std::get<Money>(row.cells.at(2));
                    total += std::get<Money>(row.cells.at(4));
                }
                QVERIFY2(taxable == e.netSales, qPrintable(what + QStringLiteral(": taxable")));
                QVERIFY2(total == e.saleTotal, qPrintable(what + QStringLiteral(": total column")));
            }
        }
        // The party reports: each party's sales and purchases net of its notes.
        for (const char *name : { "Sale/Purchase by Party", "Party Wise Profit & Loss" }) {
            const QString what = where + QStringLiteral(" / ") + QString::fromLatin1(name);
            const ReportResult result = await(runReport(*findReport(QString::fromLatin1(name)), range));
            QVERIFY2(moneyTotal(result.total) == e.saleTotal + e.purchaseTotal,
                qPrintable(what + QStringLiteral(": total")));
            QVERIFY2(
                result.rows.size() == e.byParty.size(), qPrintable(what + QStringLiteral(": row count")));
            Money rows;
            for (const ReportRow &row : result.rows) {
                const auto found = e.byParty.constFind(std::get<QString>(row.cells.at(0)));
                QVERIFY2(found != e.byParty.constEnd(),
                    qPrintable(what + QStringLiteral(": a party row of nothing")));
                QVERIFY2(std::get<Money>(row.cells.at(2)) == found->first,
                    qPrintable(what + QStringLiteral(": sales")));
                QVERIFY2(std::get<Money>(row.cells.at(3)) == found->second,
                    qPrintable(what + QStringLiteral(": purchases")));
                rows += std::get<Money>(row.cells.at(2)) + std::get<Money>(row.cells.at(3));
            }
            QVERIFY2(rows == moneyTotal(result.total), qPrintable(what + QStringLiteral(": rows")));
        }
        const ProfitAndLoss pl = await(loadProfitAndLoss(env.companyId(),
            period.from.isValid() ? std::optional<DateRange>(DateRange { period.from, period.to })
                                  : std::nullopt));
        QVERIFY2(pl.netSales == e.netSales, qPrintable(where + QStringLiteral(": P&L net sales")));
        QVERIFY2(pl.taxCollected == e.outputTax, qPrintable(where + QStringLiteral(": P&L tax")));
        QVERIFY2(pl.discountsGiven == e.saleDiscounts, qPrintable(where + QStringLiteral(": P&L discounts")));
        QVERIFY2(pl.costOfGoods == e.billCosts - e.returnedCost,
            qPrintable(where + QStringLiteral(": P&L cost of goods")));
        QVERIFY2(pl.grossProfit == pl.netSales - pl.costOfGoods,
            qPrintable(where + QStringLiteral(": P&L gross")));
        QVERIFY2(pl.invoiceCount == e.sales, qPrintable(where + QStringLiteral(": P&L invoices")));
        // The same profit as Bill Wise Profit's for the period.
        const Money billWise
            = moneyTotal(await(runReport(*findReport(QStringLiteral("Bill Wise Profit")), range)).total);
        QVERIFY2(pl.grossProfit == billWise,
            qPrintable(where
                + QStringLiteral(": P&L gross %1, Bill Wise Profit %2")
                      .arg(fmt::fixed2(pl.grossProfit), fmt::fixed2(billWise))));
        checkSaleLines(range, e, where);
    }
    checkStock(env, tally, stage);

    // Item Wise Profit & Loss covers all time.
    const auto net = tally.itemNet();
    const ReportResult items = await(
        runReport(*findReport(QStringLiteral("Item Wise Profit & Loss")), { env.companyId(), {}, {} }));
    QVERIFY2(items.rows.size() == net.size(), qPrintable(stage + QStringLiteral(": item rows")));
    for (const ReportRow &row : items.rows) {
        const auto found = net.constFind(std::get<QString>(row.cells.at(0)));
        QVERIFY2(found != net.constEnd(), qPrintable(stage + QStringLiteral(": an item row of nothing")));
        QVERIFY2(std::get<Decimal>(row.cells.at(1)) == found->first,
            qPrintable(stage + QStringLiteral(": item quantity")));
        QVERIFY2(std::get<Money>(row.cells.at(2)) == found->second,
            qPrintable(stage + QStringLiteral(": item revenue")));
    }
    QCOMPARE(shownRowsSum(QStringLiteral("Item Wise Profit & Loss"), items.rows), moneyTotal(items.total));
}

// ---- Money that moves: the cash reports, ledgers and balance sheet against the tally ----

namespace {

Money cellMoney(const ReportRow &row, int column)
{
    const auto *money = std::get_if<Money>(&row.cells.at(column));
    return money ? *money : Money();
}

QByteArray differs(const QString &where, const char *what, Money shown, Money tallied)
{
    return (where
        + QStringLiteral(" / %1: shown %2, tally %3")
              .arg(QString::fromLatin1(what), fmt::fixed2(shown), fmt::fixed2(tallied)))
        .toUtf8();
}

} // namespace

// The sale-line reports: every invoice's and credit note's line at its share
// of what its document charged, so the rows add up, party by party, to the
// sales less the returns, and the total is the Sale Report's.
void TestReportTally::checkSaleLines(const ReportPeriod &range, const Expected &e, const QString &where)
{
    for (const bool itemFirst : { true, false }) {
        const QString name
            = itemFirst ? QStringLiteral("Item Report by Party") : QStringLiteral("Party Report by Items");
        const QString what = where + QStringLiteral(" / ") + name;
        const ReportResult result = await(runReport(*findReport(name), range));
        QVERIFY2(moneyTotal(result.total) == e.saleTotal,
            qPrintable(what
                + QStringLiteral(": total %1, tally %2")
                      .arg(fmt::fixed2(moneyTotal(result.total)), fmt::fixed2(e.saleTotal))));
        QVERIFY2(result.rows.size() == e.saleLines, qPrintable(what + QStringLiteral(": row count")));
        QMap<QString, Money> byParty;
        QMap<QString, Decimal> quantities;
        Money rows;
        for (const ReportRow &row : result.rows) {
            const Money amount = std::get<Money>(row.cells.at(3));
            rows += amount;
            byParty[std::get<QString>(row.cells.at(itemFirst ? 1 : 0))] += amount;
            Decimal &quantity = quantities[std::get<QString>(row.cells.at(itemFirst ? 0 : 1))];
            quantity = quantity + std::get<Decimal>(row.cells.at(2));
        }
        QVERIFY2(rows == moneyTotal(result.total), qPrintable(what + QStringLiteral(": rows")));
        for (auto it = byParty.cbegin(); it != byParty.cend(); ++it)
            QVERIFY2(it.value() == e.byParty.value(it.key()).first,
                qPrintable(what + QStringLiteral(": sales of ") + it.key()));
        for (auto it = e.byParty.cbegin(); it != e.byParty.cend(); ++it)
            QVERIFY2(it.value().first.isZero() || byParty.contains(it.key()),
                qPrintable(what + QStringLiteral(": no rows for ") + it.key()));
        for (auto it = quantities.cbegin(); it != quantities.cend(); ++it)
            QVERIFY2(it.value() == e.quantities.value(it.key()),
                qPrintable(what + QStringLiteral(": quantity of ") + it.key()));
    }
}

// Each item's purchase price (its latest remaining purchase's), and
// the one stock value: what the product list, the Stock Summary and the
// balance sheet show is each batch's stock at its price and each item's
// stock outside batches at the item's, each row to the paisa.
void TestReportTally::checkStock(const ReportsFixture &env, const Tally &tally, const QString &stage)
{
    tally.checkItemPrices(stage);
    if (QTest::currentTestFailed())
        return;
    Money expected;
    QHash<QString, Decimal> inBatches;
    const backend::Records batches = await(backend::backend()
                                               .from(QStringLiteral("batches"))
                                               .select(QStringLiteral("item_id, batch_stock, purchase_price"))
                                               .eq(QStringLiteral("company_id"), env.companyId())
                                               .execute());
    for (const backend::Record &batch : batches) {
        const Decimal stock = records::decimalField(batch, QStringLiteral("batch_stock"));
        Decimal &held = inBatches[records::textField(batch, QStringLiteral("item_id"))];
        held = held + stock;
        expected += roundToPaisa(
            Exact(stock) * Exact(records::decimalField(batch, QStringLiteral("purchase_price"))));
    }
    const backend::Records items = await(backend::backend()
                                             .from(QStringLiteral("items"))
                                             .select(QStringLiteral("id, current_stock, purchase_price"))
                                             .eq(QStringLiteral("company_id"), env.companyId())
                                             .execute());
    for (const backend::Record &item : items) {
        const Decimal outside = records::decimalField(item, QStringLiteral("current_stock"))
            - inBatches.value(records::textField(item, QStringLiteral("id")));
        expected += roundToPaisa(
            Exact(outside) * Exact(records::decimalField(item, QStringLiteral("purchase_price"))));
    }
    // The product list's Inventory Value reads this.
    const Money listed = await(stock::loadStockValue(env.companyId()));
    QVERIFY2(listed == expected, differs(stage, "inventory value", listed, expected));
    const ReportResult summary
        = await(runReport(*findReport(QStringLiteral("Stock Summary Report")), { env.companyId(), {}, {} }));
    QVERIFY2(moneyTotal(summary.total) == expected,
        differs(stage, "Stock Summary", moneyTotal(summary.total), expected));
    const BalanceSheet sheet = await(loadBalanceSheet(env.companyId()));
    QVERIFY2(sheet.stockValue == expected, differs(stage, "balance sheet stock", sheet.stockValue, expected));
}

// Every party's ledger over the period: the documents and payments of the
// range with the moves they made, from the recorded opening to the balance.
void TestReportTally::checkLedgers(const Tally &tally, const Period &period, const QString &where)
{
    for (int party = 0; party < tally.partyCount(); ++party) {
        const QString what = where + QStringLiteral(" / ledger of ") + tally.partyName(party);
        std::optional<parties::LedgerRange> ledgerRange;
        if (period.from.isValid())
            ledgerRange = parties::LedgerRange { period.from, period.to };
        parties::PartyLedgerPager pager(tally.partyId(party), ledgerRange, 7);
        const parties::LedgerHead head = await(pager.start());
        parties::LedgerEntries entries;
        while (!pager.atEnd())
            entries += await(pager.next());
        QVERIFY2(head.opening == tally.openingOf(party),
            differs(what, "opening", head.opening, tally.openingOf(party)));
        QVERIFY2(head.balance == tally.balanceOf(party),
            differs(what, "balance", head.balance, tally.balanceOf(party)));
        QHash<QString, Money> listed;
        Money before, later;
        for (const PartyMoveAt &move : tally.movesOf(party)) {
            if (period.from.isValid() && move.day < period.from)
                before += move.move;
            else if (period.from.isValid() && move.day > period.to)
                later += move.move;
            else
                listed.insert(move.id, move.move);
        }
        qsizetype shown = 0;
        for (const parties::LedgerEntry &entry : std::as_const(entries)) {
            if (entry.kind == parties::LedgerEntry::Kind::Opening)
                continue;
            ++shown;
            const QString id = entry.billId.isEmpty() ? entry.paymentId : entry.billId;
            QVERIFY2(listed.contains(id), qPrintable(what + QStringLiteral(": a row the tally lacks")));
            QVERIFY2(entry.delta == listed.value(id),
                differs(what, "a row's move", entry.delta, listed.value(id)));
        }
        QVERIFY2(shown == listed.size(), qPrintable(what + QStringLiteral(": row count")));
        for (qsizetype i = 0; i + 1 < entries.size(); ++i)
            QVERIFY2(entries.at(i).running - entries.at(i).delta == entries.at(i + 1).running,
                qPrintable(what + QStringLiteral(": running balance")));
        if (shown > 0) {
            QVERIFY2(entries.first().running == head.balance - later,
                differs(what, "balance at the range's end", entries.first().running, head.balance - later));
            const parties::LedgerEntry &oldest = entries.at(shown - 1);
            QVERIFY2(oldest.running - oldest.delta == tally.openingOf(party) + before,
                differs(what, "balance at the range's start", oldest.running - oldest.delta,
                    tally.openingOf(party) + before));
        }
        if (!period.from.isValid()) {
            QVERIFY2(!entries.isEmpty() && entries.last().kind == parties::LedgerEntry::Kind::Opening
                    && entries.last().running == tally.openingOf(party),
                qPrintable(what + QStringLiteral(": the opening row")));
        }
    }
}

void TestReportTally::checkMoney(const ReportsFixture &env, const Tally &tally, const QString &stage)
{
    for (const Period &period : kPeriods) {
        const QString where = stage + QStringLiteral(" / ") + QString::fromLatin1(period.name);
        const CashExpected e = tally.cashExpected(period);
        const ReportPeriod range = reportPeriodOf(env, period);

        // Day Book and All Transactions: every bill, payment, expense and
        // manual entry listed; the cash columns hold only money that moved
        // and add up to the net.
        for (const char *name : { "Day Book", "All Transactions" }) {
            const QString what = where + QStringLiteral(" / ") + QString::fromLatin1(name);
            const ReportResult book = await(runReport(*findReport(QString::fromLatin1(name)), range));
            QVERIFY2(book.rows.size() == e.dayBookRows, qPrintable(what + QStringLiteral(": row count")));
            Money amounts, in, out;
            qint64 pending = 0;
            for (const ReportRow &row : book.rows) {
                amounts += cellMoney(row, 3);
                in += cellMoney(row, 4);
                out += cellMoney(row, 5);
                pending += std::get<QString>(row.cells.at(1)).endsWith(QLatin1String("(Pending)")) ? 1 : 0;
            }
            QVERIFY2(amounts == e.amounts, differs(what, "Amount column", amounts, e.amounts));
            QVERIFY2(in == e.cashIn, differs(what, "Cash In column", in, e.cashIn));
            QVERIFY2(out == e.cashOut, differs(what, "Cash Out column", out, e.cashOut));
            QVERIFY2(pending == e.pendingRows, qPrintable(what + QStringLiteral(": pending rows")));
            QVERIFY2(moneyTotal(book.total) == e.cashIn - e.cashOut,
                differs(what, "NET CASHFLOW", moneyTotal(book.total), e.cashIn - e.cashOut));
        }

        // Cashflow: every payment (once cleared) and every expense of the
        // period, whatever the mode; its three rows make its total.
        const ReportDefinition cashflow = *findReport(QStringLiteral("Cashflow"));
        const ReportResult flow = await(runReport(cashflow, range));
        QCOMPARE(flow.rows.size(), 3);
        QVERIFY2(cellMoney(flow.rows.at(0), 1) == e.paymentsIn,
            differs(where, "payments in", cellMoney(flow.rows.at(0), 1), e.paymentsIn));
        QCOMPARE(rowTexts(flow.rows.at(1), cashflow.columns).at(1),
            QStringLiteral("-₹") + fmt::fixed2(e.paymentsOut));
        QCOMPARE(rowTexts(flow.rows.at(2), cashflow.columns).at(1),
            QStringLiteral("-₹") + fmt::fixed2(e.expenses));
        const Money cashNet = e.paymentsIn - e.paymentsOut - e.expenses;
        QVERIFY2(moneyTotal(flow.total) == cashNet,
            differs(where, "NET CASH IN HAND", moneyTotal(flow.total), cashNet));

        // Bank Statement: from the balance brought forward, each row's
        // balance the one before it plus its move, to the closing balance.
        const ReportResult bank = await(runReport(*findReport(QStringLiteral("Bank Statement")), range));
        QVERIFY2(bank.rows.size() == e.bankRows + 1, qPrintable(where + QStringLiteral(": bank rows")));
        const Money broughtForward = kOpeningBank + e.bankBefore;
        QVERIFY2(cellMoney(bank.rows.last(), 4) == broughtForward,
            differs(where, "bank brought forward", cellMoney(bank.rows.last(), 4), broughtForward));
        Money running = broughtForward;
        for (qsizetype i = bank.rows.size() - 2; i >= 0; --i) {
            running += cellMoney(bank.rows.at(i), 2) - cellMoney(bank.rows.at(i), 3);
            QVERIFY2(cellMoney(bank.rows.at(i), 4) == running,
                qPrintable(where + QStringLiteral(": bank running")));
        }
        QVERIFY2(moneyTotal(bank.total) == broughtForward + e.bankDuring,
            differs(where, "CLOSING BALANCE", moneyTotal(bank.total), broughtForward + e.bankDuring));
        QVERIFY2(
            running == moneyTotal(bank.total), differs(where, "bank rows", running, moneyTotal(bank.total)));

        // The P&L takes the period's expenses off its gross profit.
        const ProfitAndLoss pl = await(loadProfitAndLoss(env.companyId(),
            period.from.isValid() ? std::optional<DateRange>(DateRange { period.from, period.to })
                                  : std::nullopt));
        QVERIFY2(pl.expenses == e.expenses, differs(where, "P&L expenses", pl.expenses, e.expenses));
        QVERIFY2(
            pl.netProfit == pl.grossProfit - pl.expenses, qPrintable(where + QStringLiteral(": P&L net")));
        const ReportResult spent
            = await(runReport(*findReport(QStringLiteral("Expense Transaction Report")), range));
        Money spentRows;
        for (const ReportRow &row : spent.rows)
            spentRows += cellMoney(row, 3);
        QVERIFY2(moneyTotal(spent.total) == e.expenses && spentRows == e.expenses,
            differs(where, "TOTAL EXPENSES", moneyTotal(spent.total), e.expenses));
        const ReportResult byCategory
            = await(runReport(*findReport(QStringLiteral("Expense Category Report")), range));
        Money categoryRows;
        for (const ReportRow &row : byCategory.rows)
            categoryRows += cellMoney(row, 1);
        QVERIFY2(moneyTotal(byCategory.total) == e.expenses && categoryRows == e.expenses,
            differs(where, "expenses by category", categoryRows, e.expenses));

        checkLedgers(tally, period, where);
    }

    // A range that holds the day the parties were recorded, with documents
    // dated before it: the opening row still joins the rows above it.
    checkLedgers(tally, { "since June 2026", QDate(2026, 6, 1), QDate::currentDate() },
        stage + QStringLiteral(" / since June 2026"));
    if (QTest::currentTestFailed())
        return;

    // The parties' balances as the party statement lists them.
    const ReportResult partiesReport
        = await(runReport(*findReport(QStringLiteral("All Parties Report")), { env.companyId(), {}, {} }));
    QCOMPARE(partiesReport.rows.size(), tally.partyCount());
    Money balances;
    for (int party = 0; party < tally.partyCount(); ++party)
        balances += tally.balanceOf(party);
    Money balanceRows;
    for (const ReportRow &row : partiesReport.rows) {
        const QString name = std::get<QString>(row.cells.at(0));
        for (int party = 0; party < tally.partyCount(); ++party)
            if (tally.partyName(party) == name)
                QVERIFY2(cellMoney(row, 3) == tally.balanceOf(party),
                    differs(stage + QStringLiteral(" / ") + name, "party balance", cellMoney(row, 3),
                        tally.balanceOf(party)));
        balanceRows += cellMoney(row, 3);
    }
    QVERIFY2(moneyTotal(partiesReport.total) == balances && balanceRows == balances,
        differs(stage, "NET RECEIVABLES", moneyTotal(partiesReport.total), balances));

    // A reprint shows the balance its document or receipt was saved with,
    // whatever moved the party since.
    const QHash<QString, Money> printed = tally.printedBalances();
    qsizetype reprinted = 0;
    for (const auto &[table, column] :
        { std::pair { backend::columns::SaleBills::table, backend::columns::SaleBills::previousBalance },
            std::pair { QStringLiteral("party_payments"), backend::columns::PartyPayments::balanceAfter } }) {
        const backend::Records rows = await(backend::backend()
                                                .from(table)
                                                .select(QStringLiteral("id, ") + column)
                                                .eq(QStringLiteral("company_id"), env.companyId())
                                                .execute());
        for (const backend::Record &row : rows) {
            const QString id = records::textField(row, QStringLiteral("id"));
            if (!printed.contains(id))
                continue;
            ++reprinted;
            QVERIFY2(records::moneyField(row, column) == printed.value(id),
                differs(stage, "a reprinted balance", records::moneyField(row, column), printed.value(id)));
        }
    }
    QCOMPARE(reprinted, printed.size());

    // The party statement's list: each party's balance.
    PartyStatementModel statement;
    QVERIFY(await(statement.load(env.companyId(), {})));
    QCOMPARE(statement.rowCount(), int(tally.partyCount()));
    for (int row = 0; row < statement.rowCount(); ++row) {
        const QString id = records::textField(statement.party(row), QStringLiteral("id"));
        for (int party = 0; party < tally.partyCount(); ++party)
            if (tally.partyId(party) == id)
                QVERIFY2(statement.balance(row) == tally.balanceOf(party),
                    differs(stage + QStringLiteral(" / statement of ") + tally.partyName(party), "balance",
                        statement.balance(row), tally.balanceOf(party)));
    }

    // The balance sheet: the funds' real balances and the parties' sides.
    const BalanceSheet sheet = await(loadBalanceSheet(env.companyId()));
    QVERIFY2(!sheet.fundsError, qPrintable(stage + QStringLiteral(": funds unread")));
    Money receivables, payables;
    for (int party = 0; party < tally.partyCount(); ++party) {
        const Money balance = tally.balanceOf(party);
        if (!tally.isSupplier(party) && balance > Money())
            receivables += balance;
        if (tally.isSupplier(party) && balance < Money())
            payables -= balance;
    }
    QVERIFY2(sheet.cashInHand == tally.fundBalance(false),
        differs(stage, "balance sheet cash", sheet.cashInHand, tally.fundBalance(false)));
    QVERIFY2(sheet.bankBalance == tally.fundBalance(true),
        differs(stage, "balance sheet bank", sheet.bankBalance, tally.fundBalance(true)));
    QVERIFY2(sheet.receivables == receivables, differs(stage, "receivables", sheet.receivables, receivables));
    QVERIFY2(sheet.payables == payables, differs(stage, "payables", sheet.payables, payables));
    QVERIFY2(sheet.expenses == tally.allExpenses(),
        differs(stage, "expenses", sheet.expenses, tally.allExpenses()));
    QCOMPARE(sheet.totalAssets, sheet.stockValue + receivables + sheet.cashInHand + sheet.bankBalance);
    // This machine's copy of the funds, which the funds screen shows, agrees.
    const FundsSnapshot copy = FundsMirror(Preferences::instance(), env.companyId()).read();
    QVERIFY2(copy.cashBalance() == tally.fundBalance(false),
        differs(stage, "copied cash", copy.cashBalance(), tally.fundBalance(false)));
    QVERIFY2(copy.bankBalance() == tally.fundBalance(true),
        differs(stage, "copied bank", copy.bankBalance(), tally.fundBalance(true)));
    QCOMPARE(sheet.totalLiabilities, payables);
    QCOMPARE(sheet.netWorth, sheet.totalAssets - payables);
}

// ---- end of money that moves ----

void TestReportTally::reportsAgreeWithTheTally()
{
    ReportsFixture env;
    Tally tally(env);
    for (int round = 1; round <= 3; ++round) {
        for (int i = 0; i < tallySteps(); ++i) {
            tally.step();
            if (QTest::currentTestFailed())
                return;
        }
        check(env, tally, QStringLiteral("round %1").arg(round));
        if (QTest::currentTestFailed())
            return;
        checkMoney(env, tally, QStringLiteral("round %1").arg(round));
        if (QTest::currentTestFailed())
            return;
    }
    tally.deleteAll();
    check(env, tally, QStringLiteral("all deleted"));
    if (QTest::currentTestFailed())
        return;
    checkMoney(env, tally, QStringLiteral("all deleted"));
}

// The summary by HSN, group by group, over each period: whole months from
// the totals kept of the lines' shares, and the months that hold lines
// without shares from their documents, shared out as they were made.
void TestReportTally::checkHsnGroups(const ReportsFixture &env, const Tally &tally, const QString &stage)
{
    for (const Period &period : withMostOfTheHistory()) {
        const QString where = stage + QStringLiteral(" / ") + QString::fromLatin1(period.name);
        const auto expected = tally.hsnGroups(period);
        const ReportResult result = await(
            runReport(*findReport(QStringLiteral("Sale Summary by HSN")), reportPeriodOf(env, period)));
        QVERIFY2(result.rows.size() == expected.size(),
            qPrintable(where
                + QStringLiteral(": %1 groups, tally %2").arg(result.rows.size()).arg(expected.size())));
        for (const ReportRow &row : result.rows) {
            const auto found = expected.constFind(
                { std::get<QString>(row.cells.at(0)), std::get<QString>(row.cells.at(1)) });
            QVERIFY2(
                found != expected.constEnd(), qPrintable(where + QStringLiteral(": a group of nothing")));
            QVERIFY2(std::get<Money>(row.cells.at(2)) == found->first,
                qPrintable(where + QStringLiteral(": taxable of ") + std::get<QString>(row.cells.at(0))));
            QVERIFY2(std::get<Money>(row.cells.at(3)) == found->second,
                qPrintable(where + QStringLiteral(": tax of ") + std::get<QString>(row.cells.at(0))));
        }
    }
}

void TestReportTally::hsnSummaryAgreesByGroup()
{
    ReportsFixture env;
    Tally tally(env);
    for (int i = 0; i < 120; ++i)
        tally.step();
    checkHsnGroups(env, tally, QStringLiteral("kept shares"));
    tally.forgetShares(3);
    checkHsnGroups(env, tally, QStringLiteral("some lines without shares"));
    for (int i = 0; i < 60; ++i) // edits save lines with shares again
        tally.step();
    checkHsnGroups(env, tally, QStringLiteral("after more saves"));
    tally.deleteAll();
    checkHsnGroups(env, tally, QStringLiteral("all deleted"));
}

QTEST_GUILESS_MAIN(TestReportTally)
#include "test_report_tally.moc"
