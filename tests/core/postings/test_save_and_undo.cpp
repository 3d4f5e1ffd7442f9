// Whole documents through the real saves and deletes: a long seeded run
// undone to the last figure, and a failure at each step of each save and
// delete, which must leave the database as it was and may then run again.
#include "core/documents/document_delete.h"
#include "core/documents/purchase_kinds.h"
#include "core/expenses/expense_writes.h"
#include "core/funds/fund_entry_removal.h"
#include "core/funds/funds_service.h"
#include "core/payments/payment_save.h"
#include "core/payments/payment_writes.h"
#include "features/finance/fund_entry_form.h"
#include "features/inventory/add_item_save.h"
#include "features/parties/ledger_payment_save.h"
#include "features/purchases/common/purchase_bill_delete.h"
#include "features/purchases/purchase_bill_saver.h"
#include "features/purchases/returns/debit_note_saver.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "features/sales/returns/sales_return_deleter.h"
#include "features/sales/returns/sales_return_saver.h"
#include "postings_env.h"
#include "support/owner_session.h"

#include "core/funds/funds_mirror.h"
#include "core/preferences.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::test;
using backend::Record;

namespace {

// The failure test compares the caught message with this text, to tell its own failure from a real
// one.
const QString kInjected = QStringLiteral("injected failure");

// Ids of the customers and items that exist before a seeded run starts, with the items split by
// whether their stock is held in batches. Ids made during the run are not added here.
struct Shop
{
    QStringList customers;
    QStringList batchedItems;
    QMap<QString, QStringList> batchesOf;
    QStringList looseItems; // no batches
    QStringList allItems() const { return batchedItems + looseItems; }
};

// Fills an empty fixture with customers in credit, in debit and at zero, two items with batches
// and three without.
Shop openShop(SalesFixture &f)
{
    Shop shop;
    for (double balance : { 500.0, 0.0, 1234.56, -200.75 })
        shop.customers << f.addCustomer(QStringLiteral("Customer %1").arg(shop.customers.size()), balance);
    const QList<QList<double>> batchStocks { { 10, 0, 7.5 }, { 100.25, 3 } };
    for (const QList<double> &stocks : batchStocks) {
        // An item's stock is set to the sum of its batches, 10 + 0 + 7.5 = 17.5 for the first,
        // because verifyBatchSums expects the two to agree from the start.
        double sum = 0;
        for (double stock : stocks)
            sum += stock;
        const QString item = f.addItem(QStringLiteral("Batched %1").arg(shop.batchedItems.size()), sum);
        shop.batchedItems << item;
        // The size is read before the new id is appended, so an item's batches are named B0, B1,
        // B2.
        for (double stock : stocks)
            shop.batchesOf[item] << f.addBatch(
                item, QStringLiteral("B%1").arg(shop.batchesOf[item].size()), stock);
    }
    for (double stock : { 496.0, 99.0, 12.25 })
        shop.looseItems << f.addItem(QStringLiteral("Loose %1").arg(shop.looseItems.size()), stock);
    return shop;
}

// Quantities in eighths or thousandths, prices with three decimals.
class RandomDocuments
{
public:
    RandomDocuments(const Shop &shop, quint32 seed)
        : m_shop(shop)
        , m_rng(seed)
    {
    }

    // Gives 0 to n - 1. Results are used as list indexes, so callers make sure the list is not
    // empty first. Each call moves the generator on, and adding or dropping one changes everything
    // drawn after it for the same seed.
    int below(int n) { return int(m_rng.bounded(n)); }
    QString customer() { return m_shop.customers[below(m_shop.customers.size())]; }

    // An item and one of its batches (none for a loose item, sometimes none
    // for a batched one).
    std::pair<QString, QString> itemAndBatch()
    {
        const QStringList items = m_shop.allItems();
        const QString item = items[below(items.size())];
        // A loose item has no entry in the map and gets an empty list here.
        const QStringList batches = m_shop.batchesOf.value(item);
        // The second draw happens only for a batched item; one time in ten its line names no
        // batch.
        if (batches.isEmpty() || below(10) == 0)
            return { item, QString() };
        return { item, batches[below(batches.size())] };
    }
    // Either 0.125 to 5 in eighths or 0.001 to 5 in thousandths, never zero. Eighths are exact in
    // binary floating point while many thousandths are not, so rounding slips in the stock sums
    // get a chance to show.
    double quantity() { return below(2) ? (1 + below(40)) / 8.0 : (1 + below(5000)) / 1000.0; }
    // From 0 to 499.999, so a line may also be free of charge.
    double price() { return below(500000) / 1000.0; }
    double rate() { return QList<double> { 0, 5, 12, 18, 28 }[below(5)]; }
    // Two times in three there is no discount; otherwise it is below 50 rupees.
    Money discount() { return Money::fromPaise(below(3) ? 0 : below(5000)); }

    // A line's figures and a moment, each part drawn in a statement of its
    // own: a call's arguments are evaluated in the order the compiler picks,
    // and the seeded run must be the same whichever compiled it. Free goods
    // on one line in `freeOneIn` (none when 0).
    struct LineFigures
    {
        double paid = 0;
        double free = 0;
        double price = 0;
        double rate = 0;
    };
    LineFigures lineFigures(int freeOneIn)
    {
        LineFigures figures;
        figures.rate = rate();
        figures.price = price();
        // With 0 the first test fails and nothing is drawn, so below() is not asked for a number
        // out of none.
        if (freeOneIn > 0 && below(freeOneIn) == 0)
            figures.free = quantity();
        figures.paid = quantity();
        return figures;
    }
    QDateTime marchMoment()
    {
        const int minute = below(60);
        const int hour = below(24);
        // Days stop at 28, and all moments fall in the same month.
        const int day = 1 + below(28);
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
    }

    // With an id, the draft is an edit that redraws the customer, lines, discount and tax, while
    // invoiceDraft keeps the stored number.
    SaleBillDraft invoice(SalesFixture &f, std::optional<QString> saleId = {})
    {
        SaleItemRows lines;
        // The count is drawn once, in the loop's first part, which gives one to four lines.
        for (int n = 1 + below(4); n > 0; --n) {
            const auto [item, batch] = itemAndBatch();
            const LineFigures figures = lineFigures(4);
            lines << invoiceLine(item, batch, figures.paid, figures.free, figures.price, figures.rate);
        }
        // customer() is the only draw among these arguments, so the order in which they are
        // evaluated cannot change the run.
        SaleBillDraft draft = invoiceDraft(f, customer(), lines, std::move(saleId));
        draft.discount = discount();
        draft.billTaxPercent = Decimal::fromInt(QList<int> { 0, 5, 18 }[below(3)]);
        return draft;
    }

    // Goods sent back to a supplier, from the shop's own batches.
    purchases::DebitNoteDraft debitNote(
        const QString &company, const QString &supplier, std::optional<QString> returnId = {})
    {
        purchases::DebitNoteDraft draft;
        draft.returnId = std::move(returnId);
        draft.companyId = company;
        draft.supplier = purchases::DebitNoteSupplier { supplier, QStringLiteral("Supplier") };
        // The number is drawn rather than proposed, so an edited note gets a new one as well.
        draft.returnNumber = QStringLiteral("DR-R%1").arg(m_rng.generate());
        draft.returnDate = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
        for (int n = 1 + below(3); n > 0; --n) {
            const auto [item, batch] = itemAndBatch();
            const LineFigures figures = lineFigures(0);
            // A line without a batch passes no batch id and "-" as the batch's shown text.
            draft.lines << purchases::DebitNoteLine::make(item, "Item",
                batch.isEmpty() ? std::nullopt : std::optional(batch), batch.isEmpty() ? "-" : "B",
                Decimal::fromStored(figures.paid), Decimal::fromStored(figures.price),
                Decimal::fromStored(figures.rate));
        }
        draft.discount = discount();
        draft.billGstPercent = Decimal::fromInt(QList<int> { 0, 5, 18 }[below(3)]);
        return draft;
    }

    // Like debitNote, but for goods a customer brings back. Its number comes from creditNoteDraft,
    // so an edit keeps the stored one.
    SalesReturnDraft creditNote(std::optional<QString> returnId = {})
    {
        QList<SalesReturnLine> lines;
        for (int n = 1 + below(3); n > 0; --n) {
            const auto [item, batch] = itemAndBatch();
            const LineFigures figures = lineFigures(0);
            lines << SalesReturnLine::make(item, "Item",
                batch.isEmpty() ? std::nullopt : std::optional(batch), batch.isEmpty() ? "-" : "B",
                Decimal::fromStored(figures.paid), Decimal::fromStored(figures.price),
                Decimal::fromStored(figures.rate));
        }
        SalesReturnDraft draft = creditNoteDraft(customer(), lines, std::move(returnId));
        draft.discount = discount();
        draft.billGstPercent = Decimal::fromInt(QList<int> { 0, 5, 18 }[below(3)]);
        return draft;
    }

    parties::LedgerPaymentDraft payment()
    {
        parties::LedgerPaymentDraft draft;
        draft.moneyIn = below(2) == 0;
        // From 1 paisa to 5000 rupees; the added 1 keeps zero amounts out.
        draft.amount = Money::fromPaise(1 + below(500000));
        draft.date = marchMoment();
        const QStringList modes = parties::ledgerPaymentModes();
        draft.mode = modes[below(modes.size())];
        draft.note = below(2) ? QStringLiteral("  against bill ") : QString();
        return draft;
    }

    // An empty id makes a new expense, a given one an edit that redraws all the other fields
    // except the company.
    expenses::Expense expense(const QString &company, QString id = {})
    {
        expenses::Expense e;
        e.id = std::move(id);
        e.companyId = company;
        // Relies on the list of categories having at least eight entries.
        e.category = expenses::expenseCategories()[below(8)];
        e.amount = Money::fromPaise(1 + below(500000));
        // The day is padded to two digits: 7 becomes 2026-03-07.
        e.expenseDate = QStringLiteral("2026-03-%1T10:00:00.000").arg(1 + below(28), 2, 10, QLatin1Char('0'));
        e.note = below(2) ? QStringLiteral("bill %1").arg(below(100)) : QString();
        e.paymentMode = below(2) ? expenses::kCash : expenses::kBank;
        return e;
    }

    finance::ManualEntryInput manualEntry()
    {
        // Braces evaluate their parts from left to right, so several draws in one statement are in
        // a fixed order here, unlike in a call's arguments. The amount is text, as typed into the
        // form: draws giving 7 and 5 make "7.05".
        return finance::ManualEntryInput { below(2) == 0, below(2) == 0,
            QStringLiteral("%1.%2").arg(1 + below(9999)).arg(below(100), 2, 10, QLatin1Char('0')),
            QStringLiteral(" Owner "), QString() };
    }

    // The payment form's draft: its three modes, pending or not.
    payments::PaymentDraft formPayment(const QString &company)
    {
        payments::PaymentDraft d;
        d.companyId = company;
        d.partyId = customer();
        d.moneyIn = below(2) == 0;
        d.amount = Money::fromPaise(1 + below(500000));
        d.paymentDate = marchMoment();
        d.mode = QStringList { QStringLiteral("Cash"), QStringLiteral("Bank"),
            QStringLiteral("Cheque") }[below(3)];
        d.status = below(2) ? payments::kStatusPending : payments::kStatusCompleted;
        d.note = below(2) ? QStringLiteral("cheque 0042") : QString();
        return d;
    }

private:
    // Held by reference, so the shop must outlive the generator built on it.
    const Shop &m_shop;
    QRandomGenerator m_rng;
};

// The saves and deletes that the failure test breaks step by step. A new entry needs a row in the
// test's data and a case in run(), and, if it works on an existing document, that document saved
// in the test's preparation.
enum class Operation {
    InvoiceSave,
    InvoiceEdit,
    InvoiceDelete,
    CreditNoteSave,
    CreditNoteEdit,
    CreditNoteDelete,
    AddItem,
    PurchaseSave,
    PurchaseEdit,
    PurchaseDelete,
    PurchaseDeleteFromDetail,
    DebitNoteSave,
    DebitNoteEdit,
    DebitNoteDelete,
    PaymentRecord,
    PaymentDelete,
    PaymentFormSave,
    PaymentMove,
    PaymentComplete
};

purchases::PurchaseItemRow purchaseRow(
    const QString &item, const QString &name, double qty, double free, double price, double gst = 0)
{
    purchases::PurchaseItemRow row;
    // An empty id leaves the row without an item, which stands for a product not known yet and
    // given only by its name.
    if (!item.isEmpty())
        row.itemId = item;
    row.itemName = name;
    // The batch number follows from the name, so two rows with the same name share it.
    row.batchNo = QStringLiteral("P-") + name;
    row.quantity = Decimal::fromStored(qty);
    row.freeQuantity = Decimal::fromStored(free);
    row.purchasePrice = Decimal::fromStored(price);
    row.gstRate = Decimal::fromStored(gst);
    row.totalPrice = documents::lineTotal(row.quantity, row.purchasePrice);
    return row;
}

// Unlike the sales drafts, this takes its number as given and proposes none, so a run with many
// bills has to supply a different one each time.
purchases::PurchaseBillDraft purchaseDraft(const QString &company, const QString &supplier,
    const purchases::PurchaseItemRows &rows, std::optional<QString> id = {},
    const QString &number = QStringLiteral("PUR-1"))
{
    purchases::PurchaseBillDraft d;
    d.purchaseId = std::move(id);
    d.companyId = company;
    d.supplier = purchases::ChosenSupplier { supplier, QStringLiteral("Supplier") };
    d.billNumber = number;
    d.billDate = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    d.businessCategory = QStringLiteral("General");
    d.rows = rows;
    return d;
}

// What one operation needs, prepared before any failure is injected.
struct Prepared
{
    // Only the members that run() reads for this operation matter; the others may be filled in and
    // are ignored.
    Operation operation = Operation::InvoiceSave;
    SaleBillDraft invoice;
    SalesReturnDraft note;
    purchases::PurchaseBillDraft purchase;
    purchases::DebitNoteDraft debitNote;
    Record stored; // the row a delete is given
    QString company;
    inventory::AddItemForm item;
    parties::LedgerPaymentDraft payment;
    Record party; // the payment's party
    QString paymentId; // the payment a delete, an edit or a completion is given
    payments::PaymentDraft form; // the payment form's save or edit
};

// Starts the one operation chosen in p. The argument is taken by value because a coroutine keeps
// its parameters in its own frame: a reference could dangle after a suspension. It also gives each
// attempt an unchanged copy of the drafts.
QCoro::Task<void> run(Prepared p)
{
    switch (p.operation) {
    case Operation::InvoiceSave:
    // Saves and edits share a call; what makes it an edit is the document id set in the draft.
    case Operation::InvoiceEdit:
        co_await SaleBillSaver::save(test::ownerIn(p.company), p.invoice);
        break;
    case Operation::InvoiceDelete:
        co_await SaleDeleter::deleteSale(p.stored);
        break;
    case Operation::CreditNoteSave:
    case Operation::CreditNoteEdit:
        co_await SalesReturnSaver::save(p.note, p.company);
        break;
    case Operation::CreditNoteDelete:
        co_await SalesReturnDeleter::deleteReturn(p.stored);
        break;
    case Operation::AddItem:
        co_await inventory::saveNewItem(p.item, QStringLiteral("Pharmacy"), p.company, std::nullopt);
        break;
    case Operation::PurchaseSave:
    case Operation::PurchaseEdit:
        co_await purchases::PurchaseBillSaver::save(test::ownerIn(p.company), p.purchase);
        break;
    case Operation::PurchaseDelete:
        // Purchase bills can be deleted in two ways, through the general document delete here and
        // from the bill's detail below; both are tested.
        co_await documents::deleteDocument(test::ownerIn(p.company), documents::purchaseBillKind(), p.stored);
        break;
    case Operation::PurchaseDeleteFromDetail:
        co_await purchases::deletePurchaseBill(p.stored, purchases::PurchaseDeleteFrom::Detail);
        break;
    case Operation::DebitNoteSave:
    case Operation::DebitNoteEdit:
        co_await purchases::DebitNoteSaver::save(test::ownerIn(p.company), p.debitNote);
        break;
    case Operation::DebitNoteDelete:
        co_await purchases::DebitNoteSaver::deleteNote(p.stored);
        break;
    case Operation::PaymentRecord:
        co_await parties::saveLedgerPayment(p.payment, p.company, p.party);
        break;
    case Operation::PaymentDelete:
        co_await payments::deletePartyPayment(test::ownerIn(p.company), p.paymentId);
        break;
    case Operation::PaymentFormSave:
        co_await payments::savePayment(test::ownerIn(p.company), p.form, QStringLiteral("Anil"));
        break;
    case Operation::PaymentMove:
        // The payment id at the end turns the same call into an edit of that payment.
        co_await payments::savePayment(test::ownerIn(p.company), p.form, QStringLiteral("Bina"), p.paymentId);
        break;
    case Operation::PaymentComplete:
        co_await payments::markPaymentCompleted(test::ownerIn(p.company), p.paymentId);
        break;
    }
}

} // namespace

class TestSaveAndUndo : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> f;

    // Every batched item holds the sum of its batches (its "OPENING" batch
    // included, made when a line without a batch came back).
    void verifyBatchSums(const Shop &shop)
    {
        // Adds up the batches as Decimal, so the sum picks up no floating point error and can be
        // compared exactly. The batches are read from the database and not from the shop, which
        // does not know those made during the run.
        for (const QString &item : shop.batchedItems) {
            Decimal sum;
            for (const Record &batch : f->rows("batches", "item_id", item))
                sum = sum + Decimal::fromStored(batch.value("batch_stock").toDouble());
            QCOMPARE(Decimal::fromStored(f->number("items", item, "current_stock")), sum);
        }
    }

    // The funds copy of this machine (ledger payments) lives in the preferences.
    QTemporaryDir m_prefsDir;

private slots:
    // Puts the preferences into a temporary folder for the whole class, so the funds copy written
    // by the tests stays out of the user's own file.
    void initTestCase()
    {
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
    }
    // Lets go of the instance while the temporary folder still exists.
    void cleanupTestCase() { Preferences::setInstance(nullptr); }
    // Called before every test function and before every data row, so each of them starts on a
    // database of its own.
    void init() { f = std::make_unique<SalesFixture>(); }
    void cleanup() { f.reset(); }

    void seededRunUndoneLeavesEveryFigure();
    void seededPurchaseRunUndoneLeavesEveryFigure();
    void failureAtEachStepLeavesNothing_data();
    void failureAtEachStepLeavesNothing();
};

// Runs 300 random steps of invoices, credit notes, payments, expenses and fund entries, then
// deletes whatever is left and expects the starting figures back. The id lists hold exactly the
// documents that exist at the moment: a save appends to them and a delete takes out. That makes
// edits and deletes always pick a living document, and the final loops remove each remaining one
// once.
void TestSaveAndUndo::seededRunUndoneLeavesEveryFigure()
{
    const Shop shop = openShop(*f);
    // Taken after the shop is set up, so its opening stock and balances are what the run must
    // return to.
    const auto start = figures(*f);
    // Fixed, so a failure can be repeated; it is printed along with any figure that differs.
    const quint32 seed = 20261214;
    RandomDocuments random(shop, seed);
    QStringList invoices, notes, paymentIds, expenseIds;
    QList<FundEntry> manualEntries;
    const FundsBalances fundsAtStart = sorvik::test::await(FundsService::balances(f->company));

    for (int step = 0; step < 300; ++step) {
        // One step in six goes here and, of the rest, one in five to payments, which is again a
        // sixth of all. About 200 of the 300 steps are left for invoices and credit notes.
        if (random.below(6) == 0) {
            // Expenses and manual fund entries beside the documents.
            const int pick = random.below(5);
            // Edits and deletes need something to work on: while there are no expenses, picks 1
            // and 2 save one instead, so the branches below never draw from an empty list.
            if (pick == 0 || (pick < 3 && expenseIds.isEmpty())) {
                expenseIds << awaitOrFail(
                    expenses::saveExpense(test::ownerIn(f->company), random.expense(f->company)),
                    "expense save")
                                  .id;
            } else if (pick == 1) {
                const QString id = expenseIds[random.below(expenseIds.size())];
                awaitOrFail(expenses::saveExpense(test::ownerIn(f->company), random.expense(f->company, id)),
                    "expense edit");
            } else if (pick == 2) {
                // takeAt drops the id from the list together with the delete, so the clean-up at
                // the end does not try it a second time.
                awaitOrFail(expenses::deleteExpense(test::ownerIn(f->company),
                                expenseIds.takeAt(random.below(expenseIds.size()))),
                    "expense delete");
            } else if (pick == 3 || manualEntries.isEmpty()) {
                // The typed text goes through the form's own reading first, so an amount it
                // refuses fails the test with its message.
                const finance::ManualEntryReading entry
                    = finance::readManualEntry(random.manualEntry(), QDateTime::currentDateTime());
                QVERIFY2(entry.entry, qPrintable(entry.error));
                manualEntries << awaitOrFail(
                    FundsService::addEntry(test::ownerIn(f->company), f->company, *entry.entry),
                    "manual entry");
            } else {
                awaitOrFail(deleteFundEntry(test::ownerIn(f->company), f->company,
                                manualEntries.takeAt(random.below(manualEntries.size()))),
                    "manual entry delete");
            }
            continue;
        }
        if (random.below(5) == 0) {
            // Ledger and form payments, edits (to another party at times),
            // completions and deletes.
            const int kind = random.below(8);
            // Of eight draws two record a ledger payment, two save the form, two edit, one
            // completes and one deletes. With no payments yet, each of them records one.
            if (paymentIds.isEmpty() || kind < 2) {
                const Record party = f->row("parties", random.customer());
                paymentIds << awaitOrFail(
                    parties::saveLedgerPayment(random.payment(), f->company, party), "payment record")
                                  .payment.id;
            } else if (kind < 4) {
                paymentIds << awaitOrFail(payments::savePayment(test::ownerIn(f->company),
                                              random.formPayment(f->company), QStringLiteral("Party")),
                    "payment form save")
                                  .payment.id;
            } else if (kind < 6) {
                // The list holds ledger and form payments alike, so an edit through the form may
                // also hit one recorded in the ledger.
                const QString id = paymentIds[random.below(paymentIds.size())];
                awaitOrFail(
                    payments::savePayment(test::ownerIn(f->company), random.formPayment(f->company), {}, id),
                    "payment edit");
            } else if (kind < 7) {
                // Drawn without looking at the status, so the payment may well be one that is not
                // pending.
                const QString id = paymentIds[random.below(paymentIds.size())];
                awaitOrFail(
                    payments::markPaymentCompleted(test::ownerIn(f->company), id), "payment completed");
            } else {
                const QString id = paymentIds.takeAt(random.below(paymentIds.size()));
                // The delete has to report true as well as finish, since the id is known to exist.
                QVERIFY(awaitOrFail(
                    payments::deletePartyPayment(test::ownerIn(f->company), id), "payment delete"));
            }
            continue;
        }
        const int pick = random.below(100);
        // Out of 100: 35 new invoices, 15 edits, 12 deletes, 18 new credit notes, 8 edits and 12
        // deletes. When the list an edit or delete would need is empty, the pick becomes a save.
        if (pick < 35 || (pick < 62 && invoices.isEmpty())) {
            invoices << awaitOrFail(
                SaleBillSaver::save(test::ownerIn(f->company), random.invoice(*f)), "invoice save")
                            .saleId;
        } else if (pick < 50) {
            const QString id = invoices[random.below(invoices.size())];
            awaitOrFail(SaleBillSaver::save(test::ownerIn(f->company), random.invoice(*f, id)),
                "invoice edit"); // customer may change
        } else if (pick < 62) {
            const QString id = invoices.takeAt(random.below(invoices.size()));
            // The row is read again right before the delete, because edits may have changed it
            // since the invoice was first saved.
            awaitOrFail(SaleDeleter::deleteSale(f->row("sale_bills", id)), "invoice delete");
        } else if (pick < 80 || notes.isEmpty()) {
            notes << awaitOrFail(SalesReturnSaver::save(random.creditNote(), f->company), "credit note save");
        } else if (pick < 88) {
            const QString id = notes[random.below(notes.size())];
            awaitOrFail(SalesReturnSaver::save(random.creditNote(id), f->company), "credit note edit");
        } else {
            const QString id = notes.takeAt(random.below(notes.size()));
            awaitOrFail(SalesReturnDeleter::deleteReturn(f->row("sales_returns", id)), "credit note delete");
        }
        // Expense and payment steps leave the loop body earlier, so the check runs only when a
        // multiple of 25 falls on an invoice or credit note step.
        if (step % 25 == 0)
            verifyBatchSums(shop);
    }
    // Without this, a run that changed nothing would pass all the comparisons below.
    QVERIFY(start != figures(*f));

    // The documents go kind by kind and not in the reverse order of their making, so the figures
    // must come back whatever the order of the deletes.
    for (const QString &id : invoices)
        awaitOrFail(SaleDeleter::deleteSale(f->row("sale_bills", id)), "invoice delete");
    for (const QString &id : notes)
        awaitOrFail(SalesReturnDeleter::deleteReturn(f->row("sales_returns", id)), "credit note delete");
    for (const QString &id : paymentIds)
        QVERIFY(awaitOrFail(payments::deletePartyPayment(test::ownerIn(f->company), id), "payment delete"));
    for (const QString &id : expenseIds)
        awaitOrFail(expenses::deleteExpense(test::ownerIn(f->company), id), "expense delete");
    for (const FundEntry &entry : manualEntries)
        awaitOrFail(deleteFundEntry(test::ownerIn(f->company), f->company, entry), "manual entry delete");
    const FundsBalances fundsAtEnd = sorvik::test::await(FundsService::balances(f->company));
    // Cash and bank are derived from payments, expenses and fund entries, and are not among the
    // figures compared below, so they are checked on their own.
    QCOMPARE(fundsAtEnd.cash, fundsAtStart.cash);
    QCOMPARE(fundsAtEnd.bank, fundsAtStart.bank);
    QVERIFY(storedState(*f).value("expenses").isEmpty());
    QVERIFY(storedState(*f).value("party_payments").isEmpty());
    QVERIFY(storedState(*f).value("company_fund_entries").isEmpty());
    // The local copy of the funds has to be emptied too, not just the tables.
    QVERIFY(FundsMirror(Preferences::instance(), f->company).readEntries().isEmpty());

    // Exactly: stored numbers compared as JSON values, not within a margin.
    const auto end = figures(*f);
    // Names the first figure that differs. 17 significant digits are enough to tell any two
    // doubles apart, so a difference in the last bit is visible in the message.
    for (auto it = start.begin(); it != start.end(); ++it)
        QVERIFY2(end.value(it.key()) == it.value(),
            qPrintable(QStringLiteral("%1: %2 became %3 (seed %4)")
                           .arg(it.key())
                           .arg(it.value().toDouble(), 0, 'g', 17)
                           .arg(end.value(it.key()).toDouble(), 0, 'g', 17)
                           .arg(seed)));
    // The loop sees only keys known at the start; comparing the whole maps also catches added
    // ones, such as a batch made during the run and left behind.
    QCOMPARE(end, start);
}

// Purchase bills beside invoices selling from what they brought: saves,
// edits (to another supplier at times), edits back and deletes through the
// one path. Every figure of the start comes back exactly; no batch a bill
// made stays (its delete, or the edit that emptied it, took it away), and an
// item's "OPENING" batch holds what it had outside batches.
void TestSaveAndUndo::seededPurchaseRunUndoneLeavesEveryFigure()
{
    const Shop shop = openShop(*f);
    QStringList suppliers;
    // Suppliers are parties made with the same helper as customers and before the snapshot, so
    // their balances are among the figures that must return. They are kept out of the shop, and
    // invoices never draw them.
    for (double balance : { 0.0, -1500.5, 320.0 })
        suppliers << f->addCustomer(
            QStringLiteral("Supplier %1").arg(suppliers.size()), balance, QStringLiteral("Supplier"));
    const auto start = figures(*f);
    const quint32 seed = 20261215;
    RandomDocuments random(shop, seed);
    QMap<QString, purchases::PurchaseBillDraft> bills; // id -> as saved first
    QStringList invoices;
    QStringList debitNotes;
    // Counts up with every draft, edits included, so no two random bills share a number.
    int numbers = 0;

    // Draws a bill of one to three rows; with an id it becomes an edit of that bill. It captures
    // by reference, and each call moves the shared generator and the number counter on.
    auto randomBill = [&](std::optional<QString> id) {
        purchases::PurchaseItemRows rows;
        for (int n = 1 + random.below(3); n > 0; --n) {
            // Batched items only: a loose one that an invoice sold from and
            // that then got its first batch would not take that sale back.
            const QStringList items = shop.batchedItems;
            // Three rows in four restock a known item. The rest name one of just three new
            // products, "New 0" to "New 2", so later bills meet a product that an earlier one may
            // have brought in.
            const bool known = random.below(4) != 0;
            const QString item = known ? items[random.below(items.size())] : QString();
            const QString name
                = known ? QStringLiteral("Known") : QStringLiteral("New %1").arg(random.below(3));
            // One line in three brings free goods along.
            const RandomDocuments::LineFigures figures = random.lineFigures(3);
            rows << purchaseRow(item, name, figures.paid, figures.free, figures.price, figures.rate);
        }
        purchases::PurchaseBillDraft d = purchaseDraft(f->company, suppliers[random.below(suppliers.size())],
            rows, id, QStringLiteral("PUR-%1").arg(++numbers));
        d.discount = random.discount();
        d.billTaxPercent = Decimal::fromInt(QList<int> { 0, 5, 18 }[random.below(3)]);
        return d;
    };

    for (int step = 0; step < 120; ++step) {
        const int pick = random.below(100);
        // Out of 100: 35 new bills, 20 edits, 15 deletes, 8 debit note steps, 12 invoices and 10
        // invoice deletes. While no bill exists, any pick saves one, so the branches that follow
        // always have a bill to draw.
        if (pick < 35 || bills.isEmpty()) {
            const purchases::PurchaseBillDraft d = randomBill({});
            bills.insert(
                awaitOrFail(purchases::PurchaseBillSaver::save(test::ownerIn(f->company), d), "purchase save")
                    .purchaseId,
                d);
        } else if (pick < 55) {
            // An edit, then sometimes the edit back to the bill as first saved.
            const QString id = bills.keys()[random.below(bills.size())];
            awaitOrFail(purchases::PurchaseBillSaver::save(test::ownerIn(f->company), randomBill(id)),
                "purchase edit");
            if (random.below(2)) {
                // The map still holds the first draft, as edits do not update it. That draft was
                // made without an id, so the id must be set here or the save would make a second
                // bill. The first number comes back with it.
                purchases::PurchaseBillDraft back = bills.value(id);
                back.purchaseId = id;
                awaitOrFail(purchases::PurchaseBillSaver::save(test::ownerIn(f->company), back),
                    "purchase edit back");
            }
        } else if (pick < 70) {
            const QString id = bills.keys()[random.below(bills.size())];
            bills.remove(id);
            awaitOrFail(documents::deleteDocument(test::ownerIn(f->company), documents::purchaseBillKind(),
                            f->row("purchase_bills", id)),
                "purchase delete");
        } else if (pick < 78) {
            // Debit notes: a new one, an edit (the supplier may change), a delete.
            const QString supplier = suppliers[random.below(suppliers.size())];
            const int which = random.below(3);
            if (which == 0 || debitNotes.isEmpty()) {
                // Debit notes draw their items from the shop's own stock and need not match any
                // bill.
                debitNotes << awaitOrFail(purchases::DebitNoteSaver::save(test::ownerIn(f->company),
                                              random.debitNote(f->company, supplier)),
                    "debit note save")
                                  .id;
            } else if (which == 1) {
                const QString id = debitNotes[random.below(debitNotes.size())];
                awaitOrFail(purchases::DebitNoteSaver::save(
                                test::ownerIn(f->company), random.debitNote(f->company, supplier, id)),
                    "debit note edit");
            } else {
                const QString id = debitNotes.takeAt(random.below(debitNotes.size()));
                awaitOrFail(purchases::DebitNoteSaver::deleteNote(f->row("purchase_returns", id)),
                    "debit note delete");
            }
        } else if (pick < 90 || invoices.isEmpty()) {
            invoices << awaitOrFail(
                SaleBillSaver::save(test::ownerIn(f->company), random.invoice(*f)), "invoice save")
                            .saleId;
        } else {
            const QString id = invoices.takeAt(random.below(invoices.size()));
            awaitOrFail(SaleDeleter::deleteSale(f->row("sale_bills", id)), "invoice delete");
        }
    }
    QVERIFY(start != figures(*f));

    // Bills go first, while invoices and debit notes on the same items still stand, so their stock
    // has to be taken back out without relying on the later documents being gone. keys() gives a
    // copy of the ids to walk through.
    for (const QString &id : bills.keys())
        awaitOrFail(documents::deleteDocument(test::ownerIn(f->company), documents::purchaseBillKind(),
                        f->row("purchase_bills", id)),
            "purchase delete");
    for (const QString &id : invoices)
        awaitOrFail(SaleDeleter::deleteSale(f->row("sale_bills", id)), "invoice delete");
    for (const QString &id : debitNotes)
        awaitOrFail(
            purchases::DebitNoteSaver::deleteNote(f->row("purchase_returns", id)), "debit note delete");

    const auto end = figures(*f);
    // Only the figures of the start are compared here; products and batches added by bills have
    // keys of their own, and the batches among them are checked next.
    for (auto it = start.begin(); it != start.end(); ++it)
        QVERIFY2(end.value(it.key()) == it.value(),
            qPrintable(QStringLiteral("%1: %2 became %3 (seed %4)")
                           .arg(it.key())
                           .arg(it.value().toDouble(), 0, 'g', 17)
                           .arg(end.value(it.key()).toDouble(), 0, 'g', 17)
                           .arg(seed)));
    for (const Record &batch : f->rows("batches")) {
        const QString id = batch.value("id").toString();
        if (start.contains(QStringLiteral("batches/") + id))
            continue;
        // A batch that was not there at the start may remain only as "OPENING", holding exactly
        // the item's starting stock: a loose item that began with 99 must have 99 in it. An item
        // first made during the run has no starting figure, so a batch left over for it fails here
        // too.
        const QString item = batch.value("item_id").toString();
        QCOMPARE(batch.value("batch_no").toString(), QStringLiteral("OPENING"));
        const QJsonValue expected = start.value(QStringLiteral("items/") + item);
        QVERIFY2(batch.value("batch_stock") == expected,
            qPrintable(QStringLiteral("batch %1 of %2 holds %3")
                           .arg(batch.value("batch_no").toString(), item)
                           .arg(batch.value("batch_stock").toDouble(), 0, 'g', 17)));
    }
    // With the figures right, this makes sure that no bill or note was merely reversed and left in
    // its table.
    QVERIFY(f->rows("purchase_bills").isEmpty());
    QVERIFY(f->rows("purchase_returns").isEmpty());
}

void TestSaveAndUndo::failureAtEachStepLeavesNothing_data()
{
    // The operation travels as a number and is cast back in the test. Rows for an edit or a delete
    // get their document saved during the preparation, before any failure is injected.
    QTest::addColumn<int>("operation");
    QTest::newRow("invoice save") << int(Operation::InvoiceSave);
    QTest::newRow("invoice edit to another customer") << int(Operation::InvoiceEdit);
    QTest::newRow("invoice delete") << int(Operation::InvoiceDelete);
    QTest::newRow("credit note save") << int(Operation::CreditNoteSave);
    QTest::newRow("credit note edit") << int(Operation::CreditNoteEdit);
    QTest::newRow("credit note delete") << int(Operation::CreditNoteDelete);
    QTest::newRow("add item with a batch") << int(Operation::AddItem);
    QTest::newRow("purchase save") << int(Operation::PurchaseSave);
    QTest::newRow("purchase edit to another supplier") << int(Operation::PurchaseEdit);
    QTest::newRow("purchase delete") << int(Operation::PurchaseDelete);
    QTest::newRow("purchase delete from its detail") << int(Operation::PurchaseDeleteFromDetail);
    QTest::newRow("debit note save") << int(Operation::DebitNoteSave);
    QTest::newRow("debit note edit to another supplier") << int(Operation::DebitNoteEdit);
    QTest::newRow("debit note delete") << int(Operation::DebitNoteDelete);
    QTest::newRow("ledger payment record") << int(Operation::PaymentRecord);
    QTest::newRow("ledger payment delete") << int(Operation::PaymentDelete);
    QTest::newRow("payment form save") << int(Operation::PaymentFormSave);
    QTest::newRow("payment edit to another party") << int(Operation::PaymentMove);
    QTest::newRow("payment marked completed") << int(Operation::PaymentComplete);
}

// Prepares one operation, then runs it again and again, failing the first query, then the second
// and so on, and compares the whole stored state after each failed run. The loop ends with the
// first run that has fewer queries than the step to fail. That run meets no failure, so it also
// shows that the operation still works after all the failed attempts.
void TestSaveAndUndo::failureAtEachStepLeavesNothing()
{
    QFETCH(int, operation);
    const QString anil = f->addCustomer("Anil", 500);
    const QString bina = f->addCustomer("Bina", 0);
    // Syrup's 15 is the sum of its two batches, 10 and 5; soap has no batches, so each document
    // touches both kinds of stock.
    const QString syrup = f->addItem("Syrup", 15);
    const QString b1 = f->addBatch(syrup, "B1", 10);
    const QString b2 = f->addBatch(syrup, "B2", 5);
    const QString soap = f->addItem("Soap", 40);

    const SaleItemRows lines { invoiceLine(syrup, b1, 2.5, 1, 12.345, 12),
        invoiceLine(soap, {}, 3, 0, 9.99, 5) };
    const QList<SalesReturnLine> returned { SalesReturnLine::make(syrup, "Syrup", b2, "B2",
                                                Decimal::fromStored(1.25), Decimal::fromStored(12.345),
                                                Decimal::fromStored(12)),
        SalesReturnLine::make(soap, "Soap", std::nullopt, "-", Decimal::fromStored(2),
            Decimal::fromStored(9.99), Decimal::fromStored(0)) };
    Prepared p;
    p.operation = Operation(operation);
    p.company = f->company;
    p.invoice = invoiceDraft(*f, anil, lines);
    p.invoice.discount = Money::fromRupees(5);
    p.invoice.billTaxPercent = Decimal::fromInt(5);
    p.note = creditNoteDraft(anil, returned);
    // The document is saved with no failure set. The draft is then replaced under the same id with
    // another customer, another batch and other quantities, so an edit has to take back the old
    // figures and post new ones. A delete uses only the stored row.
    if (p.operation == Operation::InvoiceEdit || p.operation == Operation::InvoiceDelete) {
        const QString id
            = awaitOrFail(SaleBillSaver::save(test::ownerIn(f->company), p.invoice), "invoice save").saleId;
        p.invoice = invoiceDraft(
            *f, bina, { invoiceLine(syrup, b2, 1, 0, 30), invoiceLine(soap, {}, 7, 1, 2) }, id);
        p.stored = f->row("sale_bills", id);
    }
    if (p.operation == Operation::CreditNoteEdit || p.operation == Operation::CreditNoteDelete) {
        const QString id = awaitOrFail(SalesReturnSaver::save(p.note, f->company), "credit note save");
        // The edit drops the soap line altogether and moves the syrup from B2 to B1.
        p.note = creditNoteDraft(bina,
            { SalesReturnLine::make(syrup, "Syrup", b1, "B1", Decimal::fromStored(4), Decimal::fromStored(3),
                Decimal::fromStored(0)) },
            id);
        p.stored = f->row("sales_returns", id);
    }
    // A new product, a loose item that gets its "OPENING" batch, a batched one.
    p.purchase = purchaseDraft(f->company, anil,
        { purchaseRow({}, "Gauze", 4, 1, 7.5, 12), purchaseRow(soap, "Soap", 10, 0, 3.333),
            purchaseRow(syrup, "Syrup", 2.5, 0, 40, 5) });
    p.purchase.discount = Money::fromRupees(3);
    // Three operations start from a saved bill. The edit drops Gauze and soap, keeps syrup with
    // another quantity and brings in Lint, so it has rows to remove, to change and to create.
    if (p.operation == Operation::PurchaseEdit || p.operation == Operation::PurchaseDelete
        || p.operation == Operation::PurchaseDeleteFromDetail) {
        const QString id = awaitOrFail(
            purchases::PurchaseBillSaver::save(test::ownerIn(f->company), p.purchase), "purchase save")
                               .purchaseId;
        p.purchase = purchaseDraft(f->company, bina,
            { purchaseRow(syrup, "Syrup", 1, 1, 30), purchaseRow({}, "Lint", 2, 0, 5) }, id);
        p.stored = f->row("purchase_bills", id);
    }
    p.debitNote.companyId = f->company;
    p.debitNote.supplier = purchases::DebitNoteSupplier { anil, "Anil" };
    p.debitNote.returnNumber = "DR-7";
    p.debitNote.returnDate = QDateTime(QDate(2026, 3, 9), QTime(11, 0));
    p.debitNote.discount = Money::fromRupees(2);
    p.debitNote.billGstPercent = Decimal::fromInt(5);
    // The 12.5 is more than the 10 in B1, and the save has to go through all the same.
    p.debitNote.lines = { purchases::DebitNoteLine::make(syrup, "Syrup", b1, "B1", Decimal::fromStored(12.5),
                              Decimal::fromStored(8.125), Decimal::fromStored(12)),
        purchases::DebitNoteLine::make(soap, "Soap", std::nullopt, "-", Decimal::fromStored(3),
            Decimal::fromStored(9.99), Decimal::fromStored(0)) };
    if (p.operation == Operation::DebitNoteEdit || p.operation == Operation::DebitNoteDelete) {
        const QString id = awaitOrFail(
            purchases::DebitNoteSaver::save(test::ownerIn(f->company), p.debitNote), "debit note save")
                               .id;
        // The id is set by hand because this draft is changed in place instead of being built
        // anew; its number stays DR-7.
        p.debitNote.returnId = id;
        p.debitNote.supplier = purchases::DebitNoteSupplier { bina, "Bina" };
        p.debitNote.lines = { purchases::DebitNoteLine::make(syrup, "Syrup", b2, "B2", Decimal::fromStored(4),
            Decimal::fromStored(3), Decimal::fromStored(0)) };
        p.stored = f->row("purchase_returns", id);
    }
    // Read after the preparations above, so the balance in it is the current one.
    p.party = f->row("parties", anil);
    p.payment.moneyIn = false;
    p.payment.amount = Money::fromPaise(20050);
    // Half a second before the end of March: any shift forward in storing it would put the payment
    // into April.
    p.payment.date = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59, 500));
    p.payment.mode = "Cash";
    // Only the delete needs a payment on record; the operation that records one must find none.
    if (p.operation == Operation::PaymentDelete)
        p.paymentId
            = awaitOrFail(parties::saveLedgerPayment(p.payment, f->company, p.party), "payment").payment.id;
    p.form.companyId = f->company;
    p.form.partyId = anil;
    p.form.amount = Money::fromPaise(45025);
    p.form.paymentDate = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59, 500));
    p.form.mode = "Cheque";
    p.form.status = payments::kStatusPending;
    // The saved payment is a pending cheque for Anil. The edit then changes party, mode and status
    // at once and makes it money paid out; a completion uses only the id.
    if (p.operation == Operation::PaymentMove || p.operation == Operation::PaymentComplete) {
        p.paymentId = awaitOrFail(
            payments::savePayment(test::ownerIn(f->company), p.form, QStringLiteral("Anil")), "form payment")
                          .payment.id;
        p.form.partyId = bina;
        p.form.moneyIn = false;
        p.form.mode = "Bank";
        p.form.status = payments::kStatusCompleted;
    }
    // The form holds text as typed, so the price and the stock are strings.
    p.item.name = "Cough drops";
    p.item.salePrice = "20";
    p.item.batchNumber = "CD1";
    p.item.openingStock = "12";

    // Taken after the preparation, so the document an edit or delete works on is part of the state
    // that must survive.
    const StoredState before = storedState(*f);
    int step = 1;
    // Has no end of its own: it stops at the first run that succeeds.
    for (;; ++step) {
        int seen = 0;
        // Throws at exactly one query, counted from 1. With step 3 the first two go through, the
        // third fails, and later ones pass again, since the count equals the step only once.
        // Whatever the operation does to restore the data after the failure is therefore let
        // through.
        f->spy->state().before = [&seen, step](const backend::QuerySpec &) {
            if (++seen == step)
                throw backend::BackendError(kInjected);
        };
        const auto error = failureOf(run(p));
        // The hook refers to this round's counter, so it has to go before the counter does.
        f->spy->state().before = nullptr;
        if (!error) {
            // A failed step must never end in a reported success.
            QVERIFY2(seen < step,
                qPrintable(QStringLiteral("step %1 failed, yet the operation succeeded").arg(step)));
            break; // every step has failed once; this run went through
        }
        // Any other message means that the operation failed for a reason of its own, or hid the
        // injected one.
        QCOMPARE(error->message(), kInjected);
        const StoredState after = storedState(*f);
        // Every table is compared row by row, so a half-written document is caught as well as a
        // wrong figure.
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(),
                qPrintable(QStringLiteral("step %1 left %2 changed").arg(step).arg(it.key())));
    }
    // step is one more than the number of queries that were made to fail. An operation with six
    // queries ends at step 7; one whose queries never reached the hook would end at 1 and prove
    // nothing.
    QVERIFY2(step > 4, qPrintable(QStringLiteral("only %1 steps").arg(step - 1)));
    // The last run met no failure, so it must have changed something; otherwise the equal
    // snapshots above would say little.
    QVERIFY(storedState(*f) != before);
}

QTEST_GUILESS_MAIN(TestSaveAndUndo)
#include "test_save_and_undo.moc"
