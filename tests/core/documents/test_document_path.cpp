// Every document kind through the one save and the one delete on the
// embedded backend: which way its stock and its party's balance move, whether
// it asks for payment by QR, an edit that moves it to another party, a delete
// that leaves every figure as it was, and the drafts the save refuses with
// nothing written.
#include "core/documents/document_delete.h"
#include "core/documents/document_save.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "postings_env.h"
#include "support/owner_session.h"

#include <QtTest>

using namespace sorvik;
using namespace sorvik::documents;
using namespace sorvik::test;
using backend::Record;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the pointer type is
// declared to it here, at global scope as the macro requires.
Q_DECLARE_METATYPE(const sorvik::documents::DocumentKind *)

namespace {

// Amounts come in as decimal text, so 12.345 reaches the line without passing through a double.
// Each parse result is dereferenced unchecked: pass only text that parses. The total is worked out
// from the paid quantity and price alone, so free units and GST do not enter it.
DocumentLine line(const QString &item, const QString &batch, const char *quantity, const char *free,
    const char *price, int gst = 0)
{
    DocumentLine l;
    l.itemId = item;
    // An empty batch leaves batchId unset, which is how the tests bill an item that has no
    // batches.
    if (!batch.isEmpty())
        l.batchId = batch;
    l.quantity = *Decimal::parse(QString::fromLatin1(quantity));
    l.freeQuantity = *Decimal::parse(QString::fromLatin1(free));
    l.unitPrice = *Decimal::parse(QString::fromLatin1(price));
    l.gstRate = Decimal::fromInt(gst);
    l.total = lineTotal(l.quantity, l.unitPrice);
    return l;
}

Money storedMoney(const Record &row, const char *column)
{
    // The column is read as a double and turned back into Money, so the tests compare amounts as
    // Money and not as raw doubles.
    return Money::fromStored(row.value(QLatin1String(column)).toDouble());
}

// Expected values are written as a start figure plus sign times amount, so one test body serves
// every row. A new kind needs only a row here to go through both tests that use this table.
void addKinds()
{
    QTest::addColumn<const DocumentKind *>("kind");
    QTest::addColumn<int>("stockSign"); // +1: its units enter stock
    QTest::addColumn<int>("balanceSign"); // +1: its total raises what the party owes
    QTest::addColumn<bool>("qr");
    QTest::newRow("invoice") << &invoiceKind() << -1 << 1 << true;
    QTest::newRow("credit note") << &creditNoteKind() << 1 << -1 << false;
    QTest::newRow("debit note") << &debitNoteKind() << -1 << 1 << false;
}

} // namespace

// Q_OBJECT sits in a .cpp file, so the moc include at the end has to stay for the class to link.
class TestDocumentPath : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> f;

    // Builds a new document when id is empty and an edit of that document otherwise. The ₹5
    // discount and 5% bill tax are defaults that a test must overwrite when it needs exact totals.
    DocumentDraft draft(
        const QString &party, const QList<DocumentLine> &lines, std::optional<QString> id = {})
    {
        DocumentDraft d;
        d.id = std::move(id);
        d.companyId = f->company;
        d.partyId = party;
        // Padded on purpose: it equals the proposed DOC-1 below only once the blanks are trimmed.
        d.number = QStringLiteral(" DOC-1 ");
        // Left as proposed, so a second document of a kind takes DOC-2.
        if (!d.id)
            d.proposedNumber = ProposedNumber { QStringLiteral("DOC-1"), QStringLiteral("DOC") };
        d.date = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        d.discount = Money::fromRupees(5);
        d.billTaxPercent = Decimal::fromInt(5);
        d.lines = lines;
        return d;
    }

    double stock(const QString &table, const QString &id)
    {
        // Batches and items keep their stock under different column names.
        return f->number(table, id, table == "batches" ? "batch_stock" : "current_stock");
    }
    Money balance(const QString &party) { return Money::fromStored(f->number("parties", party, "balance")); }

private slots:
    // Qt Test calls init and cleanup around each data row, so every row starts from a fresh
    // fixture and no stock or balance carries over.
    void init() { f = std::make_unique<SalesFixture>(); }
    void cleanup() { f.reset(); }

    void saveEditAndDelete_data() { addKinds(); }
    void saveEditAndDelete();
    void refusedDraftWritesNothing_data();
    void refusedDraftWritesNothing();
    void largestAmountsStoreToThePaisa_data() { addKinds(); }
    void largestAmountsStoreToThePaisa();
};

void TestDocumentPath::saveEditAndDelete()
{
    QFETCH(const DocumentKind *, kind);
    QFETCH(int, stockSign);
    QFETCH(int, balanceSign);
    QFETCH(bool, qr);
    const QString anil = f->addCustomer("Anil", 500);
    const QString bina = f->addCustomer("Bina", 0);
    const QString syrup = f->addItem("Syrup", 10);
    const QString b1 = f->addBatch(syrup, "B1", 10);
    const QString soap = f->addItem("Soap", 40);
    // Taken after the parties and items exist but before the first save, so it is the state the
    // delete must bring back.
    const auto start = figures(*f);

    // Free units only where the kind's lines carry them.
    const char *free = kind->linesCarryFreeQuantity ? "1" : "0";
    // With free quantity the syrup line moves 2 paid + 1 free = 3 units, so a kind with stockSign
    // -1 leaves 10 - 3 = 7. Without it, 2 units move and 8 remain.
    const double syrupUnits = kind->linesCarryFreeQuantity ? 3 : 2;
    const DocumentDraft first
        = draft(anil, { line(syrup, b1, "2", free, "12.345", 12), line(soap, {}, "3", "0", "9.99") });
    const SavedDocument saved = awaitOrFail(saveDocument(ownerIn(f->company), *kind, first), "save");
    // Computed from the test's own draft, then compared with both the returned totals and the
    // stored header.
    const Money total = draftTotals(first).grandTotal;

    QVERIFY(saved.created);
    QCOMPARE(saved.totals.grandTotal, total);
    QCOMPARE(saved.paymentQrAmount, qr ? std::optional<Money>(total) : std::nullopt);
    // The earlier balance is reported only for kinds that guard it.
    QCOMPARE(saved.balanceBefore.has_value(), kind->guardsBalance);
    QCOMPARE(stock("batches", b1), 10 + stockSign * syrupUnits);
    QCOMPARE(stock("items", syrup), 10 + stockSign * syrupUnits); // an item with batches holds their sum
    QCOMPARE(stock("items", soap), 40 + stockSign * 3.0);
    QCOMPARE(balance(anil), Money::fromRupees(500) + (balanceSign > 0 ? total : -total));
    const Record header = f->row(kind->headerTable, saved.id);
    QCOMPARE(header.value("company_id").toString(), f->company);
    QCOMPARE(storedMoney(header, "total_amount"), total);
    QCOMPARE(f->rows(kind->lineTable, kind->parentColumn, saved.id).size(), 2);

    // An edit to another party: the first gets the stored total back, the
    // stored lines give back what they moved.
    const DocumentDraft edit = draft(bina, { line(syrup, b1, "4", "0", "10", 5) }, saved.id);
    const SavedDocument edited = awaitOrFail(saveDocument(ownerIn(f->company), *kind, edit), "edit");
    const Money newTotal = draftTotals(edit).grandTotal;
    QVERIFY(!edited.created);
    QCOMPARE(edited.id, saved.id);
    // Anil's balance went from 500 to 500 plus or minus the first total, and must now be back at
    // exactly 500.
    QCOMPARE(balance(anil), Money::fromRupees(500));
    QCOMPARE(balance(bina), balanceSign > 0 ? newTotal : -newTotal);
    // The edit counts from the original 10, not from what the first save left: with stockSign -1
    // and 3 units moved, 10 - 3 + 3 - 4 = 6.
    QCOMPARE(stock("batches", b1), 10 + stockSign * 4.0);
    // The edit has no soap line, so its 3 units return in full.
    QCOMPARE(stock("items", soap), 40.0);
    QCOMPARE(f->rows(kind->lineTable, kind->parentColumn, saved.id).size(), 1);

    // The row is read again because the edit changed the party and total since header was fetched.
    awaitOrFail(deleteDocument(ownerIn(f->company), *kind, f->row(kind->headerTable, saved.id)), "delete");
    QCOMPARE(figures(*f), start);
    QVERIFY(f->rows(kind->lineTable, kind->parentColumn, saved.id).isEmpty());

    // Deleting it again is refused and changes nothing.
    try {
        // header still holds the first save's party and total, so a delete that worked from it
        // without finding the document gone would shift Anil's balance.
        await(deleteDocument(ownerIn(f->company), *kind, header));
        QFAIL("a second delete went through");
    } catch (const std::exception &error) {
        // A mismatch here returns from the test, so the cast below is reached only for an error
        // recognised as a Gone refusal.
        QCOMPARE(deleteRefusalOf(error), std::optional(DeleteRefused::Reason::Gone));
        QCOMPARE(static_cast<const backend::BackendError &>(error).message(), kind->deleteRefused);
    }
    QCOMPARE(figures(*f), start);
}

// Each row breaks one rule and gives the exact message expected. The wording follows the kind: the
// invoice speaks of Paid Qty where the credit note says Quantity.
void TestDocumentPath::refusedDraftWritesNothing_data()
{
    QTest::addColumn<const DocumentKind *>("kind");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("gst");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("problem");
    const std::pair<const char *, const DocumentKind *> kinds[]
        = { { "invoice", &invoiceKind() }, { "credit note", &creditNoteKind() } };
    for (const auto &[name, kind] : kinds) {
        const bool invoice = kind == &invoiceKind();
        const QString qty = invoice ? "Paid Qty" : "Quantity";
        // The name is copied into kindName because a structured binding cannot be captured
        // directly before C++20. Row names come out as "invoice: -2 x 15".
        auto row = [kindName = name](const char *what) -> QTestData & {
            return QTest::newRow(
                qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(kindName), QLatin1String(what))));
        };
        row("-2 x 15") << kind << "-2"
                       << "15" << 0 << 0.0 << qty + " cannot be negative";
        row("nothing to bill") << kind << "0"
                               << "15" << 0 << 0.0
                               << (invoice ? "Paid Qty + Free Qty must be above 0"
                                           : "Quantity must be above 0");
        row("negative price") << kind << "1"
                              << "-0.5" << 0 << 0.0 << "Unit Price cannot be negative";
        // One thousandth over the limit, with a price of 1 so that no amount limit is reached
        // first.
        row("quantity beyond 10 lakh") << kind << "1000000.001"
                                       << "1" << 0 << 0.0 << qty + " cannot be above 1000000";
        // About 12 lakh crore: past what a stored amount holds to the paisa.
        row("999,999.99 x 123,456,789.87")
            << kind << "999999.99"
            << "123456789.87" << 0 << 0.0 << "Line total cannot be above ₹100 crore";
        // 1,000,000 x 1,000 is exactly ₹100 crore, which the line check lets through; 18% GST
        // takes the total to ₹118 crore, so the refusal is about the total.
        row("total with tax beyond 100 crore") << kind << "1000000"
                                               << "1000" << 18 << 0.0 << "Total cannot be above ₹100 crore";
        row("rate above 100") << kind << "1"
                              << "10" << 150 << 0.0 << "GST % cannot be above 100";
        row("negative discount") << kind << "1"
                                 << "10" << 0 << -1.0 << "Discount cannot be negative";
        // The subtotal is 1 x 10 = ₹10.00, and the discount is one paisa more.
        row("discount above the subtotal")
            << kind << "1"
            << "10" << 0 << 10.01 << "Discount cannot be above the subtotal (\u20B910.00)";
    }
}

void TestDocumentPath::refusedDraftWritesNothing()
{
    QFETCH(const DocumentKind *, kind);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(int, gst);
    QFETCH(double, discount);
    QFETCH(QString, problem);
    const QString anil = f->addCustomer("Anil", 500);
    const QString syrup = f->addItem("Syrup", 10);
    const QString b1 = f->addBatch(syrup, "B1", 10);
    // A valid document is saved first, so the edit pass below has something real to leave
    // untouched.
    const QString stored = awaitOrFail(
        saveDocument(ownerIn(f->company), *kind, draft(anil, { line(syrup, b1, "1", "0", "10") })), "save")
                               .id;
    const StoredState before = storedState(*f);

    // Starts as a valid line, then takes the row's quantity and price, with the total recomputed
    // to match so that a stale total is not a second problem.
    DocumentLine bad = line(syrup, b1, "1", "0", "1", gst);
    bad.quantity = *Decimal::parse(quantity);
    bad.unitPrice = *Decimal::parse(price);
    bad.total = lineTotal(bad.quantity, bad.unitPrice);
    // The same bad line is tried as a new document and as an edit of the stored one.
    for (const std::optional<QString> &id : { std::optional<QString>(), std::optional<QString>(stored) }) {
        DocumentDraft d = draft(anil, { bad }, id);
        d.discount = Money::fromStored(discount);
        // Bill tax is cleared and the default discount replaced, leaving the row's own values as
        // the only cause of refusal. The default ₹5 would itself exceed a ₹1 subtotal.
        d.billTaxPercent = Decimal();
        const auto failure = failureOf(saveDocument(ownerIn(f->company), *kind, d));
        QVERIFY2(failure, id ? "edit saved" : "new document saved");
        QCOMPARE(failure->message(), problem);
        // Compared after each attempt, so a write left by either one shows up.
        QCOMPARE(storedState(*f), before);
    }
    QCOMPARE(f->spy->writes(kind->headerTable, backend::Operation::Insert), 1); // the first save alone
}

// The largest figure a document may store reads back to the paisa, in the
// header, the line and the party's balance.
void TestDocumentPath::largestAmountsStoreToThePaisa()
{
    QFETCH(const DocumentKind *, kind);
    QFETCH(int, balanceSign);
    const QString anil = f->addCustomer("Anil", 0);
    const QString soap = f->addItem("Soap", 40);
    DocumentDraft d = draft(anil, { line(soap, {}, "1", "0", "999999999.99") });
    // With no discount or bill tax, and GST at 0, the grand total equals the line total.
    d.discount = Money();
    d.billTaxPercent = Decimal();
    const SavedDocument saved = awaitOrFail(saveDocument(ownerIn(f->company), *kind, d), "save");
    // ₹999,999,999.99 in paise, one paisa short of ₹100 crore.
    const Money largest = Money::fromPaise(99999999999);
    QCOMPARE(storedMoney(f->row(kind->headerTable, saved.id), "total_amount"), largest);
    const Record stored = f->rows(kind->lineTable, kind->parentColumn, saved.id).value(0);
    // The line's total column is named differently in the two kinds of line table.
    QCOMPARE(storedMoney(stored, kind->linesCarryFreeQuantity ? "total_price" : "total_amount"), largest);
    // Anil starts at 0, so the balance is the document's total alone, with its sign.
    QCOMPARE(balance(anil), balanceSign > 0 ? largest : -largest);
}

QTEST_GUILESS_MAIN(TestDocumentPath)
#include "test_document_path.moc"
