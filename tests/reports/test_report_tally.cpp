// A seeded run of sales, credit notes, purchases and debit notes over three
// years, with edits that move documents to other months (and parties),
// deletes, batch price changes and purchases saved and deleted between saves
// and reads (sales and credit notes go through the one save, which keeps
// each one's cost of goods), read back through the sale, purchase, tax,
// party and profit reports and the P&L over a month, a part of a year, a
// year and all time. The test keeps its own
// tally of what happened; every figure must equal it, and every report's
// rows must add up to its total. Deleting everything brings all back to 0.
#include "report_sums.h"
#include "reports_fixture.h"

#include "core/documents/document_delete.h"
#include "core/documents/document_save.h"
#include "core/documents/document_totals.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "core/documents/tax_shares.h"
#include "core/items/batch_writes.h"
#include "features/reports/report_library.h"
#include "features/reports/statement_figures.h"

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
    documents::DocumentDraft draft; // as saved, for a sale or credit note
};

struct Stock
{
    QString name;
    QString id;
    QString hsn;
    QList<QString> batches;
    QList<Decimal> prices; // each batch's purchase price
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
    Exact soldCost; // rounded once, as the P&L does
    Money billCosts; // rounded per bill
    Money returnedCost; // rounded per note
    // Each party's sales and purchases less their notes, by name.
    QMap<QString, std::pair<Money, Money>> byParty;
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
            }
            m_stock.append(kept);
        }
        for (const char *name : { "Asha", "Bharat", "Chetan" })
            m_parties.append({ QString::fromLatin1(name), env.party(QString::fromLatin1(name)) });
    }

    void step()
    {
        const int pick = int(m_random.bounded(100));
        if (pick < 35)
            addSale();
        else if (pick < 50)
            addCreditNote();
        else if (pick < 65)
            addHeader(Kind::Purchase);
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
    }

    Expected expected(const Period &period) const
    {
        Expected e;
        for (const TallyDocument &document : m_documents) {
            if (!inside(period, document))
                continue;
            auto &[partySales, partyPurchases] = e.byParty[m_parties.at(document.party).first];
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
            switch (document.kind) {
            case Kind::Sale:
                ++e.sales;
                e.saleTotal += document.total;
                e.outputTax += document.tax;
                e.discounts += document.discount;
                e.saleDiscounts += document.discount;
                e.netSales += document.total - document.tax;
                {
                    const Exact billCost = cost(document);
                    e.soldCost = e.soldCost + billCost;
                    e.billCosts += roundToPaisa(billCost);
                }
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

private:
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
        line.batch = stock.batches.isEmpty() ? -1 : int(m_random.bounded(qsizetype(stock.batches.size())));
        line.quantity = kQuantities.at(m_random.bounded(kQuantities.size()));
        line.free = withFree && m_random.bounded(4) == 0 ? decimal("1") : Decimal();
        line.price = kPrices.at(m_random.bounded(kPrices.size()));
        line.amount = documents::lineTotal(line.quantity, line.price);
        line.rate = kRates.at(m_random.bounded(kRates.size()));
        return line;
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
        document.party = int(m_random.bounded(qsizetype(m_parties.size())));
        documents::DocumentDraft &draft = document.draft;
        draft.companyId = m_env.companyId();
        draft.partyId = m_parties.at(document.party).second;
        draft.number = QStringLiteral("D-%1").arg(++m_numbers);
        draft.date = document.when;
        draft.discount = discount;
        draft.billTaxPercent = billRate;
        for (const TallyLine &line : document.lines) {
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
            draft.lines.append(saved);
        }
        document.id = await(documents::saveDocument(kindOf(kind), draft)).id;
        draft.id = document.id;
        m_documents.append(document);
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
        const QString id = await(documents::saveDocument(documents::purchaseBillKind(), draft)).id;
        QVERIFY(itemPrice(stock.id) == 777.77);
        const backend::Record stored = await(backend::backend()
                                                 .from(QStringLiteral("purchase_bills"))
                                                 .select()
                                                 .eq(QStringLiteral("id"), id)
                                                 .single());
        await(documents::deleteDocument(documents::purchaseBillKind(), stored));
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
        return kind == Kind::Sale ? documents::invoiceKind() : documents::creditNoteKind();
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
        stock.prices[batch] = kNewPrices.at(m_random.bounded(kNewPrices.size()));
        backend::Record change;
        change.insert(QStringLiteral("purchase_price"), stock.prices.at(batch).toStored());
        await(items::saveItemBatch(stock.id, stock.batches.at(batch), change));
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
        document.party = int(m_random.bounded(qsizetype(m_parties.size())));
        backend::Record header { { "company_id", m_env.companyId() },
            { "party_id", m_parties.at(document.party).second },
            { kind == Kind::Purchase ? "bill_number" : "return_number",
                QStringLiteral("P-%1").arg(++m_numbers) },
            { dateColumn(kind), storedDate(kind, document.when) },
            { "total_amount", document.total.toStored() }, { "tax_amount", document.tax.toStored() },
            { "discount_amount", document.discount.toStored() } };
        document.id = m_env.insert(headerTable(kind), header);
        m_documents.append(document);
    }

    void moveOne()
    {
        if (m_documents.isEmpty())
            return;
        TallyDocument &document = m_documents[m_random.bounded(m_documents.size())];
        document.when = anyMoment();
        const bool otherParty = m_random.bounded(3) == 0; // now and then to another party too
        if (otherParty)
            document.party = int(m_random.bounded(qsizetype(m_parties.size())));
        if (document.kind == Kind::Sale || document.kind == Kind::CreditNote) {
            // An edit through the one save, which writes the lines again.
            document.draft.date = document.when;
            document.draft.partyId = m_parties.at(document.party).second;
            await(documents::saveDocument(kindOf(document.kind), document.draft));
            return;
        }
        backend::Record changes { { dateColumn(document.kind), storedDate(document.kind, document.when) } };
        if (otherParty)
            changes.insert(QStringLiteral("party_id"), m_parties.at(document.party).second);
        m_env.update(headerTable(document.kind), document.id, changes);
    }

    void deleteOne()
    {
        if (m_documents.isEmpty())
            return;
        const qsizetype index = m_random.bounded(m_documents.size());
        const TallyDocument document = m_documents.takeAt(index);
        await(backend::backend()
                  .from(headerTable(document.kind))
                  .eq(QStringLiteral("id"), document.id)
                  .remove()
                  .execute());
    }

    const ReportsFixture &m_env;
    QRandomGenerator m_random { 20261215 };
    QList<Stock> m_stock;
    QList<TallyDocument> m_documents;
    QList<std::pair<QString, QString>> m_parties; // name, id
    int m_numbers = 0;
};

const Period kPeriods[] = { { "a month", QDate(2025, 3, 1), QDate(2025, 3, 31) },
    { "days across months", QDate(2025, 2, 10), QDate(2025, 8, 20) },
    { "a year", QDate(2025, 1, 1), QDate(2025, 12, 31) }, { "all time", QDate(), QDate() } };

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
    static void check(const ReportsFixture &env, const Tally &tally, const QString &stage);
    static void checkHsnGroups(const ReportsFixture &env, const Tally &tally, const QString &stage);
};

void TestReportTally::check(const ReportsFixture &env, const Tally &tally, const QString &stage)
{
    for (const Period &period : kPeriods) {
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
        QVERIFY2(pl.costOfGoods == roundToPaisa(e.soldCost) - e.returnedCost,
            qPrintable(where + QStringLiteral(": P&L cost of goods")));
        QVERIFY2(pl.grossProfit == pl.netSales - pl.costOfGoods,
            qPrintable(where + QStringLiteral(": P&L gross")));
        QVERIFY2(pl.invoiceCount == e.sales, qPrintable(where + QStringLiteral(": P&L invoices")));
    }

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

void TestReportTally::reportsAgreeWithTheTally()
{
    ReportsFixture env;
    Tally tally(env);
    for (int round = 1; round <= 3; ++round) {
        for (int i = 0; i < 80; ++i)
            tally.step();
        check(env, tally, QStringLiteral("round %1").arg(round));
        if (QTest::currentTestFailed())
            return;
    }
    tally.deleteAll();
    check(env, tally, QStringLiteral("all deleted"));
}

// The summary by HSN, group by group, over each period: whole months from
// the totals kept of the lines' shares, and the months that hold lines
// without shares from their documents, shared out as they were made.
void TestReportTally::checkHsnGroups(const ReportsFixture &env, const Tally &tally, const QString &stage)
{
    // Most of the history with days at both ends, as the viewer's "All
    // Time" sends it: read as all time less the months outside.
    QList<Period> periods(std::begin(kPeriods), std::end(kPeriods));
    periods.append({ "most of the history", QDate(2024, 2, 10), QDate(2026, 11, 20) });
    for (const Period &period : std::as_const(periods)) {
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
