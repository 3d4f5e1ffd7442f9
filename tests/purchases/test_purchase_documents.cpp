// Debit notes, the purchase-bill delete and the purchase list's reads on the
// embedded backend: stock and balances a note moves (exactly, never
// clamped), unique note numbers, the bill delete of the list and of the
// detail (unused items), a delete the backend refuses, a lost commit, the
// list's window and summary, and the bill's printed figures.
#include "backend/backend_error.h"
#include "core/documents/document_delete.h"
#include "core/documents/document_numbers.h"
#include "core/documents/line_checks.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/return_notes.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/period_presets.h"
#include "features/purchases/common/purchase_bill_delete.h"
#include "features/purchases/detail/purchase_detail_data.h"
#include "features/purchases/detail/purchase_detail_screen.h"
#include "features/purchases/list/purchase_list_logic.h"
#include "features/purchases/list/purchase_list_screen.h"
#include "features/purchases/purchase_bill_saver.h"
#include "features/purchases/returns/add_purchase_return_screen.h"
#include "features/purchases/returns/debit_note_list_logic.h"
#include "features/purchases/returns/debit_note_loader.h"
#include "features/purchases/returns/debit_note_pdf.h"
#include "features/purchases/returns/debit_note_saver.h"
#include "features/purchases/returns/purchase_returns_list_screen.h"
#include "pdf_reader.h"
#include "sales_fixture.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/pdf/pdf_generator.h"
#include "shared/platform/recording_share_service.h"
#include "support/backend_drain.h"
#include "support/deadlines.h"
#include "support/losing_commits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::purchases;
using namespace sorvik::test;
using backend::Record;
using backend::Records;

namespace {

// The parse result is dereferenced without a check, so the text must be a valid decimal. Figures
// are passed as text so that a value such as 33.333 reaches Decimal without first going through a
// double.
Decimal dnum(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// An empty batch becomes an unset one, which stands for an item kept without batches. The name
// "Item" and batch number "B" are fixed and differ from the stored rows, so a check that reads
// back "Rice" or "B1" proves that the names came from the item and batch records and not from the
// line.
DebitNoteLine debitLine(
    const QString &item, const QString &batch, const char *qty, const char *price, int gst = 0)
{
    return DebitNoteLine::make(item, QStringLiteral("Item"),
        batch.isEmpty() ? std::nullopt : std::optional(batch), QStringLiteral("B"), dnum(qty), dnum(price),
        Decimal::fromInt(gst));
}

// An empty itemId leaves the row without an item, and the bill saver then creates one under the
// given name. The line total goes through the same documents::lineTotal that the documents use, so
// the row arrives already rounded in the way the saver's callers expect.
PurchaseItemRow billRow(const QString &itemId, const QString &name, const char *qty, const char *price)
{
    PurchaseItemRow r;
    if (!itemId.isEmpty())
        r.itemId = itemId;
    r.itemName = name;
    r.batchNo = QStringLiteral("B-") + name;
    r.quantity = dnum(qty);
    r.purchasePrice = dnum(price);
    r.totalPrice = documents::lineTotal(r.quantity, r.purchasePrice);
    return r;
}

// What the screens show for the delete's failure, read from the error as it
// was thrown; none when the delete went through.
std::optional<QString> deleteFailureText(QCoro::Task<void> task)
{
    try {
        await(std::move(task));
    } catch (const std::exception &error) {
        // The exception is handed on by reference, so its real type is still there for the text to
        // be chosen by. Copying it into a std::exception would lose the difference between a
        // refused delete and a plain backend error with the same words.
        return purchaseDeleteFailureText(error);
    }
    return std::nullopt;
}

} // namespace

// Each test function, and each data row, gets its own SalesFixture, so numbers such as DR-1 or
// PUR-1 can be used again from one test to the next. The recorder of shared documents is the
// exception: it lives for the whole run and keeps growing, so a test that prints compares against
// the count it took beforehand.
class TestPurchaseDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> f;

    // Builds a draft dated 9 March 2026, the date the reprint must show as 09/03/2026. Passing an
    // id turns the save into an edit of that note; without one it is a new note. proposedNumber
    // stays unset, so the number counts as typed by the user, and one already taken is refused
    // instead of moved on.
    DebitNoteDraft note(const QString &supplier, const QList<DebitNoteLine> &lines,
        std::optional<QString> id = {}, const QString &number = QStringLiteral("DR-1"))
    {
        DebitNoteDraft d;
        d.returnId = std::move(id);
        d.companyId = f->company;
        d.supplier = DebitNoteSupplier { supplier, QStringLiteral("Supplier") };
        d.returnNumber = number;
        d.returnDate = QDateTime(QDate(2026, 3, 9), QTime(10, 15));
        d.lines = lines;
        return d;
    }
    // The default number and date are what the printed bill is checked against later: "PURCHASE
    // BILL #PUR-1" and 15/03/2026. A test that saves several bills in one fixture passes its own
    // numbers.
    PurchaseBillDraft bill(const QString &supplier, const PurchaseItemRows &rows,
        const QString &number = "PUR-1", QDate date = QDate(2026, 3, 15))
    {
        PurchaseBillDraft d;
        d.companyId = f->company;
        d.supplier = ChosenSupplier { supplier, QStringLiteral("Supplier") };
        d.billNumber = number;
        d.billDate = QDateTime(date, QTime(9, 0));
        d.businessCategory = QStringLiteral("General");
        d.rows = rows;
        return d;
    }
    double stock(const QString &table, const QString &id)
    {
        // Batches and items keep their stock in differently named columns. Any table other than
        // "batches" is read as if it were items, so do not pass a third one.
        return f->number(table, id, table == "batches" ? "batch_stock" : "current_stock");
    }
    // An item with batches must carry the sum of their stock as its own. Comparing doubles is
    // exact here because the quantities used, such as 7.875 + 4 = 11.875, have exact binary forms.
    double batchSum(const QString &item)
    {
        double sum = 0;
        for (const Record &b : f->rows("batches", "item_id", item))
            sum += b.value("batch_stock").toDouble();
        return sum;
    }
    // The stored number is turned into Money before it is compared, so balances are matched to the
    // paisa and not as raw doubles.
    Money balance(const QString &party) { return Money::fromStored(f->number("parties", party, "balance")); }

    // A printed figure after its label: "SUBTOTAL :  ₹1,234.50" -> 123450 paise.
    static Money printedFigure(const QString &text, const QString &label)
    {
        // The label is escaped, and the colon, the rupee sign and the spaces around them are
        // optional. The figure must have exactly two decimals after the point; without them there
        // is no match. The first place in the text where the label is followed by a figure wins.
        const QRegularExpression figure(
            QRegularExpression::escape(label) + QStringLiteral("\\s*:?\\s*₹?\\s*(-?[\\d,]+\\.\\d\\d)"));
        const QRegularExpressionMatch match = figure.match(text);
        // A label that is not found gives -1 paisa. A real zero amount stays distinct from it, and
        // callers must reject a negative result before doing sums with it.
        if (!match.hasMatch())
            return Money::fromPaise(-1);
        // With two decimals certain, dropping the commas and the point leaves the amount in paise,
        // with no floating point in between: "-12.05" becomes -1205.
        return Money::fromPaise(
            match.captured(1).remove(QLatin1Char(',')).remove(QLatin1Char('.')).toLongLong());
    }

    std::shared_ptr<platform::RecordingShareService> m_share;

private slots:
    void initTestCase()
    {
        installApplicationFont();
        m_share = std::make_shared<platform::RecordingShareService>();
        // Must be set before a test prints. Documents then land in the recorder, where their bytes
        // and file names can be read back, instead of going to the platform's share dialog.
        platform::ShareService::setInstance(m_share);
    }
    void init() { f = std::make_unique<SalesFixture>(); }
    // QtTest runs this after a failed check as well, so a test that returns early still gives up
    // its fixture before the next one is made.
    void cleanup() { f.reset(); }

    void debitNoteTakesStockAndRaisesSupplier_data();
    void debitNoteTakesStockAndRaisesSupplier();
    void debitNoteEditGivesBackFirst();
    void debitNoteBeyondItsBatchIsToldFirst();
    void debitNoteNumbersAndRefusals();
    void debitNoteLineFigures_data();
    void debitNoteLineFigures();
    void debitNoteDeleteReversesOnce();
    void debitNoteLostCommitSavesOnce();
    void billDeleteFromListAndDetail();
    void billDeleteRefusedChangesNothing();
    void purchaseListWindowAndSummary();
    void purchasePrintAddsUp();
    void detailOfABillWithoutSupplierOrUsableFigures();
    void debitNoteListMonthsAndSummary();
    void debitNoteReprintShowsItsTax();
    void debitNoteOptionsOfferWhatTheStaffMay();
    void screensShowWhatIsStored();
    void debitNoteSavesFromTheTitleBarAndTheBottom_data();
    void debitNoteSavesFromTheTitleBarAndTheBottom();
    void printedDocumentsAddUp();
};

void TestPurchaseDocuments::debitNoteTakesStockAndRaisesSupplier_data()
{
    QTest::addColumn<double>("batchStock");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("gst");
    QTest::addColumn<double>("supplierBefore");
    QTest::addColumn<double>("batchAfter");
    QTest::addColumn<double>("supplierAfter");
    // 2 x 500 is 1000, 18% GST adds 180, and the supplier rises by 1180 from -5000 to -3820. The
    // batch goes from 10 to 8.
    QTest::newRow("2 of 10, 1180 on -5000") << 10.0 << "2"
                                            << "500" << 18 << -5000.0 << 8.0 << -3820.0;
    // More than the batch holds is saved exactly, never clamped.
    QTest::newRow("8 of 5") << 5.0 << "8"
                            << "10" << 0 << 0.0 << -3.0 << 80.0;
    // 2.125 x 3.333 is 7.082625, stored as 7.08. The quantity keeps its three decimals, so the
    // batch ends at 10 - 2.125 = 7.875: money is rounded to paise while stock is not.
    QTest::newRow("three decimals") << 10.0 << "2.125"
                                    << "3.333" << 0 << 0.0 << 7.875 << 7.08;
}

void TestPurchaseDocuments::debitNoteTakesStockAndRaisesSupplier()
{
    QFETCH(double, batchStock);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(int, gst);
    QFETCH(double, supplierBefore);
    QFETCH(double, batchAfter);
    QFETCH(double, supplierAfter);
    const QString ravi = f->addCustomer("Ravi", supplierBefore, "Supplier");
    // The item starts at the sum of both batches, batchStock plus the 4 in B2. That makes the
    // later comparison with batchSum meaningful, since item and batches agree before the note and
    // must still agree after it.
    const QString rice = f->addItem("Rice", batchStock + 4);
    const QString b1 = f->addBatch(rice, "B1", batchStock);
    f->addBatch(rice, "B2", 4);
    const DebitNoteSaver::Saved saved
        = awaitOrFail(DebitNoteSaver::save(AppGlobals::session(),
                          note(ravi, { debitLine(rice, b1, qPrintable(quantity), qPrintable(price), gst) })),
            "save");
    QCOMPARE(stock("batches", b1), batchAfter);
    // In the first row this is 8 + 4 = 12. An item stock written from the returned batch alone, or
    // left where it was, would fail here.
    QCOMPARE(stock("items", rice), batchSum(rice));
    QCOMPARE(balance(ravi), Money::fromStored(supplierAfter));
    const Record stored = f->row("purchase_returns", saved.id);
    QCOMPARE(stored.value("return_number").toString(), QStringLiteral("DR-1"));
    // The stored total must equal the movement of the supplier's balance, as deleting or editing
    // the note later has to undo that same amount.
    QCOMPARE(Money::fromStored(stored.value("total_amount").toDouble()),
        Money::fromStored(supplierAfter - supplierBefore));
    QCOMPARE(f->rows("purchase_return_items", "return_id", saved.id).size(), 1);
}

void TestPurchaseDocuments::debitNoteEditGivesBackFirst()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString sita = f->addCustomer("Sita", 100, "Supplier");
    const QString rice = f->addItem("Rice", 20);
    const QString b1 = f->addBatch(rice, "B1", 20);
    const QString id = awaitOrFail(
        DebitNoteSaver::save(AppGlobals::session(), note(ravi, { debitLine(rice, b1, "10", "5") })), "save")
                           .id;
    // The starting point for the edits: 20 - 10 = 10 left in the batch, and 10 x 5 = 50 added to
    // the supplier.
    QCOMPARE(stock("batches", b1), 10.0);
    QCOMPARE(balance(ravi), Money::fromRupees(50));

    // From 10 to 4 of the same batch: net 4 out; the same supplier by the change.
    awaitOrFail(
        DebitNoteSaver::save(AppGlobals::session(), note(ravi, { debitLine(rice, b1, "4", "5") }, id)),
        "edit");
    // The edit first gives back the old 10, which brings the batch to 20, then takes the new 4.
    // Taking 4 without giving back would leave 6. The balance works the same way: 50 - 50 + 20 =
    // 20.
    QCOMPARE(stock("batches", b1), 16.0);
    QCOMPARE(stock("items", rice), 16.0);
    QCOMPARE(balance(ravi), Money::fromRupees(20));

    // Another supplier: the total moves from the old to the new.
    awaitOrFail(
        DebitNoteSaver::save(AppGlobals::session(), note(sita, { debitLine(rice, b1, "4", "5") }, id)),
        "move");
    // The first supplier loses the 20 still held for the note and returns to 0. The second goes
    // from 100 to 120. Applying only the difference between the old and new totals, which is 0
    // here, would leave both balances wrong.
    QCOMPARE(balance(ravi), Money());
    QCOMPARE(balance(sita), Money::fromRupees(120));
    // Two edits later there is still one note, because passing the id updates the stored row
    // instead of adding another.
    QCOMPARE(f->rows("purchase_returns").size(), 1);

    // The editor opens the stored note as it now stands.
    const DebitNoteDraft stored = awaitOrFail(loadDebitNoteForEdit(id), "load");
    QCOMPARE(stored.returnId, std::optional<QString>(id));
    QCOMPARE(stored.supplier->id, sita);
    // The draft that was saved called the supplier "Supplier". Loading gives "Sita", so the name
    // comes from the party's record; the item name and batch number below are resolved from their
    // records in the same way.
    QCOMPARE(stored.supplier->name, QStringLiteral("Sita"));
    QCOMPARE(stored.returnNumber, QStringLiteral("DR-1"));
    QCOMPARE(stored.lines.size(), 1);
    QCOMPARE(stored.lines.first().itemName, QStringLiteral("Rice"));
    QCOMPARE(stored.lines.first().batchId, std::optional<QString>(b1));
    QCOMPARE(stored.lines.first().batchNo, QStringLiteral("B1"));
    QCOMPARE(stored.lines.first().quantity, Decimal::fromInt(4));
    QCOMPARE(stored.lines.first().purchasePrice, Decimal::fromInt(5));
}

void TestPurchaseDocuments::debitNoteNumbersAndRefusals()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString rice = f->addItem("Rice", 10);
    const QString b1 = f->addBatch(rice, "B1", 10);
    // Written straight to the table, without supplier or lines, just to occupy DR-12. The next
    // proposal must then be one higher.
    f->insert("purchase_returns",
        Record { { "company_id", f->company }, { "return_number", "DR-12" }, { "total_amount", 0 } });
    QCOMPARE(awaitOrFail(documents::proposeNumber(debitNoteSeries(), f->company), "propose"),
        QStringLiteral("DR-13"));

    struct Refused
    {
        DebitNoteDraft draft;
        QString message;
    };
    DebitNoteDraft noSupplier = note(ravi, { debitLine(rice, b1, "1", "5") });
    noSupplier.supplier.reset();
    // Each draft breaks one rule, so the message shows which check refused it. The number of two
    // spaces shows that a blank number counts as an empty one.
    const QList<Refused> refused {
        { note(ravi, { debitLine(rice, b1, "1", "5") }, {}, "DR-12"), documents::numberTakenMessage() },
        { note(ravi, { debitLine(rice, b1, "1", "5") }, {}, "  "), "Return number cannot be empty." },
        { note(ravi, {}), "Add at least one item" },
        { noSupplier, "Select a supplier" },
        { note(ravi, { debitLine(rice, b1, "0", "5") }), "Return Qty must be above 0" },
    };
    for (const Refused &r : refused) {
        const auto error = failureOf(DebitNoteSaver::save(AppGlobals::session(), r.draft));
        // failureOf gives nothing when the save goes through. Checking that first stops the test
        // with the expected message as its text, before the missing error would be dereferenced.
        QVERIFY2(error, qPrintable(r.message));
        QCOMPARE(error->message(), r.message);
    }
    // Nothing written by any of them.
    QCOMPARE(f->rows("purchase_returns").size(), 1);
    QVERIFY(f->rows("purchase_return_items").isEmpty());
    QCOMPARE(stock("batches", b1), 10.0);
    QCOMPARE(balance(ravi), Money());

    // A proposal left as it was moves on past a number taken meanwhile.
    DebitNoteDraft proposed = note(ravi, { debitLine(rice, b1, "1", "5") }, {}, "DR-12");
    // The number equals the proposal, so the user did not choose it. The same DR-12 that was
    // refused as a typed number is now replaced by the next free one, and the caller learns the
    // number really used from the save's result.
    proposed.proposedNumber = documents::ProposedNumber { "DR-12", "DR" };
    QCOMPARE(awaitOrFail(DebitNoteSaver::save(AppGlobals::session(), proposed), "proposal").number,
        QStringLiteral("DR-13"));
}

void TestPurchaseDocuments::debitNoteLineFigures_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    // Three kinds of expectation share this column. An empty text means the figures must be
    // accepted, "*" means they must be refused with some message, and any other text is the exact
    // message required.
    QTest::addColumn<QString>("problem");
    QTest::newRow("fine") << "1.125"
                          << "99.999"
                          << "";
    // Blank fields do not make the line an error: both quantity and price are left empty here and
    // the reading must still give figures.
    QTest::newRow("empty quantity is one") << ""
                                           << ""
                                           << "";
    QTest::newRow("zero") << "0"
                          << "5"
                          << "Return Qty must be above 0";
    QTest::newRow("negative") << "-1"
                              << "5"
                              << "*";
    QTest::newRow("word") << "two"
                          << "5"
                          << "*";
    // One decimal more than a quantity may have; the 1.125 of the first row, with three, is
    // accepted.
    QTest::newRow("four decimals") << "1.0005"
                                   << "5"
                                   << "*";
    // One above 10 lakh, which is 1,000,000.
    QTest::newRow("beyond 10 lakh") << "1000001"
                                    << "5"
                                    << "*";
    // One above 100 crore, which is 1,000,000,000.
    QTest::newRow("price beyond 100 crore") << "1"
                                            << "1000000001"
                                            << "*";
    QTest::newRow("negative price") << "1"
                                    << "-5"
                                    << "*";
}

void TestPurchaseDocuments::debitNoteLineFigures()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, problem);
    const documents::LineFiguresReading read = documents::readDebitNoteLine(quantity, price);
    if (problem.isEmpty()) {
        QVERIFY2(read.figures, qPrintable(read.problem));
        return;
    }
    // A refused reading must carry no figures as well as a message, so a caller that looks at the
    // figures alone cannot go on with bad ones.
    QVERIFY(!read.figures);
    QVERIFY(!read.problem.isEmpty());
    if (problem != QLatin1String("*"))
        QCOMPARE(read.problem, problem);
}

void TestPurchaseDocuments::debitNoteDeleteReversesOnce()
{
    const QString ravi = f->addCustomer("Ravi", -5000, "Supplier");
    const QString rice = f->addItem("Rice", 10);
    const QString b1 = f->addBatch(rice, "B1", 10);
    const QString soap = f->addItem("Soap", 7); // no batches: moves by the quantity
    // The two lines take different paths: rice moves its batch and the item, soap moves the item's
    // own stock. The total is 1180 for the rice with GST plus 30 for the soap, so the supplier
    // stands at -3790 until the delete takes the 1210 back.
    const QString id = awaitOrFail(
        DebitNoteSaver::save(AppGlobals::session(),
            note(ravi, { debitLine(rice, b1, "2", "500", 18), debitLine(soap, {}, "3", "10") })),
        "save")
                           .id;
    QCOMPARE(stock("items", soap), 4.0);
    // Read before the delete and kept, so that the second delete below works from a stale copy, as
    // a list that has not refreshed would.
    const Record stored = f->row("purchase_returns", id);
    awaitOrFail(DebitNoteSaver::deleteNote(stored), "delete");
    QCOMPARE(stock("batches", b1), 10.0);
    QCOMPARE(stock("items", rice), 10.0);
    QCOMPARE(stock("items", soap), 7.0);
    QCOMPARE(balance(ravi), Money::fromRupees(-5000));
    QVERIFY(f->rows("purchase_return_items").isEmpty());

    // A note already gone reverses nothing.
    const auto error = failureOf(DebitNoteSaver::deleteNote(stored));
    QVERIFY(error);
    QCOMPARE(error->message(), documents::debitNoteKind().deleteRefused);
    QCOMPARE(stock("batches", b1), 10.0);
    QCOMPARE(balance(ravi), Money::fromRupees(-5000));
}

void TestPurchaseDocuments::debitNoteLostCommitSavesOnce()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString rice = f->addItem("Rice", 10);
    const QString b1 = f->addBatch(rice, "B1", 10);
    // Wraps the fixture's own backend, so both attempts write to the same data that is checked
    // below. The 1 limits the loss to a single commit, which lets the repeated attempt succeed.
    auto losing = std::make_shared<LosingCommits>(f->spy, 1);
    backend::setBackend(losing);
    awaitOrFail(
        DebitNoteSaver::save(AppGlobals::session(), note(ravi, { debitLine(rice, b1, "2", "50") })), "save");
    // The backend is global to the process, so it is put back before the checks.
    backend::setBackend(f->spy);
    // One save, two attempts. The result must still be a single note: 10 - 2 = 8 in stock and 2 x
    // 50 = 100 on the supplier. A note applied by both attempts would show 6 and 200.
    QCOMPARE(losing->begun(), 2);
    QCOMPARE(f->rows("purchase_returns").size(), 1);
    QCOMPARE(stock("batches", b1), 8.0);
    QCOMPARE(balance(ravi), Money::fromRupees(100));
}

void TestPurchaseDocuments::billDeleteFromListAndDetail()
{
    // Both ways run in one fixture, so party and item names carry an L or D. With the same names,
    // the second round could pick up the item that the list's delete leaves behind.
    for (const PurchaseDeleteFrom from : { PurchaseDeleteFrom::List, PurchaseDeleteFrom::Detail }) {
        const bool detail = from == PurchaseDeleteFrom::Detail;
        const QString ravi = f->addCustomer(detail ? "Ravi D" : "Ravi L", -1000, "Supplier");
        const QString rice = f->addItem(detail ? "Rice D" : "Rice L", 5);
        const QString old = f->addBatch(rice, "OLD", 5);
        const QString name = detail ? QStringLiteral("Gauze D") : QStringLiteral("Gauze L");
        // 10 x 60 plus 4 x 100 is 1000, and a purchase lowers the supplier's balance, from -1000
        // to -2000. A debit note moves it the other way. The second row has no item id, so saving
        // the bill also creates that item.
        const QString id = awaitOrFail(
            PurchaseBillSaver::save(AppGlobals::session(),
                bill(ravi, { billRow(rice, "Rice", "10", "60"), billRow({}, name, "4", "100") })),
            "save")
                               .purchaseId;
        QCOMPARE(balance(ravi), Money::fromRupees(-2000));
        // Fetched before the delete because the item and batch ids are needed afterwards to look
        // for what the bill created.
        const Records made = f->rows("purchase_bill_items", "purchase_bill_id", id);
        QString gauze;
        for (const Record &line : made) {
            // One line belongs to the rice that already existed, so the other one names the item
            // created by the bill.
            if (line.value("item_id").toString() != rice)
                gauze = line.value("item_id").toString();
        }
        QVERIFY(!gauze.isEmpty());
        QCOMPARE(stock("items", rice), 15.0);

        awaitOrFail(deletePurchaseBill(f->row("purchase_bills", id), from), "delete");
        QCOMPARE(balance(ravi), Money::fromRupees(-1000));
        for (const Record &line : made)
            QVERIFY(!f->maybeRow("batches", line.value("batch_id").toString()));
        // The batch that was there before the bill is the one left, with its 5 untouched, and the
        // item's stock falls back from 15 to 5.
        QCOMPARE(f->rows("batches", "item_id", rice).size(), 1);
        QCOMPARE(stock("batches", old), 5.0);
        QCOMPARE(stock("items", rice), 5.0);
        // The item the bill brought, now unused: gone from the detail's delete only.
        QCOMPARE(bool(f->maybeRow("items", gauze)), !detail);
        QVERIFY(f->maybeRow("items", rice)); // still has a batch
    }
}

void TestPurchaseDocuments::billDeleteRefusedChangesNothing()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString anil = f->addCustomer("Anil", 0);
    const QString rice = f->addItem("Rice", 0);
    const QString id = awaitOrFail(
        PurchaseBillSaver::save(AppGlobals::session(), bill(ravi, { billRow(rice, "Rice", "10", "100") })),
        "save")
                           .purchaseId;
    const QString batch
        = f->rows("purchase_bill_items", "purchase_bill_id", id).first().value("batch_id").toString();
    // A sale already took 3 from the bill's batch.
    const QString sale = f->insert("sale_bills",
        Record { { "company_id", f->company }, { "party_id", anil }, { "bill_number", "INV-1" },
            { "total_amount", 0 } });
    f->insert("sale_bill_items",
        Record { { "sale_bill_id", sale }, { "item_id", rice }, { "batch_id", batch }, { "quantity", 3 } });
    f->update("batches", batch, Record { { "batch_stock", 7 } });
    f->update("items", rice, Record { { "current_stock", 7 } });

    const auto before = f->rows("purchase_bill_items").size();
    const auto error
        = failureOf(deletePurchaseBill(f->row("purchase_bills", id), PurchaseDeleteFrom::Detail));
    QVERIFY(error);
    // 23503 is PostgreSQL's code for a foreign key violation: the sale's line still refers to the
    // batch that the delete would remove. The error reaches the caller with its code intact, and
    // the text shown to the user is made from it in a separate step.
    QCOMPARE(error->code(), QStringLiteral("23503"));
    QCOMPARE(deleteFailureText(deletePurchaseBill(f->row("purchase_bills", id), PurchaseDeleteFrom::List)),
        documents::batchInUseMessage());
    // Two refused deletes have run by now, one of each kind. The bill, its lines, the stock and
    // the supplier's -1000 must all be as before, so a refusal late in the delete has to undo the
    // steps already taken.
    QVERIFY(f->maybeRow("purchase_bills", id));
    QCOMPARE(f->rows("purchase_bill_items").size(), before);
    QCOMPARE(stock("batches", batch), 7.0);
    QCOMPARE(stock("items", rice), 7.0);
    QCOMPARE(balance(ravi), Money::fromRupees(-1000));

    // A bill deleted elsewhere meanwhile reverses nothing.
    const Record gone = f->row("purchase_bills", id);
    // Removing the sale's line releases the batch, and with no reference left the same delete goes
    // through.
    awaitOrFail(f->real->from("sale_bill_items").remove().eq("sale_bill_id", sale).execute(), "clear sale");
    awaitOrFail(deletePurchaseBill(gone, PurchaseDeleteFrom::List), "delete");
    QCOMPARE(balance(ravi), Money());
    // The kept row no longer exists, so this delete is refused with a text of its own. Reversing
    // the bill a second time would move the supplier from 0 to 1000, which the last check rules
    // out.
    QCOMPARE(deleteFailureText(deletePurchaseBill(gone, PurchaseDeleteFrom::List)),
        QStringLiteral("Exception: Could not delete purchase. It may be protected or already deleted."));
    // Any other failure reads as the error itself, even one with the same words.
    const backend::BackendError lookalike(documents::purchaseBillKind().deleteRefused);
    QCOMPARE(purchaseDeleteFailureText(lookalike), errorText(lookalike));
    QCOMPARE(balance(ravi), Money());
}

void TestPurchaseDocuments::purchaseListWindowAndSummary()
{
    const QString ravi = f->addCustomer("Ravi Traders", 0, "Supplier");
    const QString sita = f->addCustomer("Sita", 0, "Supplier");
    const QDate today = QDate::currentDate();
    // A bill dated at 9:00 on the month's last day must still be inside the month. An upper bound
    // at the start of that day would drop it, and that mistake would show in the count and the
    // total.
    const QDate lastDay = periodRange(QStringLiteral("This Month"), today)->end;
    awaitOrFail(PurchaseBillSaver::save(
                    AppGlobals::session(), bill(ravi, { billRow({}, "Rice", "1", "100") }, "PB-1", lastDay)),
        "last day");
    awaitOrFail(PurchaseBillSaver::save(
                    AppGlobals::session(), bill(sita, { billRow({}, "Dal", "1", "50.5") }, "PB-2", today)),
        "today");
    // Thirteen months back is outside the current month on whatever day the test runs, so this
    // bill can appear under "All Time" alone.
    awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(),
                    bill(sita, { billRow({}, "Oil", "1", "7") }, "PB-3", today.addMonths(-13))),
        "old");

    struct Case
    {
        QString period;
        QString search;
        qint64 count;
        Money total;
        QString countText;
    };
    // The month holds 100 + 50.50 = 150.50, and the old bill of 7 brings all time to 157.50. The
    // searches show that upper and lower case are treated alike and that both the supplier's name
    // and the bill number are looked at. A search without a match must give zero figures and not
    // fail.
    const QList<Case> cases {
        { "This Month", "", 2, Money::fromPaise(15050), "2 bills" },
        { "This Month", "RAVI", 1, Money::fromRupees(100), "1 bill" },
        { "This Month", "pb-2", 1, Money::fromPaise(5050), "1 bill" },
        { "All Time", "", 3, Money::fromPaise(15750), "3 bills" },
        { "All Time", "nobody", 0, Money(), "0 bills" },
    };
    for (const Case &c : cases) {
        const documents::ListFilter filter
            = awaitOrFail(documents::periodFilter(f->company, c.period, today, c.search), "filter");
        const documents::ListSummary summary
            = awaitOrFail(documents::fetchListSummary(purchaseListSource(), filter),
                "summary " + c.period + "/" + c.search);
        QCOMPARE(summary.count, c.count);
        QCOMPARE(summary.total, c.total);
        QCOMPARE(billCountText(summary.count), c.countText);
        const Records page
            = awaitOrFail(documents::fetchListPage(purchaseListSource(), filter, std::nullopt, 1), "page");
        // With a page size of 1, two or three matching bills still give one row, while the summary
        // above counted them all. The totals therefore cannot come from adding up the rows that
        // were loaded.
        QCOMPARE(page.size(), qMin<qint64>(1, c.count)); // a window, not the whole period
    }
    // Newest bill date first.
    const documents::ListFilter all
        = awaitOrFail(documents::periodFilter(f->company, "All Time", today, {}), "filter");
    // The limit of 10 is above the three bills stored, so the last row really is the oldest one.
    const Records rows
        = awaitOrFail(documents::fetchListPage(purchaseListSource(), all, std::nullopt, 10), "page");
    QCOMPARE(rows.last().value("bill_number").toString(), QStringLiteral("PB-3"));
    QCOMPARE(purchaseSupplierName(rows.first()).isEmpty(), false);
    // A row without party details falls back to the walk-in name, and the next check does the same
    // for a missing number with "N/A". The list can thus draw incomplete records.
    QCOMPARE(purchaseSupplierName(Record {}), QStringLiteral("Walk-in Supplier"));
    QCOMPARE(
        purchaseBillLine(Record { { "bill_date", "2026-03-05" } }), QStringLiteral("Bill: N/A • 2026-03-05"));
}

void TestPurchaseDocuments::purchasePrintAddsUp()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    // 3 x 33.333 is 99.999, which is not a whole number of paise, so rounding in different places
    // would show up as a difference of a paisa. Together with a line rate, a bill rate and a
    // discount, this exercises each part of the printed sum.
    PurchaseBillDraft d = bill(ravi, { billRow({}, "Rice", "3", "33.333"), billRow({}, "Dal", "1.5", "20") });
    d.rows[0].gstRate = Decimal::fromInt(5);
    d.discount = Money::fromRupees(10);
    d.billTaxPercent = Decimal::fromInt(18);
    const QString id = awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(), d), "save").purchaseId;
    const std::optional<PurchaseDetailBill> stored = awaitOrFail(fetchStoredPurchaseBill(id), "read");
    QVERIFY(stored);
    const PurchaseDetailLines lines = awaitOrFail(fetchPurchaseDetailLines(id), "lines");
    QCOMPARE(lines.size(), 2);
    QStringList names { lines[0].itemName, lines[1].itemName };
    // Sorted because the order in which the lines come back is not part of what is checked.
    names.sort();
    QCOMPARE(names, (QStringList { "Dal", "Rice" }));
    QCOMPARE(lines.first().sku, QStringLiteral("-"));
    const pdf::PurchaseBillPdfRequest request = purchaseDetailPdf(*stored, lines, QStringLiteral("General"));
    QCOMPARE(request.subtotal, lines[0].line.totalPrice + lines[1].line.totalPrice);
    // The printed figures must add up for the reader, so the tax has to cover both the line's 5%
    // and the bill's 18%.
    QCOMPARE(request.subtotal - request.discount + request.tax, request.totalDue);
    QCOMPARE(request.titleText, QStringLiteral("PURCHASE BILL #PUR-1"));
    QCOMPARE(request.dateText, QStringLiteral("15/03/2026"));
    QCOMPARE(request.headers.at(1), QStringLiteral("HSN/SAC"));
    // The same stored bill gives another second column heading when the business category is
    // Clothing, so the category is taken from the argument and not from the bill.
    QCOMPARE(
        purchaseDetailPdf(*stored, lines, QStringLiteral("Clothing")).headers.at(1), QStringLiteral("SKU"));

    // A name of 10 MB is refused by its length, not by the name lookup's pattern.
    const int before = int(f->rows("purchase_bills").size());
    // The name is 10,485,760 characters long. The length check has to run before the existing item
    // is searched for by name, because otherwise the search would fail first, with an error that
    // mentions LIKE.
    const std::optional<backend::BackendError> refused
        = test::failureOf(PurchaseBillSaver::save(AppGlobals::session(),
            bill(ravi, { billRow({}, QString(10 * 1024 * 1024, QLatin1Char('x')), "1", "5") })));
    QVERIFY(refused);
    QVERIFY2(!refused->toString().contains("LIKE") && refused->toString().contains("too long"),
        qPrintable(refused->toString().left(200)));
    // A refusal must also leave no half-saved bill behind.
    QCOMPARE(int(f->rows("purchase_bills").size()), before);

    // The detail screen shows the same discount and tax between its lines and the total.
    PurchaseDetailScreen screen(*stored);
    // The screen begins reading on its own. The spy is attached before the event loop runs again,
    // so the signal is not missed.
    QSignalSpy fetched(&screen, &PurchaseDetailScreen::itemsFetched);
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    auto *figures = screen.findChild<QLabel *>(QStringLiteral("detailFigures"));
    QVERIFY(figures);
    QCOMPARE(figures->text(),
        QStringLiteral("Subtotal: %1    Discount: -%2    Tax: %3    Total: %4")
            .arg(fmt::rupees2(request.subtotal), fmt::rupees2(request.discount), fmt::rupees2(request.tax),
                fmt::rupees2(request.totalDue)));
}

void TestPurchaseDocuments::detailOfABillWithoutSupplierOrUsableFigures()
{
    // Inserted directly with no party, as the saver is not what is under test. The fallback name
    // and the unset party id come from reading such a row.
    const QString id = f->insert("purchase_bills",
        Record { { "company_id", f->company }, { "bill_number", "PB-7" }, { "bill_date", "2026-03-05" },
            { "total_amount", 118 }, { "tax_amount", 18 } });
    const std::optional<PurchaseDetailBill> stored = awaitOrFail(fetchStoredPurchaseBill(id), "read");
    QVERIFY(stored);
    QCOMPARE(stored->partyName, QStringLiteral("Walk-in Supplier"));
    QVERIFY(!stored->bill.partyId);
    QCOMPARE(stored->bill.totalAmount, Money::fromRupees(118));
    QVERIFY(!stored->damagedFigure);
    // The unset party id becomes an empty string in the PDF request, which has no optional there.
    QCOMPARE(purchaseDetailPdf(*stored, {}, QStringLiteral("General")).partyId, QString());

    // A damaged tax keeps the header whole; the figures and the PDF refuse.
    Record damaged = f->row("purchase_bills", id);
    // Changes the copy in memory and not the stored bill, putting a word where the tax amount
    // should be.
    damaged.insert("tax_amount", "twelve");
    const PurchaseDetailBill shown = PurchaseDetailBill::fromRecord(damaged);
    // Reading the record notes the damage instead of throwing, so the total of 118 and the other
    // header values can still be shown. The refusal comes later, where the figures would be
    // printed.
    QVERIFY(shown.damagedFigure);
    QCOMPARE(shown.bill.totalAmount, Money::fromRupees(118));
    QVERIFY_THROWS_EXCEPTION(
        records::RecordValueError, purchaseDetailPdf(shown, {}, QStringLiteral("General")));
    PurchaseDetailScreen screen(shown);
    QSignalSpy fetched(&screen, &PurchaseDetailScreen::itemsFetched);
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(
        screen.findChild<ElidedLabel *>("detailSupplier")->fullText(), QStringLiteral("Walk-in Supplier"));
    QCOMPARE(screen.findChild<QLabel *>("detailTotal")->text(), QStringLiteral("₹118.00"));
    QCOMPARE(screen.findChild<QLabel *>("detailDate")->text(), QStringLiteral("Date: 2026-03-05"));
    // The line of figures stays empty, since a sum with an unreadable tax would mislead, while
    // supplier, total and date above are shown as usual.
    QVERIFY(screen.findChild<QLabel *>("detailFigures")->text().isEmpty());
}

void TestPurchaseDocuments::debitNoteListMonthsAndSummary()
{
    const QString ravi = f->addCustomer("Ravi Traders", 0, "Supplier");
    auto addNote = [&](const QString &number, const QJsonValue &date, double total) {
        f->insert("purchase_returns",
            Record { { "company_id", f->company }, { "party_id", ravi }, { "return_number", number },
                { "return_date", date }, { "total_amount", total } });
    };
    // DR-1 lies in the last second of March 2024 and DR-2 at the very start of March 2026. The
    // month filter must keep both edges and take the month from every year.
    addNote("DR-1", "2024-03-31T23:59:59.000", 100);
    addNote("DR-2", "2026-03-01T00:00:00.000", 50.25);
    addNote("DR-3", "2026-04-02T10:00:00.000", 7);
    addNote("DR-4", QJsonValue(), 3); // undated

    struct Case
    {
        QString search;
        std::optional<int> month;
        QStringList numbers; // newest first
        Money total;
    };
    // All four add up to 100 + 50.25 + 7 + 3 = 160.25. The undated note is part of that and sorts
    // after the dated ones, but it belongs to no month, so March gives 150.25 and December gives
    // nothing.
    const QList<Case> cases {
        { "", std::nullopt, { "DR-3", "DR-2", "DR-1", "DR-4" }, Money::fromPaise(16025) },
        { "", 3, { "DR-2", "DR-1" }, Money::fromPaise(15025) },
        { "", 12, {}, Money() },
        { "ravi", 4, { "DR-3" }, Money::fromRupees(7) },
        { "dr-4", std::nullopt, { "DR-4" }, Money::fromRupees(3) },
    };
    for (const Case &c : cases) {
        const documents::ListFilter filter
            = awaitOrFail(documents::monthFilter(f->company, c.search, c.month), "filter");
        QStringList numbers;
        for (const Record &row :
            awaitOrFail(documents::fetchListPage(debitNotesSource(), filter, std::nullopt, 10), "page"))
            numbers << row.value("return_number").toString();
        QCOMPARE(numbers, c.numbers);
        const documents::ListSummary summary
            = awaitOrFail(documents::fetchListSummary(debitNotesSource(), filter), "summary");
        // The summary is worked out apart from the page, so its count is checked against the rows
        // that the same filter returned.
        QCOMPARE(summary.count, qint64(c.numbers.size()));
        QCOMPARE(summary.total, c.total);
    }
    QCOMPARE(debitNoteCountText(2), QStringLiteral("2 debit note(s)"));
    // The position in the list of choices matches the month's number, which lets a chosen index be
    // used directly as the month to filter by.
    QCOMPARE(monthChoiceNames().at(3), QStringLiteral("Mar"));
}

void TestPurchaseDocuments::debitNoteReprintShowsItsTax()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString rice = f->addItem("Rice", 10);
    const QString b1 = f->addBatch(rice, "B1", 10);
    DebitNoteDraft d = note(ravi, { debitLine(rice, b1, "2", "500", 18) }, {}, "DR-123456");
    // With a discount and a GST rate, none of the figures is zero, so leaving either one out of
    // the reprint breaks the sum checked below.
    d.discount = Money::fromRupees(100);
    const QString id = awaitOrFail(DebitNoteSaver::save(AppGlobals::session(), d), "save").id;
    // The supplier's name is not a column of the note itself, so it is fetched along with the row.
    // The draft carried "Supplier" while the reprint must say "Ravi".
    const Record stored
        = f->rows(f->real->from("purchase_returns").select("*, parties(party_name)").eq("id", id)).first();
    const Records lines = awaitOrFail(documents::fetchReturnedLines(documents::debitNoteKind(), id), "lines");
    const pdf::InvoicePdfRequest reprint = debitNoteReprintPdf(stored, lines);
    QCOMPARE(reprint.tax, d.totals().totalCalculatedTax);
    // Guards the comparison above it, which two zero taxes would also satisfy.
    QVERIFY(!reprint.tax.isZero());
    QCOMPARE(reprint.subtotal - reprint.discount + reprint.tax, reprint.totalDue);
    QCOMPARE(reprint.titleText, QStringLiteral("DEBIT NOTE #DR-123456"));
    QCOMPARE(reprint.documentTitleOverride, std::optional<QString>(QStringLiteral("DEBIT NOTE")));
    QVERIFY(!reprint.amountToPay);
    QCOMPARE(reprint.dateText, QStringLiteral("09/03/2026"));
    QCOMPARE(reprint.partyName, QStringLiteral("Ravi"));
    // The editor's copy prints the same figures.
    const pdf::InvoicePdfRequest fresh = debitNoteEditorPdf(d);
    QCOMPARE(fresh.tax, reprint.tax);
    QCOMPARE(fresh.totalDue, reprint.totalDue);
    QVERIFY(!fresh.amountToPay);
}

// The screens over the same reads: the list's summary, the debit-note
// list's month chip, the editor's proposed number and its refusal.
void TestPurchaseDocuments::debitNoteOptionsOfferWhatTheStaffMay()
{
    // A staff member who may delete purchases but not edit them: a row's
    // options offer print and delete, and each runs on the note tapped.
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString rice = f->addItem("Rice", 10);
    const QString b1 = f->addBatch(rice, "B1", 10);
    const QString id = awaitOrFail(DebitNoteSaver::save(AppGlobals::session(),
                                       note(ravi, { debitLine(rice, b1, "2", "500", 0) }, {}, "DR-7")),
        "save")
                           .id;
    // Set after the note is saved, so the limited rights apply to the list and its options and not
    // to preparing the data.
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    AppGlobals::activeStaffPermissions
        = QJsonObject { { "purchases", QJsonObject { { "view", true }, { "delete", true } } } };
    QWidget window;
    window.resize(1280, 720);
    auto *navigator = new Navigator(&window);
    navigator->pushAndRemoveAll(new QWidget);
    window.show();
    auto *list = new PurchaseReturnsListScreen;
    QSignalSpy fetched(list, &PurchaseReturnsListScreen::fetched);
    navigator->push(list);
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    auto *view = list->findChild<QListView *>("debitNoteList");
    // Item views receive their mouse events on the viewport, so the click goes there, at the
    // middle of row 0. One note is stored, so that row is DR-7.
    auto tapRow = [&] {
        QTest::mouseClick(
            view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    };
    // Looks in the topmost overlay and gives null while none is open or the button is not there
    // yet. That makes it fit for polling, and it finds the confirmation's button once that dialog
    // lies over the options.
    auto topButton = [&](const char *name) {
        const QList<QWidget *> overlays = navigator->openOverlays();
        return overlays.isEmpty() ? nullptr : overlays.last()->findChild<QPushButton *>(name);
    };

    tapRow();
    QTRY_VERIFY_WITH_TIMEOUT(topButton("deleteNoteButton"), test::kWorkDeadlineMs);
    // Checked after the delete button has appeared. Before that, the edit button would be missing
    // simply because the options were not open yet.
    QVERIFY(!topButton("editNoteButton"));
    const qsizetype printed = m_share->documents().size();
    topButton("printNoteButton")->click();
    // Printing goes on after the click returns, so the recorder is polled until it holds exactly
    // one document more.
    QTRY_COMPARE_WITH_TIMEOUT(m_share->documents().size(), printed + 1, test::kWorkDeadlineMs);
    QVERIFY(pdfreader::text(m_share->documents().last().bytes).contains("DR-7"));

    tapRow();
    QTRY_VERIFY_WITH_TIMEOUT(topButton("deleteNoteButton"), test::kWorkDeadlineMs);
    topButton("deleteNoteButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(topButton("confirmActionButton"), test::kWorkDeadlineMs);
    topButton("confirmActionButton")->click();
    // The spy's wait needs a new signal, so the first load does not satisfy it: the list must read
    // again after the confirmed delete.
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QVERIFY(f->rows("purchase_returns", "id", id).isEmpty());
    // The 2 that were returned are back in the batch, so the button runs the full delete with its
    // reversal and does not just remove the row.
    QCOMPARE(stock("batches", b1), 10.0);
    // These values are static and outlive the fixture. Left set, they would restrict the tests
    // that run afterwards.
    AppGlobals::clearStaff();
    // Lets work still under way on the backend finish before the window and the fixture are taken
    // down.
    finishBackendWork(*f->real);
}

void TestPurchaseDocuments::screensShowWhatIsStored()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QDate today = QDate::currentDate();
    awaitOrFail(PurchaseBillSaver::save(
                    AppGlobals::session(), bill(ravi, { billRow({}, "Rice", "1", "100") }, "PB-1", today)),
        "save");
    {
        // The list lives in its own block and is gone before the debit notes are inserted.
        PurchaseListScreen list;
        QSignalSpy fetched(&list, &PurchaseListScreen::fetched);
        QVERIFY(fetched.wait(test::kWorkDeadlineMs));
        QCOMPARE(list.filteredCount(), qint64(1));
        QCOMPARE(list.findChild<QLabel *>("purchaseCountLabel")->text(), QStringLiteral("1 bill"));
        QCOMPARE(list.shownRows().size(), 1);
        QVERIFY(list.hasRealtimeChannel());
    }
    f->insert("purchase_returns",
        Record { { "company_id", f->company }, { "party_id", ravi }, { "return_number", "DR-12" },
            { "return_date", "2025-03-02T10:00:00.000" }, { "total_amount", 40 } });
    // Has no date and no supplier. It counts among all the notes but drops out once a month is
    // chosen, and its low number, inserted last, matters for the proposal further down.
    f->insert("purchase_returns",
        Record { { "company_id", f->company }, { "return_number", "DR-3" }, { "total_amount", 5 } });
    {
        PurchaseReturnsListScreen notes;
        QSignalSpy fetched(&notes, &PurchaseReturnsListScreen::fetched);
        QVERIFY(fetched.wait(test::kWorkDeadlineMs));
        QCOMPARE(notes.filteredCount(), qint64(2));
        notes.chooseMonth(3);
        QVERIFY(fetched.wait(test::kWorkDeadlineMs));
        QCOMPARE(notes.filteredCount(), qint64(1));
        QCOMPARE(notes.findChild<QLabel *>("debitCountLabel")->text(), QStringLiteral("1 debit note(s)"));
        QCOMPARE(notes.filteredTotal(), Money::fromRupees(40));
    }
    {
        AddPurchaseReturnScreen editor;
        QSignalSpy loaded(&editor, &AddPurchaseReturnScreen::loaded);
        QVERIFY(loaded.wait(test::kWorkDeadlineMs));
        // One above DR-12, although DR-3 was inserted later and would sort after it as text. The
        // proposal must therefore compare the numeric part.
        QCOMPARE(editor.findChild<QLineEdit *>("returnNumberField")->text(), QStringLiteral("DR-13"));
        // The save actions stand in both places, once each.
        QCOMPARE(editor.findChildren<QToolButton *>("barPrintButton").size(), 1);
        QCOMPARE(
            editor.findChild<QToolButton *>("barPrintButton")->toolTip(), QStringLiteral("Save & Print"));
        QCOMPARE(editor.findChildren<QPushButton *>("barSaveButton").size(), 1);
        QCOMPARE(editor.findChild<QPushButton *>("barSaveButton")->text(), QStringLiteral("SAVE"));
        QCOMPARE(editor.findChildren<QPushButton *>("saveButton").size(), 1);
        QCOMPARE(editor.findChild<QPushButton *>("saveButton")->text(), QStringLiteral("SAVE"));
        QCOMPARE(editor.findChildren<QPushButton *>("savePrintButton").size(), 1);
        // Qt takes a single ampersand in a button's text as a shortcut mark, so it is doubled to
        // be shown. A tooltip has no such rule, hence the plain "&" checked on the title bar's
        // button.
        QCOMPARE(editor.findChild<QPushButton *>("savePrintButton")->text(), QStringLiteral("SAVE && PRINT"));
        auto *suppliers = editor.findChild<QComboBox *>("supplierDropdown");
        QCOMPARE(suppliers->itemText(0), QStringLiteral("Ravi"));
        // Emitted by hand because Qt sends activated for a choice made by the user and not when
        // the index is set from code.
        Q_EMIT suppliers->activated(0);
        QCOMPARE(editor.draft().supplier->id, ravi);
        // 2 x 50 less 10 is 90 taxable; 5% of it is 4.50. The rows shown
        // before the discount go with the next turn of the event loop.
        editor.appendLine(debitLine(QStringLiteral("item-1"), {}, "2", "50", 5));
        auto *discount = editor.findChild<QLineEdit *>("discountField");
        discount->setText(QStringLiteral("10"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.findChild<QLabel *>("calc:Item-Level GST")->text(),
            QStringLiteral("₹4.50"), test::kWorkDeadlineMs);
        QCOMPARE(editor.findChild<QLabel *>("calc:Discount")->text(), QStringLiteral("-₹10.00"));
        // 100 - 10 + 4.50 = 94.50, shown both in the calculation and in the bar at the bottom,
        // which must stay in step.
        QCOMPARE(editor.findChild<QLabel *>("grandTotalAmount")->text(), QStringLiteral("₹94.50"));
        QCOMPARE(editor.findChild<QLabel *>("bottomGrandTotal")->text(), QStringLiteral("₹94.50"));
        // The last line gone, the figures hide and the discount stays.
        editor.removeLine(0);
        // The editor is never shown here, so isVisible() would be false in any case. isVisibleTo()
        // asks whether the field would appear along with the editor.
        QVERIFY(!discount->isVisibleTo(&editor));
        QCOMPARE(editor.draft().discount, Money::fromRupees(10));
    }
}

void TestPurchaseDocuments::debitNoteSavesFromTheTitleBarAndTheBottom_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("prints");
    QTest::newRow("title bar print") << "barPrintButton" << true;
    QTest::newRow("title bar SAVE") << "barSaveButton" << false;
    QTest::newRow("bottom SAVE & PRINT") << "savePrintButton" << true;
    QTest::newRow("bottom SAVE") << "saveButton" << false;
}

// Each of the four actions runs its save; one busy state hides all four
// behind the two rings while it runs.
void TestPurchaseDocuments::debitNoteSavesFromTheTitleBarAndTheBottom()
{
    QFETCH(QString, button);
    QFETCH(bool, prints);
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString soap = f->addItem("Soap", 10);
    const QString b1 = f->addBatch(soap, "B1", 10);
    AddPurchaseReturnScreen editor;
    QSignalSpy loaded(&editor, &AddPurchaseReturnScreen::loaded);
    QVERIFY(loaded.wait(test::kWorkDeadlineMs));
    Q_EMIT editor.findChild<QComboBox *>("supplierDropdown")->activated(0);
    editor.appendLine(debitLine(soap, b1, "2", "10"));
    const QList<QWidget *> actions { editor.findChild<QToolButton *>("barPrintButton"),
        editor.findChild<QPushButton *>("barSaveButton"), editor.findChild<QPushButton *>("saveButton"),
        editor.findChild<QPushButton *>("savePrintButton") };
    const QList<QWidget *> rings { editor.findChild<QWidget *>("barBusyRing"),
        editor.findChild<QWidget *>("saveBusyRing") };
    // Establishes the idle state first: without it, the checks after the click could pass on
    // widgets that were hidden all along.
    for (QWidget *action : actions)
        QVERIFY(action->isVisibleTo(&editor));
    for (QWidget *ring : rings)
        QVERIFY(!ring->isVisibleTo(&editor));

    const qsizetype before = m_share->documents().size();
    // The title bar mixes a tool button with a push button, so the lookup uses their common base
    // class and one test body serves all four rows.
    editor.findChild<QAbstractButton *>(button)->click();
    // Checked directly after click() returns, before the event loop turns. The busy state must be
    // set within the click itself, or a second click could start another save.
    QVERIFY(editor.busy());
    for (QWidget *action : actions)
        QVERIFY(!action->isVisibleTo(&editor));
    for (QWidget *ring : rings)
        QVERIFY(ring->isVisibleTo(&editor));
    // 10 - 2 = 8 shows that the note was really saved. Waiting for the busy state to end comes
    // next, as the printing buttons still have work to do after saving.
    QTRY_COMPARE_WITH_TIMEOUT(f->number("batches", b1, "batch_stock"), 8.0, test::kWorkDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.busy(), test::kWorkDeadlineMs);
    // A printing button adds one document and a plain save adds none. Taking the count before the
    // click keeps documents from earlier rows out of it.
    QTRY_COMPARE_WITH_TIMEOUT(m_share->documents().size(), before + (prints ? 1 : 0), test::kWorkDeadlineMs);
    if (prints)
        QVERIFY(pdfreader::text(m_share->documents().last().bytes).contains("DEBIT NOTE"));
    finishBackendWork(*f->real);
}

// Read back with pdftotext: the bill's SUBTOTAL - DISCOUNT + TAX is its
// TOTAL DUE, and the debit note's reprint shows its stored tax.
void TestPurchaseDocuments::printedDocumentsAddUp()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    PurchaseBillDraft d = bill(ravi, { billRow({}, "Rice", "3", "33.333"), billRow({}, "Dal", "1.5", "20") });
    d.rows[0].gstRate = Decimal::fromInt(5);
    d.discount = Money::fromRupees(10);
    d.billTaxPercent = Decimal::fromInt(18);
    const QString id = awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(), d), "save").purchaseId;
    const pdf::PurchaseBillPdfRequest request
        = purchaseDetailPdf(*awaitOrFail(fetchStoredPurchaseBill(id), "read"),
            awaitOrFail(fetchPurchaseDetailLines(id), "lines"), "General");
    const qsizetype before = m_share->documents().size();
    await(pdf::PdfGenerator::generateAndSharePurchaseBillPdf(nullptr, request));
    QCOMPARE(m_share->documents().size(), before + 1);
    const QString billText = pdfreader::squeezed(pdfreader::text(m_share->documents().last().bytes));
    const Money subtotal = printedFigure(billText, "SUBTOTAL");
    const Money discount = printedFigure(billText, "DISCOUNT");
    const Money due = printedFigure(billText, "TOTAL DUE");
    // Catches the -1 paisa that printedFigure gives for a label it did not find, and puts the
    // whole text in the message, before the figures are used in sums.
    QVERIFY2(subtotal >= Money() && discount >= Money() && due >= Money(), qPrintable(billText));
    QCOMPARE(subtotal, request.subtotal);
    // The tax is worked out from the three other printed figures, so the paper itself has to add
    // up and not only the request behind it. The next check looks for the tax as printed.
    QCOMPARE(due - subtotal + discount, request.tax);
    QVERIFY(billText.contains(fmt::rupees2(request.tax)));

    const QString rice = f->addItem("Soap", 10);
    const QString b1 = f->addBatch(rice, "B1", 10);
    DebitNoteDraft n = note(ravi, { debitLine(rice, b1, "2", "500", 18) }, {}, "DR-123456");
    const QString noteId = awaitOrFail(DebitNoteSaver::save(AppGlobals::session(), n), "note").id;
    const Record stored
        = f->rows(f->real->from("purchase_returns").select("*, parties(party_name)").eq("id", noteId))
              .first();
    await(pdf::PdfGenerator::generateAndShareInvoicePdf(nullptr,
        debitNoteReprintPdf(stored,
            awaitOrFail(documents::fetchReturnedLines(documents::debitNoteKind(), noteId), "lines"))));
    const auto &shared = m_share->documents().last();
    // The name follows the title "DEBIT NOTE #DR-123456" with spaces, the hash sign and the hyphen
    // turned into underscores, which explains the two in a row before DR.
    QVERIFY2(shared.fileName.startsWith("DEBIT_NOTE__DR_123456_"), qPrintable(shared.fileName));
    const QString noteText = pdfreader::squeezed(pdfreader::text(shared.bytes));
    QVERIFY(noteText.contains("DEBIT NOTE"));
    QVERIFY2(
        noteText.contains(fmt::rupees2(Money::fromRupees(180))), qPrintable(noteText)); // its 18% on 1000
}

// Returning 8 from a batch holding 6 is told with the figure before the
// save, which then keeps the batch below zero.
void TestPurchaseDocuments::debitNoteBeyondItsBatchIsToldFirst()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString amoxy = f->addItem("Amoxy", 0);
    const QString b1 = f->addBatch(amoxy, "AMX-2612", 6);
    const DebitNoteDraft n = note(ravi, { debitLine(amoxy, b1, "8", "10") });
    // The figure is 6 - 8 for the batch on the line. Item name and batch number are those of the
    // stored records, since the draft's line says "Item" and "B". Asking for the warning does not
    // block the save that follows.
    QCOMPARE(awaitOrFail(DebitNoteSaver::stockWarning(n), "check"),
        QStringLiteral("Warning: Returning more than available stock. Amoxy (AMX-2612): -2 left"));
    awaitOrFail(DebitNoteSaver::save(AppGlobals::session(), n), "save");
    QCOMPARE(f->number("batches", b1, "batch_stock"), -2.0);
    // Starts from the -2 already stored, so half a unit more gives -2.5. A batch below zero is
    // still reported with its fraction, and this second note is only asked about and not saved.
    QCOMPARE(awaitOrFail(
                 DebitNoteSaver::stockWarning(note(ravi, { debitLine(amoxy, b1, "0.5", "10") }, {}, "DR-2")),
                 "again"),
        QStringLiteral("Warning: Returning more than available stock. Amoxy (AMX-2612): -2.5 left"));
}

// Makes the application object and runs the private slots as tests. The class is declared in a
// .cpp, so its generated moc code has to be included after it.
QTEST_MAIN(TestPurchaseDocuments)
#include "test_purchase_documents.moc"
