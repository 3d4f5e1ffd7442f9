// The invoice editor as a user meets it: permission gate, loading, the save
// messages and the customer quick-add, on the embedded backend.
#include "app/app_routes.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/memory_session_store.h"
#include "core/bill_settings_service.h"
#include "features/inventory/add_item_screen.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "features/sales/invoice/item_selector_sheet.h"
#include "features/sales/invoice/line_editor_sheet.h"
#include "features/sales/invoice/quick_add_party_dialog.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "features/sales/invoice/sale_invoice_pdf_data.h"
#include "pdf/pdf_reader.h"
#include "sales_fixture.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/party_option_delegate.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "shared/platform/recording_share_service.h"
#include "support/deadlines.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

#include <stdexcept>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::test;
using backend::Record;

// Drives an AddSaleScreen through its widgets and its methods, then checks the screen's state, its
// snack bars and the rows left in the database. A typical test stores parties and products, builds
// the screen, waits for its opening reads, picks a customer, appends lines and saves. All tests
// work through one fixture, rebuilt before each run: f->spy counts queries and lets a test alter
// or fail them, while f->real is reached directly for setup. A refused or failed save still ends
// its task without an exception, so the tests read the message and the stored rows to learn what
// happened.
class TestAddSaleScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> f;

    // QVERIFY inside a helper returns from the helper alone. A failed load is recorded as a
    // failure, but the calling test carries on with its next line.
    void waitLoaded(AddSaleScreen &screen) { QVERIFY(!failureOf(screen.whenLoaded())); }
    // The loaded editor billing `customer` ("Rahul") for one soap at 10.
    void fillOneLine(AddSaleScreen &screen, const QString &customer)
    {
        // The opening reads must be over before the editor is filled, so that they cannot land on
        // top of the customer and the line set below.
        waitLoaded(screen);
        screen.selectCustomer(records::Party { .id = customer, .partyName = "Rahul" });
        SaleItemRow line;
        line.itemId = f->addItem("Soap", 5);
        line.quantity = Decimal::fromStored(1);
        line.salePrice = Decimal::fromStored(10);
        // The total is set by hand, 1 x 10, as it is wherever a test builds a line itself. The
        // line has no batch, so it is billed from the product's own stock.
        line.totalPrice = Money::fromStored(10);
        screen.appendLine(line);
    }

    // Counts the bills made by storedInvoice() in the current test, so that each gets its own
    // number. It goes back to 0 with every new fixture.
    int m_storedInvoices = 0;

    // Writes straight to the file, past the backend's foreign keys, as an
    // older version or another tool may have left it.
    void writePastTheBackend(const QString &sql)
    {
        // A separate connection to the same file. SQLite leaves foreign keys unenforced on a new
        // connection by default, which is what lets a row go while others still point to it.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(f->real->databasePath().toUtf8().constData(), &db), SQLITE_OK);
        const int result = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        // Closed before the result is compared, because a failing QCOMPARE returns at once and
        // would leave the connection open.
        sqlite3_close(db);
        QCOMPARE(result, SQLITE_OK);
    }

    // Saves a one-line bill for two soaps through SaleBillSaver, with no screen involved, and
    // returns its id. The line comes to 2 x 50 = 100 with 12% GST, before the discount and the
    // bill tax that the caller chooses.
    QString storedInvoice(const QString &customer, double discount, Decimal billTax = Decimal())
    {
        const QString soap = f->addItem("Soap", 10);
        f->update("items", soap, Record { { "hsn_code", "3401" } });
        // The batch's price of 45 differs from the line's 50. A loaded bill that took its price
        // from the batch would total 90 and not the 100 that was stored.
        const QString batch = f->addBatch(soap, "B1", 10, 45);
        SaleItemRow line;
        // Only ids are set for the product and the batch. The name, HSN code and batch number that
        // a loaded line shows must therefore have been looked up.
        line.itemId = soap;
        line.batchId = batch;
        line.quantity = Decimal::fromStored(2);
        line.salePrice = Decimal::fromStored(50);
        line.totalPrice = Money::fromStored(100);
        line.gstRate = Decimal::fromStored(12);
        SaleBillDraft d;
        d.companyId = f->company;
        // The name is "Rahul" whichever id is passed in, so a test that finds another name, or
        // none, on a loaded bill knows that it came from the party's row.
        d.customer = records::Party { .id = customer, .partyName = "Rahul" };
        // Numbers are unique: the first stored invoice is INV-5, later ones move on.
        d.billNumber = QStringLiteral("INV-%1").arg(5 + m_storedInvoices++);
        d.billDate = QDateTime(QDate(2025, 3, 5), QTime(0, 0));
        d.discount = Money::fromStored(discount);
        d.notes = "Paid in cash";
        d.billTaxPercent = billTax;
        d.lines = { line };
        return outcomeOf(SaleBillSaver::save(AppGlobals::session(), d)).value->saleId;
    }

private slots:
    void init()
    {
        // Qt Test calls init() before each test function and before each row of a data-driven one,
        // so no row sees the parties, bills or spy hooks of the row before.
        f = std::make_unique<SalesFixture>();
        m_storedInvoices = 0;
    }
    void cleanup() { f.reset(); }

    void permissionGate();
    void newInvoiceLoads();
    void numberingOffReadsNoInvoice();
    void storedInvoiceLoads();
    void customerRecordsKeepWhatTheDraftNeeds();
    void billOfADeletedCustomerAsksForAnother();
    void customerWithAnUnreadableBalanceIsOffered();
    void saveMessagesInOrder();
    void saveThroughScreen();
    void typingAfterAChoiceDropsIt_data();
    void typingAfterAChoiceDropsIt();
    void quickAddSupplier();
    void failuresAreShown();
    void anyFailureOfTheSaveIsShown_data();
    void anyFailureOfTheSaveIsShown();
    void saveAndPrint();
    void sheetsThroughNavigator();
    void newProductFromSelector();
    void batchlessProductSoldAndDeleted();
    void quickAddStaysOpenUntilSaved();
    void longNameKeepsTheLineInsideTheWindow_data();
    void longNameKeepsTheLineInsideTheWindow();
};

void TestAddSaleScreen::permissionGate()
{
    // An active staff member makes the permission map count. It grants "view" and "create" but has
    // no "edit" entry, and a missing entry has to mean refusal.
    AppGlobals::activeStaffId = "staff-1";
    AppGlobals::activeStaffPermissions
        = QJsonObject { { "sales", QJsonObject { { "view", true }, { "create", true } } } };

    // An id opens the screen for editing, and no id opens it for a new invoice. The gate has
    // decided by the time the constructor returns, so nothing is awaited before asking
    // accessDenied().
    AddSaleScreen edit(QString("some-invoice"));
    QVERIFY(edit.accessDenied());
    auto *message = edit.findChild<QLabel *>("accessDeniedMessage");
    QVERIFY(message);
    QCOMPARE(message->text(), QString("You don't have permission to edit sales."));
    QCOMPARE(edit.findChild<QLabel *>("screenTitle")->text(), QString("Edit Invoice"));
    // A refused screen has its title and the message but no form at all, so there is nothing to
    // type into or save.
    QVERIFY(!edit.findChild<QLineEdit *>("invoiceNumberField"));

    AddSaleScreen create;
    QVERIFY(!create.accessDenied());
    QVERIFY(create.findChild<QLineEdit *>("invoiceNumberField"));
    // Lets the opening reads of the permitted screen finish before the permissions are replaced.
    waitLoaded(create);

    // The string "true" is not the boolean true. A permission stored with the wrong type has to
    // refuse, not be converted into a grant.
    AppGlobals::activeStaffPermissions = QJsonObject { { "sales", QJsonObject { { "create", "true" } } } };
    AddSaleScreen refused;
    QCOMPARE(refused.findChild<QLabel *>("accessDeniedMessage")->text(),
        QString("You don't have permission to create sales."));
}

void TestAddSaleScreen::newInvoiceLoads()
{
    // Added in neither ascending nor descending order. The list expected below, Zoya, Mira, Anil,
    // is then neither the insertion order nor its reverse, and can only come from sorting by name.
    f->addCustomer("Anil", 0);
    f->addCustomer("Zoya", 0);
    f->addCustomer("Mira", 0);
    f->addCustomer("Acme Supplies", 0, "Supplier");
    f->addItem("Soap", 1);

    AddSaleScreen screen;
    waitLoaded(screen);
    // With automatic numbering and no bill stored yet, the first number offered is 1.
    QCOMPARE(screen.findChild<QLineEdit *>("invoiceNumberField")->text(), QString("INV-1"));
    QStringList names;
    for (const records::Party &c : screen.state().parties)
        names << c.partyName;
    QCOMPARE(names, QStringList({ "Zoya", "Mira", "Anil" })); // Z before A, customers only
    // The picker's catalogue follows the opening reads.
    QTRY_COMPARE_WITH_TIMEOUT(screen.state().items.size(), 1, test::kWorkDeadlineMs);
    QCOMPARE(screen.findChild<QPlainTextEdit *>("notesField")->toPlainText(),
        QString("Thank you for your business!"));
    QCOMPARE(screen.findChild<QLabel *>("grandTotalAmount")->text(), QString("₹0.00"));
    QCOMPARE(screen.findChild<QLabel *>("calc:Discount")->text(), QString("-₹0.00"));
}

void TestAddSaleScreen::numberingOffReadsNoInvoice()
{
    // The settings row is stored before the screen is built, because the opening reads pick it up.
    f->insert("bill_settings",
        Record { { "company_id", f->company }, { "auto_generate_bill_no", false },
            { "default_notes", "Visit again" } });
    AddSaleScreen screen;
    waitLoaded(screen);
    QCOMPARE(screen.findChild<QLineEdit *>("invoiceNumberField")->text(), QString());
    // With numbering off there is no last number to look for, so the opening must not touch the
    // bills table. The field stays empty for the user to fill.
    QCOMPARE(f->spy->reads("sale_bills"), 0);
    QCOMPARE(screen.findChild<QPlainTextEdit *>("notesField")->toPlainText(), QString("Visit again"));
}

void TestAddSaleScreen::storedInvoiceLoads()
{
    const QString customer = f->addCustomer("Rahul", 0);
    const QString id = storedInvoice(customer, 12.5);

    AddSaleScreen screen(id);
    waitLoaded(screen);
    QCOMPARE(screen.findChild<QLineEdit *>("invoiceNumberField")->text(), QString("INV-5"));
    // 12.5 is stored, and the field shows it as an amount with two decimals.
    QCOMPARE(screen.findChild<QLineEdit *>("discountField")->text(), QString("12.50"));
    QCOMPARE(screen.findChild<QLineEdit *>("customerSearchField")->text(), QString("Rahul"));
    QCOMPARE(screen.findChild<QPlainTextEdit *>("notesField")->toPlainText(), QString("Paid in cash"));
    QCOMPARE(screen.state().billDate.date(), QDate(2025, 3, 5));
    QCOMPARE(screen.state().lines.size(), 1);
    const SaleItemRow line = screen.state().lines.first();
    // The saved draft carried no name, HSN code or batch number, so these three values show that
    // the load resolves the line's product id and batch id.
    QCOMPARE(line.itemName, QString("Soap"));
    QCOMPARE(line.hsn, QString("3401"));
    QCOMPARE(line.batchNo, std::optional<QString>("B1"));
    QCOMPARE(line.totalPrice, Money::fromStored(100.0));
    QCOMPARE(line.gstRate, Decimal::fromStored(12.0));
    QCOMPARE(screen.state().selectedCustomer->id, customer);

    // No discount stored: the field stays empty.
    const QString plain = storedInvoice(customer, 0);
    AddSaleScreen second(plain);
    waitLoaded(second);
    QCOMPARE(second.findChild<QLineEdit *>("discountField")->text(), QString());

    // A bill tax rate outside the offered ones is stored and read back
    // exactly: 2.5% of 5.80 is 0.145, charged as 0.15.
    const QString taxed = storedInvoice(customer, 94.2, *Decimal::parse(u"2.5"));
    QCOMPARE(f->number("sale_bills", taxed, "tax_percentage"), 2.5);
    QCOMPARE(f->number("sale_bills", taxed, "total_amount"), 6.65); // 5.80 + 0.70 item GST + 0.15
    AddSaleScreen third(taxed);
    waitLoaded(third);
    QCOMPARE(third.state().billTaxPercent, *Decimal::parse(u"2.5"));
    // The choice has to display a rate that is not in its usual list. Falling back to a listed
    // rate would change the total on the next save.
    QCOMPARE(third.findChild<QComboBox *>("billTaxChoice")->currentText(), QString("2.5%"));
    QCOMPARE(third.findChild<QLabel *>("bottomGrandTotal")->text(), QString("₹6.65"));
}

// The editor holds its customers as records: a balance keeps its paise, the
// chosen customer reaches the draft with its id and name, a stored invoice's
// nameless party still prints as "Unknown Customer", and a walk-in invoice
// comes back with no customer at all.
void TestAddSaleScreen::customerRecordsKeepWhatTheDraftNeeds()
{
    const QString rahul = f->addCustomer("Rahul", 950.55);
    {
        // The block ends this screen before the invoices are stored, so the later screens start
        // from their own reads.
        AddSaleScreen screen;
        waitLoaded(screen);
        QCOMPARE(screen.state().parties.size(), 1);
        // 950.55 rupees compared as 95055 whole paise, which leaves no room for a floating-point
        // difference.
        QCOMPARE(screen.state().parties.first().balance, Money::fromPaise(95055));
        screen.selectCustomer(screen.state().parties.first());
        QCOMPARE(screen.draft().customer->id, rahul);
        QCOMPARE(screen.draft().customer->partyName, QString("Rahul"));
    }

    const QString named = storedInvoice(rahul, 0);
    const QString nameless = f->addCustomer("Nameless", 0);
    const QString unnamed = storedInvoice(nameless, 0);
    // The name is cleared after the bill was saved. The draft behind that bill said "Rahul", so a
    // screen that kept a name from the time of sale would fail below.
    f->update("parties", nameless, Record { { "party_name", QJsonValue() } });
    const QString walkIn = storedInvoice(rahul, 0);
    // A null party_id is how a walk-in sale is stored. This differs from the nameless party, where
    // the bill still points to a customer.
    f->update("sale_bills", walkIn, Record { { "party_id", QJsonValue() } });

    AddSaleScreen first(named);
    waitLoaded(first);
    QCOMPARE(first.draft().customer->id, rahul);
    QCOMPARE(first.draft().customer->partyName, QString("Rahul"));

    AddSaleScreen second(unnamed);
    waitLoaded(second);
    QCOMPARE(second.state().selectedCustomer->id, nameless);
    QCOMPARE(second.draft().customer->id, nameless);
    // Builds the data behind the PDF straight from the draft, so the fallback name is checked
    // without drawing a document. The draft keeps the id, and the name is filled in at this step.
    QCOMPARE(buildSaleInvoicePdfData(second.draft(), "General", true, std::nullopt).partyName,
        QString("Unknown Customer"));

    AddSaleScreen third(walkIn);
    waitLoaded(third);
    QVERIFY(!third.state().selectedCustomer);
    QVERIFY(!third.draft().customer);
}

// A bill whose customer is no longer stored opens with no customer rather
// than an empty one, so its save asks for a customer and writes nothing.
void TestAddSaleScreen::billOfADeletedCustomerAsksForAnother()
{
    const QString gone = f->addCustomer("Rahul", 0);
    const QString bill = storedInvoice(gone, 0);
    // The bill still refers to this party, so a delete through the backend would run into its
    // foreign keys.
    writePastTheBackend(QStringLiteral("DELETE FROM parties WHERE id = '%1'").arg(gone));

    AddSaleScreen screen(bill);
    waitLoaded(screen);
    QCOMPARE(screen.state().lines.size(), 1);
    QVERIFY(!screen.state().selectedCustomer);
    QVERIFY(!screen.draft().customer);
    // The save ends normally although it is refused. The snack bar text and the count of writes
    // are what tell a refusal from a success.
    QVERIFY(!failureOf(screen.saveSaleBill(false)));
    QVERIFY(shownSnackBarTexts(&screen).contains("Please select a Customer."));
    // This bill already exists, so saving it would be an update. The next check adds that the row
    // keeps its old party id and is not blanked.
    QCOMPARE(f->spy->writes("sale_bills", backend::Operation::Update), 0);
    QCOMPARE(f->row("sale_bills", bill).value("party_id").toString(), gone);
}

// A balance that arrives as no number shows as none on its customer's chip
// (nothing is written from the picker); the other customers and the choice
// of this one are unaffected.
void TestAddSaleScreen::customerWithAnUnreadableBalanceIsOffered()
{
    const QString rahul = f->addCustomer("Rahul", 0);
    f->addCustomer("Ravi", 120.5);
    // The hook edits rows after the backend has read them and before the screen gets them. The
    // database keeps its valid balance of 0, and only a select on the parties table is touched.
    // The id is captured by value because the hook is stored in the spy and runs later.
    f->spy->state().after = [rahul](const backend::QuerySpec &spec, backend::Records &rows) {
        if (spec.table != "parties" || spec.operation != backend::Operation::Select)
            return;
        for (backend::Record &row : rows) {
            if (row.value("id").toString() == rahul)
                row.insert("balance", "abc");
        }
    };

    AddSaleScreen screen;
    screen.resize(1000, 700);
    // The screen is shown because the list of matches is expected to become visible, and a child
    // of a hidden window never does.
    screen.show();
    waitLoaded(screen);
    QCOMPARE(screen.state().parties.size(), 2);

    auto *field = screen.findChild<QLineEdit *>("customerSearchField");
    field->setFocus();
    // Two letters that begin both names in another case, so both customers must be offered.
    QTest::keyClicks(field, "ra");
    // Looked up from the window, not from the search field, so the list may hang anywhere in the
    // window.
    auto *options = screen.window()->findChild<QListView *>("customerOptions");
    QVERIFY(options && options->isVisible());
    const QAbstractItemModel *shown = options->model();
    QCOMPARE(shown->rowCount(), 2);
    // The matches keep the descending name order of the customer list: "Ravi" comes before "Rahul"
    // because v is later than h.
    QCOMPARE(shown->index(0, 0).data().toString(), QString("Ravi"));
    QCOMPARE(
        shown->index(0, 0).data(ui::PartyOptionDelegate::BalanceTextRole).toString(), QString("₹120.50 Due"));
    QCOMPARE(shown->index(1, 0).data().toString(), QString("Rahul"));
    QCOMPARE(
        shown->index(1, 0).data(ui::PartyOptionDelegate::BalanceTextRole).toString(), QString("No Balance"));
    options->grab(); // every shown row paints

    // An item view receives its mouse events on the viewport, and visualRect() is in viewport
    // coordinates, so the click must go there to hit the second row.
    QTest::mouseClick(
        options->viewport(), Qt::LeftButton, {}, options->visualRect(shown->index(1, 0)).center());
    QCOMPARE(field->text(), QString("Rahul"));
    QCOMPARE(screen.draft().customer->id, rahul);
}

void TestAddSaleScreen::saveMessagesInOrder()
{
    AddSaleScreen screen;
    waitLoaded(screen);
    // Both the lines and the customer are missing here. The first message is about the items,
    // which fixes the order of the checks.
    QVERIFY(!failureOf(screen.saveSaleBill(false)));
    QCOMPARE(shownSnackBarTexts(&screen).value(0), QString("Invoice is empty! Add items first."));

    SaleItemRow line;
    line.itemId = f->addItem("Soap", 5);
    line.quantity = Decimal::fromStored(1);
    line.salePrice = Decimal::fromStored(10);
    line.totalPrice = Money::fromStored(10);
    screen.appendLine(line);
    QVERIFY(!failureOf(screen.saveSaleBill(false)));
    // The earlier message may still be showing, so this one is searched for among all the texts
    // instead of being expected first.
    QVERIFY(shownSnackBarTexts(&screen).contains("Please select a Customer."));
    QCOMPARE(f->spy->writes("sale_bills", backend::Operation::Insert), 0);

    // A discount that is no amount is refused by name, never saved as 0.
    const QString customer = f->addCustomer("Rahul", 0);
    screen.selectCustomer(records::Party { .id = customer, .partyName = "Rahul" });
    // The second character is the letter O, not a zero. Reading just the leading digit would give
    // a discount of 1, and treating the text as empty would give 0. Neither may reach a saved
    // bill.
    screen.findChild<QLineEdit *>("discountField")->setText("1O");
    QVERIFY(!failureOf(screen.saveSaleBill(false)));
    QVERIFY(shownSnackBarTexts(&screen).contains("Discount must be a number"));
    QCOMPARE(f->spy->writes("sale_bills", backend::Operation::Insert), 0);

    // Grouped figures are amounts.
    screen.findChild<QLineEdit *>("discountField")->setText("1,000");
    // This checks the parsing alone and saves nothing: the discount is far larger than the bill of
    // 10.
    QCOMPARE(screen.state().discount, Money::fromRupees(1000));
}

void TestAddSaleScreen::saveThroughScreen()
{
    // A signed-in owner: the invoice records who made it.
    backend::EmbeddedAuthOptions options;
    options.dataDir = f->path();
    // The lowest hash cost keeps the sign-up quick; the strength of the hash plays no part in this
    // test.
    options.hashCost = backend::auth_crypto::PasswordHashCost::minimum();
    f->real->setAuth(
        std::make_unique<backend::EmbeddedAuth>(options, std::make_shared<backend::MemorySessionStore>()));
    const auto session = outcomeOf(f->real->auth().signUp("owner@example.com", "long enough secret"));
    // Two levels are checked: that the sign-up finished without an exception, and that it returned
    // a session.
    QVERIFY(session.value && *session.value);

    const QString customer = f->addCustomer("Rahul", 500);
    // The product's own figure of 3 deliberately disagrees with its batch of 10. Subtracting the 3
    // pieces sold from it would leave 0, whereas adding up the batches again gives 10 - 3 = 7, the
    // value expected after the save.
    const QString soap = f->addItem("Soap", 3);
    const QString batch = f->addBatch(soap, "B1", 10);
    AddSaleScreen screen;
    waitLoaded(screen);
    screen.selectCustomer(records::Party { .id = customer, .partyName = "Rahul" });
    SaleItemRow line;
    line.itemId = soap;
    line.batchId = batch;
    line.quantity = Decimal::fromStored(2);
    // The free piece leaves the stock but is not charged: 2 + 1 = 3 pieces go out, and the bill
    // stays at 2 x 50 = 100.
    line.freeQuantity = Decimal::fromStored(1);
    line.salePrice = Decimal::fromStored(50);
    line.totalPrice = Money::fromStored(100);
    screen.appendLine(line);
    QCOMPARE(screen.findChild<QLabel *>("bottomGrandTotal")->text(), QString("₹100.00"));

    QVERIFY(!failureOf(screen.saveSaleBill(false)));
    QVERIFY(shownSnackBarTexts(&screen).contains("Invoice Generated Successfully!"));
    QCOMPARE(f->number("items", soap, "current_stock"), 7.0); // the sum of its batches
    QCOMPARE(f->number("batches", batch, "batch_stock"), 7.0);
    // The unpaid bill is added to what the customer already owed: 500 + 100 = 600.
    QCOMPARE(f->number("parties", customer, "balance"), 600.0);
    const auto bills = f->rows("sale_bills", "company_id", f->company);
    QCOMPARE(bills.size(), 1);
    QCOMPARE(bills.first().value("bill_number").toString(), QString("INV-1"));
    QCOMPARE(bills.first().value("user_id").toString(), session.value->value().user.id);
}

void TestAddSaleScreen::typingAfterAChoiceDropsIt_data()
{
    // The "replace" column says whether the typing overwrites the whole name or goes on after it,
    // so "more letters" ends as "Rahul V".
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");
    // "Mira" is the exact name of a stored customer. Even so, typing it in full must not select
    // her; a customer has to be chosen.
    QTest::newRow("another name") << "Mira" << true;
    QTest::newRow("more letters") << " V" << false;
    QTest::newRow("emptied") << "" << true;
}

// What the field shows is what is saved: a party chosen before the typing is
// never billed.
void TestAddSaleScreen::typingAfterAChoiceDropsIt()
{
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    const QString rahul = f->addCustomer("Rahul", 0);
    f->addCustomer("Mira", 0);
    AddSaleScreen screen;
    waitLoaded(screen);
    screen.selectCustomer(records::Party { .id = rahul, .partyName = "Rahul" });
    SaleItemRow line;
    line.itemId = f->addItem("Soap", 5);
    line.quantity = Decimal::fromStored(1);
    line.salePrice = Decimal::fromStored(10);
    line.totalPrice = Money::fromStored(10);
    screen.appendLine(line);
    // Confirms that the choice was in the draft first, since otherwise the checks for its absence
    // below would prove nothing.
    QCOMPARE(screen.draft().customer->id, rahul);

    auto *field = screen.findChild<QLineEdit *>("customerSearchField");
    field->setFocus();
    if (replace)
        field->selectAll();
    else
        field->end(false);
    // keyClicks() with an empty string sends no key at all, so the "emptied" row deletes the
    // selected text with Backspace.
    if (typed.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
    const QString shown = field->text();
    QVERIFY(shown != "Rahul");
    QVERIFY(!screen.state().selectedCustomer);
    QVERIFY(!screen.draft().customer);
    // Appending a line makes the screen refresh. If that wrote the selected party back into the
    // field, the old name would return and replace what the user typed.
    screen.appendLine(line); // a redraw brings the old choice back neither
    QCOMPARE(field->text(), shown);
    QVERIFY(!screen.state().selectedCustomer);

    QVERIFY(!failureOf(screen.saveSaleBill(false)));
    QVERIFY(shownSnackBarTexts(&screen).contains("Please select a Customer."));
    // Neither a bill nor a changed balance may remain, so the refusal has to come before the first
    // write.
    QCOMPARE(f->rows("sale_bills", "company_id", f->company).size(), 0);
    QCOMPARE(f->number("parties", rahul, "balance"), 0.0);
}

void TestAddSaleScreen::quickAddSupplier()
{
    AddSaleScreen screen;
    waitLoaded(screen);
    // The name is trimmed before it is stored. The amount is typed without a sign and the party
    // type decides it: 500 for a supplier becomes a balance of -500.
    QVERIFY(!failureOf(screen.finishQuickAdd("  Acme ", "Supplier", "500")));
    QVERIFY(shownSnackBarTexts(&screen).contains("Supplier \"Acme\" added & selected!"));

    const auto parties = f->rows("parties", "company_id", f->company);
    QCOMPARE(parties.size(), 1);
    QCOMPARE(parties.first().value("party_name").toString(), QString("Acme"));
    QCOMPARE(parties.first().value("party_type").toString(), QString("Supplier"));
    QCOMPARE(parties.first().value("balance").toDouble(), -500.0);
    // Selected as stored, though a supplier is not among the customer
    // options: the draft bills the row just written.
    QCOMPARE(screen.state().selectedCustomer->partyName, QString("Acme"));
    QCOMPARE(screen.state().selectedCustomer->balance, Money::fromRupees(-500));
    QCOMPARE(screen.draft().customer->id, parties.first().value("id").toString());
    // The list holds customers alone, so the selection cannot be found by searching it and has to
    // be kept as a record of its own.
    QVERIFY(screen.state().parties.isEmpty());

    // An amount that is no number adds nobody.
    QVERIFY(!failureOf(screen.finishQuickAdd("Bina", "Customer", "12abc")));
    QCOMPARE(f->rows("parties", "company_id", f->company).size(), 1);
}

void TestAddSaleScreen::failuresAreShown()
{
    // A load that fails still completes its task: the error goes to a snack bar, the editor stays
    // empty, and the busy state is cleared so that the screen does not hang.
    AddSaleScreen missing(QString("no-such-invoice"));
    waitLoaded(missing);
    QVERIFY(shownSnackBarTexts(&missing).value(0).startsWith("Error loading invoice: "));
    QVERIFY(missing.state().lines.isEmpty());
    QVERIFY(!missing.state().busy);

    const QString customer = f->addCustomer("Rahul", 0);
    AddSaleScreen screen;
    fillOneLine(screen, customer);
    // Fails any query on the table of bill lines. It is set after the editor has been filled, so
    // that the save is what meets the error.
    f->spy->state().before = [](const backend::QuerySpec &spec) {
        if (spec.table == "sale_bill_items")
            throw backend::BackendError("disk full");
    };
    QVERIFY(!failureOf(screen.saveSaleBill(false)));
    QVERIFY(shownSnackBarTexts(&screen).contains("Error: disk full"));
    auto *save = screen.findChild<QPushButton *>("saveButton");
    QVERIFY(save->isEnabled());
    QCOMPARE(save->text(), QString("Save"));
    QCOMPARE(screen.state().lines.size(), 1); // the editor keeps its state
    // No bill may remain when its lines could not be written, because a header without lines would
    // still count as an invoice.
    QCOMPARE(f->rows("sale_bills", "company_id", f->company).size(), 0);
}

void TestAddSaleScreen::anyFailureOfTheSaveIsShown_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    // The three kinds are an arithmetic error, a plain standard exception and an error from the
    // backend. The save has to catch them all, not just the backend's own type.
    QTest::newRow("an amount beyond range") << 0 << "Error: Money overflow";
    QTest::newRow("any other exception") << 1 << "Error: bad allocation";
    // The limit applies to the message alone: 300 characters of it are kept, with "Error: " in
    // front and the ellipsis behind.
    QTest::newRow("a long message, cut") << 2 << QString("Error: ") + QString(300, 'x') + QString("…");
}

void TestAddSaleScreen::anyFailureOfTheSaveIsShown()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    const QString customer = f->addCustomer("Rahul", 0);
    AddSaleScreen screen;
    fillOneLine(screen, customer);
    f->spy->state().before = [kind](const backend::QuerySpec &spec) {
        if (spec.table != "sale_bill_items")
            return;
        if (kind == 0)
            throw std::overflow_error("Money overflow");
        if (kind == 1)
            throw std::runtime_error("bad allocation");
        // A message of 100,000 characters would make the snack bar unusable if it were shown in
        // full.
        throw backend::BackendError(QString(100000, 'x'));
    };
    QVERIFY(!failureOf(screen.saveSaleBill(false)));
    // The printed text is limited to 500 characters, so a failure with the long message does not
    // flood the test log.
    QVERIFY2(shownSnackBarTexts(&screen).contains(shown),
        qPrintable(shownSnackBarTexts(&screen).join(" / ").left(500)));
    auto *save = screen.findChild<QPushButton *>("saveButton");
    QVERIFY(save->isEnabled());
    QCOMPARE(save->text(), QString("Save"));
    QVERIFY(!screen.state().busy);
    QCOMPARE(f->rows("sale_bills", "company_id", f->company).size(), 0);
    // The customer's balance is part of the same save, so it must be unchanged as well when the
    // lines fail.
    QCOMPARE(f->number("parties", customer, "balance"), 0.0);

    // Still usable: the same bill saves once the failure is gone.
    f->spy->state().before = nullptr;
    QVERIFY(!failureOf(screen.saveSaleBill(false)));
    QCOMPARE(f->rows("sale_bills", "company_id", f->company).size(), 1);
}

void TestAddSaleScreen::saveAndPrint()
{
    // The application font is installed before the PDF is drawn, as its text is read back from the
    // document below.
    installApplicationFont();
    auto share = std::make_shared<platform::RecordingShareService>();
    // The share service is one instance for the whole process. The recording one keeps the
    // documents in memory instead of opening a dialog, and it is removed at the end so that later
    // tests do not use it.
    platform::ShareService::setInstance(share);
    const QString customer = f->addCustomer("Rahul Verma", 500);
    const QString soap = f->addItem("Soap", 5);
    AddSaleScreen screen;
    waitLoaded(screen);
    screen.selectCustomer(records::Party { .id = customer, .partyName = "Rahul Verma" });
    SaleItemRow line;
    line.itemId = soap;
    // This line carries its product name, unlike those of the other save tests, because the
    // printed invoice is searched for it.
    line.itemName = "Soap";
    line.quantity = Decimal::fromStored(2);
    line.salePrice = Decimal::fromStored(61.25);
    line.totalPrice = Money::fromStored(122.5);
    screen.appendLine(line);

    // The argument asks for printing as well, so the same call saves the bill and then hands its
    // PDF to the share service.
    QVERIFY(!failureOf(screen.saveSaleBill(true)));
    QVERIFY(shownSnackBarTexts(&screen).contains("Invoice Generated Successfully!"));
    QCOMPARE(share->documents().size(), 1);
    const auto &doc = share->documents().first();
    // The hyphen of INV-1 becomes an underscore in the file name. The 13 digits after it are not
    // fixed by the test, so the name is matched against a pattern.
    QVERIFY2(QRegularExpression("^INVOICE__INV_1_\\d{13}\\.pdf$").match(doc.fileName).hasMatch(),
        qPrintable(doc.fileName));
    const QString text = pdfreader::squeezed(pdfreader::text(doc.bytes));
    QVERIFY2(text.contains("Rahul Verma"), qPrintable(text));
    QVERIFY2(text.contains("122.50"), qPrintable(text));
    QVERIFY2(text.contains("Soap"), qPrintable(text));
    // 2 x 61.25 = 122.50 is added to the 500 already owed.
    QCOMPARE(f->number("parties", customer, "balance"), 622.5);
    platform::ShareService::setInstance(nullptr);
}

void TestAddSaleScreen::sheetsThroughNavigator()
{
    const QString soap = f->addItem("Soap", 5);
    f->addBatch(soap, "S1", 9, 20);
    QMainWindow window;
    Navigator nav(&window);
    auto *screen = new AddSaleScreen;
    nav.pushAndRemoveAll(screen);
    waitLoaded(*screen);

    // "Add Product" opens the selector; "ADD TO INVOICE" appends a line and closes it.
    QTest::mouseClick(screen->findChild<QPushButton *>("addProductButton"), Qt::LeftButton);
    // The sheet may open after the click has returned, so the test waits for it instead of reading
    // the overlays at once.
    QTRY_COMPARE_WITH_TIMEOUT(nav.openOverlays().size(), 1, test::kWorkDeadlineMs);
    auto *sheet = qobject_cast<ItemSelectorSheet *>(nav.openOverlays().first());
    QVERIFY(sheet);
    sheet->searchField()->setText("soap");
    // setText() does not emit textEdited(), which Qt sends for typing alone. It is emitted by hand
    // so that the sheet runs its search.
    emit sheet->searchField()->textEdited("soap");
    QCOMPARE(sheet->options().size(), 1);
    // Choosing a product is a task that has to finish before a batch can be chosen, while
    // chooseBatch() takes effect at once.
    QVERIFY(!failureOf(sheet->chooseOption(0)));
    sheet->chooseBatch(0);
    sheet->paidField()->setText("3");
    QTest::mouseClick(sheet->findChild<QPushButton *>("addToInvoiceButton"), Qt::LeftButton);
    QCOMPARE(screen->state().lines.size(), 1);
    // The batch's price of 20 was taken over: 3 x 20 = 60. The line is in the editor right after
    // the click, but the closing of the sheet is waited for.
    QCOMPARE(screen->state().lines.first().totalPrice, Money::fromStored(60.0));
    QTRY_VERIFY_WITH_TIMEOUT(nav.openOverlays().isEmpty(), test::kWorkDeadlineMs);
    QCOMPARE(screen->findChild<QLabel *>("bottomGrandTotal")->text(), QString("₹60.00"));

    // The line editor replaces the line in place.
    QToolButton *edit = nullptr;
    // The edit button is recognised by its tooltip. isHidden() is used because the window is never
    // shown here, so isVisible() would be false for every button; the parent is checked too, as a
    // button inside a hidden row does not report itself hidden.
    for (QToolButton *b : screen->findChildren<QToolButton *>())
        if (b->toolTip() == "Edit" && !b->isHidden() && !b->parentWidget()->isHidden())
            edit = b;
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(nav.openOverlays().size(), 1, test::kWorkDeadlineMs);
    auto *editor = qobject_cast<LineEditorSheet *>(nav.openOverlays().first());
    QVERIFY(editor);
    editor->findChild<QLineEdit *>("lineUnitPrice")->setText("25");
    QTest::mouseClick(editor->findChild<QPushButton *>("updateItemButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(nav.openOverlays().isEmpty(), test::kWorkDeadlineMs);
    // There is still one line, so the edit replaced it and did not append another. The quantity
    // was kept: 3 x 25 = 75.
    QCOMPARE(screen->state().lines.size(), 1);
    QCOMPARE(screen->state().lines.first().totalPrice, Money::fromStored(75.0));

    screen->deleteItemRow(0);
    QVERIFY(screen->state().lines.isEmpty());
    QCOMPARE(screen->findChild<QLabel *>("bottomGrandTotal")->text(), QString("₹0.00"));
}

void TestAddSaleScreen::newProductFromSelector()
{
    QMainWindow window;
    Navigator nav(&window);
    // The product form is opened by a route, so the routes have to be registered before the sheet
    // asks for it.
    routes::registerScreenRoutes(nav.routes());
    auto *screen = new AddSaleScreen;
    nav.pushAndRemoveAll(screen);
    waitLoaded(*screen);
    QTest::mouseClick(screen->findChild<QPushButton *>("addProductButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(nav.openOverlays().size(), 1, test::kWorkDeadlineMs);
    auto *sheet = qobject_cast<ItemSelectorSheet *>(nav.openOverlays().first());
    QVERIFY(sheet);
    sheet->searchField()->setText(" ghee ");
    emit sheet->searchField()->textEdited(" ghee ");
    QCOMPARE(sheet->options().size(), 1);
    // No product is stored, so the only option is the offer to create one from the typed text.
    QVERIFY(sheet->options().first().isNew);

    // The product form opens over the editor; its save closes it with true.
    QCoro::Task<void> choosing = sheet->chooseOption(0);
    auto *form = qobject_cast<AddItemScreen *>(nav.topScreen());
    QVERIFY(form);
    QCOMPARE(form->findChild<QLineEdit *>("nameInput")->text(), QString("ghee")); // as typed, trimmed
    // The name is changed from the one typed in the search. The message and the search field
    // checked below must show the saved name, not the search text.
    form->findChild<QLineEdit *>("nameInput")->setText("Ghee");
    form->findChild<QLineEdit *>("salePriceInput")->setText("550");
    form->findChild<QLineEdit *>("batchNumberInput")->setText("G1");
    form->findChild<QLineEdit *>("openingStockInput")->setText("8");
    QVERIFY(!failureOf(form->saveProductAndBatch()));
    // Saving closes the form, which lets the waiting choice continue and select the new product.
    // The task can be moved but not copied, hence std::move.
    QVERIFY(!failureOf(std::move(choosing)));

    QVERIFY(shownSnackBarTexts(screen).contains("Item \"Ghee\" added & selected!"));
    QCOMPARE(sheet->searchField()->text(), QString("Ghee"));
    // The price belongs to the batch: the field stays empty until G1 is chosen and then shows its
    // 550.
    QCOMPARE(sheet->priceField()->text(), QString()); // a batch is still to be chosen
    sheet->chooseBatch(0);
    QCOMPARE(sheet->priceField()->text(), QString("550"));
    sheet->addToInvoice();
    QCOMPARE(screen->state().lines.size(), 1);
    QCOMPARE(screen->state().lines.first().itemName, QString("Ghee"));
}

void TestAddSaleScreen::longNameKeepsTheLineInsideTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1280x720") << 1280;
    QTest::newRow("900x720") << 900;
}

// A 600-character name is cut to the line with "…"; the price, the line's
// total, its buttons and the bill's totals stay inside the window.
void TestAddSaleScreen::longNameKeepsTheLineInsideTheWindow()
{
    QFETCH(int, width);
    installApplicationFont();
    QString name;
    // Whole phrases of 28 characters are added until the text passes 600, at 616, and it is then
    // cut to exactly 600. The spaces matter, as they would also allow the label to wrap.
    while (name.size() < 600)
        name += QStringLiteral("Herbal Neem Tulsi Face Wash ");
    name.truncate(600);
    QMainWindow window;
    Navigator nav(&window);
    window.resize(width, 720);
    window.show();
    auto *screen = new AddSaleScreen;
    nav.pushAndRemoveAll(screen);
    waitLoaded(*screen);
    SaleItemRow line;
    line.itemId = f->addItem("Face Wash", 5);
    line.itemName = name;
    line.quantity = Decimal::fromStored(3);
    line.salePrice = Decimal::fromStored(348.22);
    line.totalPrice = Money::fromStored(1044.66);
    screen->appendLine(line);
    // Lets the layout place the new line before any positions are read.
    QApplication::processEvents();

    auto *block = screen->findChild<QFrame *>("saleLine");
    QVERIFY(block);
    auto *shown = block->findChild<QLabel *>("saleLineName");
    QVERIFY(shown);
    // The cut is for display only, and the full name stays available in the tooltip.
    QCOMPARE(shown->toolTip(), name);
    QTRY_VERIFY_WITH_TIMEOUT(shown->text().endsWith(QStringLiteral("…")), test::kWorkDeadlineMs);

    const QRect inside = window.rect();
    QList<QWidget *> mustShow;
    // Collects the line's other labels and buttons, which a name that refused to shrink would push
    // out to the right. The name itself is left out, since its shortening is checked above.
    for (QWidget *part : block->findChildren<QWidget *>())
        if (part != shown && (qobject_cast<QLabel *>(part) || qobject_cast<QToolButton *>(part)))
            mustShow << part;
    for (const char *objectName : { "bottomGrandTotal", "grandTotalAmount", "saveButton", "savePrintButton" })
        mustShow << screen->findChild<QWidget *>(objectName);
    // Four of the parts are the named ones, so at least four must come from the line. Without this
    // the loop below could pass after checking almost nothing.
    QVERIFY(mustShow.size() >= 8);
    for (QWidget *part : std::as_const(mustShow)) {
        // findChild() gives null for a name that does not exist, and the list takes it as it is,
        // so it is caught here before it is used.
        QVERIFY(part);
        // The parts sit in different parents, so their positions are converted to window
        // coordinates before they are compared with the window's edges.
        const QRect at(part->mapTo(&window, QPoint(0, 0)), part->size());
        QVERIFY2(at.left() >= inside.left() && at.right() <= inside.right(),
            qPrintable(QStringLiteral("%1 \"%2\" at %3..%4 of %5")
                           .arg(part->objectName(), part->property("text").toString())
                           .arg(at.left())
                           .arg(at.right())
                           .arg(inside.width())));
    }
    // A scroll area could take in a line that is too wide and still let the checks above pass, so
    // no visible one may need its horizontal bar.
    for (QScrollArea *area : screen->findChildren<QScrollArea *>())
        QVERIFY(!area->isVisible() || !area->horizontalScrollBar()->isVisible());
}

// Defines main() for this class. The two test bodies after it run like the others, because Qt
// finds tests through the slots declared in the class and not by their place in the text.
QTEST_MAIN(TestAddSaleScreen)
// A product kept without batches is billed from its own stock, and the
// delete gives the quantity back.
void TestAddSaleScreen::batchlessProductSoldAndDeleted()
{
    // Stored with a stock of 5 and no batch, so the product's own figure is all there is to sell
    // from.
    const QString tea = f->addItem("Loose Tea", 5);
    const QString rahul = f->addCustomer("Rahul", 0);
    QMainWindow window;
    Navigator nav(&window);
    auto *screen = new AddSaleScreen;
    nav.pushAndRemoveAll(screen);
    waitLoaded(*screen);
    screen->selectCustomer(records::Party { .id = rahul, .partyName = "Rahul" });

    QTest::mouseClick(screen->findChild<QPushButton *>("addProductButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(nav.openOverlays().size(), 1, test::kWorkDeadlineMs);
    auto *sheet = qobject_cast<ItemSelectorSheet *>(nav.openOverlays().first());
    QVERIFY(sheet);
    sheet->searchField()->setText("tea");
    emit sheet->searchField()->textEdited("tea");
    QVERIFY(!failureOf(sheet->chooseOption(0)));
    // A product without batches is not treated as an error: the notice about missing batches stays
    // hidden and the product's own stock is shown in its place.
    QVERIFY(sheet->findChild<QLabel *>("noBatchesText")->isHidden());
    QCOMPARE(sheet->findChild<QLabel *>("itemOwnStock")->text(), QString("Total Stock: 5.0"));
    sheet->paidField()->setText("2");
    sheet->priceField()->setText("40");
    QTest::mouseClick(sheet->findChild<QPushButton *>("addToInvoiceButton"), Qt::LeftButton);
    QCOMPARE(screen->state().lines.size(), 1);
    // The line must have no batch id at all, which tells the save to reduce the product's stock of
    // 5 by the 2 sold.
    QVERIFY(!screen->state().lines.first().batchId);
    QTRY_VERIFY_WITH_TIMEOUT(nav.openOverlays().isEmpty(), test::kWorkDeadlineMs);

    QVERIFY(!failureOf(screen->saveSaleBill(false)));
    QCOMPARE(f->number("items", tea, "current_stock"), 3.0);
    const auto bills = f->rows("sale_bills", "company_id", f->company);
    QCOMPARE(bills.size(), 1);
    QCOMPARE(f->number("parties", rahul, "balance"), 80.0);

    // The delete is given the bill's stored row and must reverse both effects of the save: the
    // stock goes from 3 back to 5, and the balance from 2 x 40 = 80 back to 0.
    QVERIFY(!failureOf(SaleDeleter::deleteSale(bills.first())));
    QCOMPARE(f->number("items", tea, "current_stock"), 5.0);
    QCOMPARE(f->number("parties", rahul, "balance"), 0.0);
}

// The quick add closes only after the party is written: a balance that is
// no amount keeps it open with the name still typed.
void TestAddSaleScreen::quickAddStaysOpenUntilSaved()
{
    QMainWindow window;
    Navigator nav(&window);
    auto *screen = new AddSaleScreen;
    nav.pushAndRemoveAll(screen);
    waitLoaded(*screen);
    QTest::mouseClick(screen->findChild<QToolButton *>("quickAddPartyButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(nav.openOverlays().size(), 1, test::kWorkDeadlineMs);
    // A QPointer turns null if the dialog is destroyed, where a plain pointer would be left
    // dangling.
    QPointer<QuickAddPartyDialog> dialog = qobject_cast<QuickAddPartyDialog *>(nav.openOverlays().first());
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>("quickAddName")->setText("Bina");
    dialog->findChild<QLineEdit *>("quickAddBalance")->setText("abc");
    QTest::mouseClick(dialog->findChild<QPushButton *>("quickAddConfirm"), Qt::LeftButton);
    // The refusal appears some time after the click, so it is waited for. The checks after it then
    // see the dialog as the refusal left it.
    QTRY_VERIFY_WITH_TIMEOUT(
        !dialog->findChild<QLabel *>("quickAddProblem")->isHidden(), test::kWorkDeadlineMs);
    QVERIFY(dialog->findChild<QLabel *>("quickAddProblem")->text().contains("must be a number"));
    QCOMPARE(nav.openOverlays().size(), 1);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>("quickAddName")->text(), QString("Bina"));
    // The button has to be usable again, because the second attempt is made in this same dialog
    // with the name left as it was.
    QVERIFY(dialog->findChild<QPushButton *>("quickAddConfirm")->isEnabled());
    QVERIFY(f->rows("parties", "company_id", f->company).isEmpty());

    // A grouped figure is accepted as 1500. The balance stays positive, unlike a supplier's, which
    // is stored as negative.
    dialog->findChild<QLineEdit *>("quickAddBalance")->setText("1,500");
    QTest::mouseClick(dialog->findChild<QPushButton *>("quickAddConfirm"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(nav.openOverlays().isEmpty(), test::kWorkDeadlineMs);
    const auto parties = f->rows("parties", "company_id", f->company);
    // One party after two attempts: the refused one wrote nothing, and the corrected one wrote a
    // single row.
    QCOMPARE(parties.size(), 1);
    QCOMPARE(parties.first().value("balance").toDouble(), 1500.0);
    QCOMPARE(screen->state().selectedCustomer->partyName, QString("Bina"));
    QCOMPARE(screen->findChild<QLineEdit *>("customerSearchField")->text(), QString("Bina"));
}

#include "test_add_sale_screen.moc"
