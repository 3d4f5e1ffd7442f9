// Every core owner refuses what its screen refuses, whoever calls it, on
// the backend under test (the embedded one, or a throwaway PostgreSQL
// database): a staff member without the right, a date no picker offers, a
// figure outside its field's range, a text far beyond any column, and a
// company other than the session's. Each refusal leaves every table as it
// was.
#include "backend/schema.h"
#include "backend_fixture.h"
#include "core/documents/document_delete.h"
#include "core/documents/document_save.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "core/expenses/expense_writes.h"
#include "core/funds/fund_entry_removal.h"
#include "core/funds/funds_service.h"
#include "core/items/batch_writes.h"
#include "core/items/bulk_item_update.h"
#include "core/items/item_removal.h"
#include "core/items/item_writes.h"
#include "core/parties/party_writes.h"
#include "core/payments/payment_save.h"
#include "core/payments/payment_writes.h"
#include "core/preferences.h"
#include "core/settings/settings_writes.h"
#include "core/settings/workspace_reset.h"
#include "core/staff/staff_writes.h"
#include "features/inventory/add_item_save.h"
#include "features/inventory/item_import_save.h"

#include <QJsonDocument>
#include <QMap>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace sorvik;
using namespace sorvik::test;
using backend::Record;
using backend::Records;

namespace {

using State = QMap<QString, QStringList>;

// The tables the owners write.
const QStringList kTables { "companies", "items", "batches", "parties", "company_users", "bill_settings",
    "expenses", "company_fund_entries", "company_fund_openings", "party_payments", "sale_bills",
    "sale_bill_items", "sales_returns", "purchase_bills", "purchase_bill_items", "purchase_returns" };

// One company's rows: a customer, a party no document names, an item with a
// batch, a staff member, an expense with its fund entry, a pending UPI
// payment, an invoice and a purchase bill (without lines).
struct Shop
{
    QString company;
    QString customer;
    // What the party deletions aim at. The customer is named by the invoice, the purchase bill and
    // the payment, while this one has nothing hanging on it.
    QString spare;
    QString item;
    QString batch;
    // Carries the owner account's e-mail address in both shops, as a Cashier. The last test turns
    // the second shop's row into an Admin to share that company with the account.
    QString member;
    QString expense;
    QString payment;
    QString invoice;
    QString purchase;
};

// The account that owns the first company; a staff member of the second
// (not its "Admin") carries its e-mail address.
const SessionAccount kOwnerAccount { QStringLiteral("owner-a"), QStringLiteral("sharma@shop.example") };

// The program's schema on the backend under test, installed as the
// process-wide client, with the session's company and a second one.
struct GuardEnv : Shop
{
    // Declared before the client for two reasons: the client is opened on its path in the
    // initialiser list, and members are destroyed in reverse, so the client goes before its
    // directory is removed.
    QTemporaryDir dir;
    QTemporaryDir prefs; // the funds keep a copy in the preferences
    std::shared_ptr<backend::BackendClient> client;
    Shop other; // a company the session does not work in
    // Counts the drafts made so far and numbers them. A case that runs twice in one environment
    // gets G-1 and then G-2, so its second save can't collide with the number of the first.
    int numbers = 0;
    // The first company's owner until a case signs a staff member in: what
    // each call is handed.
    Session session;

    // The order matters. The client and the preferences are installed process-wide first, because
    // openShop calls owners that are handed a session but no client. The session is filled last,
    // since the company's id exists only once openShop has inserted it.
    GuardEnv()
        : client(openTestBackend(dir.path(), backend::schemaSteps()))
    {
        backend::setBackend(client);
        Preferences::setInstance(std::make_shared<Preferences>(prefs.filePath("preferences.json")));
        // Fills the Shop part of this object, so the environment is itself the session's shop.
        // That lets a case take the environment wherever it takes a Shop, which the company test
        // uses to aim the same call at home.
        static_cast<Shop &>(*this) = openShop("Sharma Traders", kOwnerAccount.id);
        other = openShop("Verma Traders", "owner-b");
        session.companyId = company;
        session.account = kOwnerAccount;
    }

    // Builds one shop in order of dependence: the company first, as the other rows carry its id,
    // then parties and item, then what refers to them. Most rows go straight to the tables; the
    // batch and the expense go through their owners. The ids are returned, so the same code seeds
    // both companies.
    Shop openShop(const QString &name, const QString &owner)
    {
        Shop s;
        s.company = insert("companies", { { "company_name", name }, { "user_id", owner } });
        // A session of its own for the shop being built. The member session has no company yet on
        // the first call, and on the second it belongs to the first shop, which would make the two
        // owners below refuse.
        Session in;
        in.companyId = s.company;
        s.customer = insert("parties",
            { { "company_id", s.company }, { "party_name", "Ravi" }, { "party_type", "Customer" },
                { "balance", 0.0 } });
        s.spare = insert("parties",
            { { "company_id", s.company }, { "party_name", "Spare" }, { "party_type", "Supplier" },
                { "balance", 0.0 } });
        s.item = insert("items",
            { { "company_id", s.company }, { "name", "Soap" }, { "sale_price", 10.0 },
                { "current_stock", 0.0 } });
        // Written by the owner rather than as a bare row. The batch starts at 5 pieces under
        // number B1, which differs from the T1 and P1, P2 numbers the cases add later.
        s.batch
            = awaitOrFail(items::addItemBatch(in, s.item,
                              { { "company_id", s.company }, { "batch_no", "B1" }, { "batch_stock", 5.0 } }),
                "batch")
                  .value("id")
                  .toString();
        // A Cashier, so that the edits to Manager or Admin in the cases below really change the
        // row.
        s.member = insert("company_users",
            { { "company_id", s.company }, { "name", "Asha" }, { "role", "Cashier" },
                { "user_email", kOwnerAccount.email } });
        expenses::Expense e = anExpense();
        // anExpense fills in the environment's company, which is still empty while the first shop
        // is built and is the wrong one for the second, so it is replaced here.
        e.companyId = s.company;
        // Saved through the owner so that the fund entry belonging to the expense exists too:
        // entryOf looks it up later by this id.
        s.expense = awaitOrFail(expenses::saveExpense(in, e), "expense").id;
        // Left Pending so that completing it has something to change: the company test expects a
        // different state after the allowed call.
        s.payment = insert("party_payments",
            { { "company_id", s.company }, { "party_id", s.customer }, { "amount", 40.0 },
                { "payment_type", payments::kPaymentIn }, { "balance_effect", "credit" },
                { "payment_date", "2026-12-10T10:00:00.000" }, { "payment_mode", "UPI" },
                { "payment_status", "Pending" } });
        // A bill without lines and with a zero total: enough to be edited or deleted by id,
        // without stock or balances behind it.
        s.invoice = insert("sale_bills",
            { { "company_id", s.company }, { "party_id", s.customer }, { "bill_number", "INV-1" },
                { "bill_date", "2026-12-10T10:00:00.000" }, { "total_amount", 0.0 } });
        // Made out to the customer rather than to the spare supplier, so that the spare party
        // stays free of documents.
        s.purchase = insert("purchase_bills",
            { { "company_id", s.company }, { "party_id", s.customer }, { "bill_number", "P-1" },
                { "bill_date", "2026-12-10T10:00:00.000" }, { "total_amount", 0.0 } });
        return s;
    }
    // Takes both process-wide instances back before the members go, so that later code can't reach
    // a client or preferences whose temporary directory has been removed. The next environment
    // installs its own.
    ~GuardEnv()
    {
        backend::setBackend(nullptr);
        Preferences::setInstance(nullptr);
    }

    // Writes a row directly through the client, past the owners and their checks, and returns the
    // id the backend gave it. Seeding needs this: it fills a company the session may not write to.
    QString insert(const char *table, const Record &row)
    {
        return awaitOrFail(client->from(table).insert(row).select("id").single(), "insert")
            .value("id")
            .toString();
    }
    // Reads a row whole, as some owners are handed the record itself and not its id. It reads
    // through the client without a company filter, so a case can fetch the other company's row;
    // the row must exist, since single() asks for exactly one.
    Record row(const char *table, const QString &id)
    {
        return awaitOrFail(client->from(table).select().eq("id", id).single(), "row");
    }

    // Every row of every table, each as its JSON text, sorted.
    State state()
    {
        // Covers both companies, as the queries have no filter: a write that landed in the wrong
        // one shows up as well. Two states are compared as a whole, so one changed column in one
        // row is enough to tell them apart.
        State all;
        for (const QString &table : kTables) {
            QStringList texts;
            for (const Record &r : awaitOrFail(client->from(table).select().execute(), table))
                texts << QString::fromUtf8(QJsonDocument(r).toJson(QJsonDocument::Compact));
            // The queries ask for no order, so the same rows may come back in another one. Without
            // the sort, an untouched table could look changed.
            texts.sort();
            all.insert(table, texts);
        }
        return all;
    }

    // Belongs to the session's company; cases that aim elsewhere replace companyId afterwards. The
    // amount of 300 matters to the edit case, which saves 350 so that the change is visible.
    expenses::Expense anExpense(const QString &date = QStringLiteral("2026-12-14T10:00:00.000"))
    {
        expenses::Expense e;
        e.companyId = company;
        e.category = "Rent";
        e.amount = Money::fromRupees(300);
        e.expenseDate = date;
        e.paymentMode = "Cash";
        return e;
    }
    // A draft that should be accepted as it stands: one line, one piece at 10, dated half past
    // nine on the day asked for. Cases then spoil a single field, so a refusal can be put down to
    // that field.
    documents::DocumentDraft draft(const documents::DocumentKind &kind, const QDate &day)
    {
        documents::DocumentDraft d;
        d.companyId = company;
        d.partyId = customer;
        d.number = QStringLiteral("G-%1").arg(++numbers);
        d.date = QDateTime(day, QTime(9, 30));
        d.businessCategory = "Pharmacy";
        documents::DocumentLine line;
        line.itemId = item;
        line.quantity = Decimal::fromInt(1);
        line.unitPrice = Decimal::fromInt(10);
        // Worked out with the documents' own helper from the quantity and price above, so the
        // line's total agrees with its parts: 1 × 10.
        line.total = documents::lineTotal(line.quantity, line.unitPrice);
        d.lines << line;
        // Kinds that bring goods in also need the batch received, one entry for the one line. Its
        // number comes from the same counter as the document's: G-2 goes with P2. Other kinds
        // leave the list empty.
        if (kind.linesReceiveGoods) {
            documents::ReceivedBatch received;
            received.itemName = QStringLiteral("Soap");
            received.batchNo = QStringLiteral("P%1").arg(numbers);
            d.received << received;
        }
        return d;
    }
    // A document of `kind` in `to`'s company, for its customer, of its item.
    documents::DocumentDraft draftIn(const documents::DocumentKind &kind, const Shop &to)
    {
        // Starts from the session's draft and replaces the three ids that tie it to a shop.
        // Passing the environment itself gives a draft wholly at home, which several cases take
        // and then point elsewhere in one field.
        documents::DocumentDraft d = draft(kind, QDate(2026, 12, 14));
        d.companyId = to.company;
        d.partyId = to.customer;
        d.lines.first().itemId = to.item;
        return d;
    }
    // Finds the fund entry by what it was made from, not by its company, so it works for either
    // shop's expense. value(0) gives an empty record when nothing matches, so a missing entry
    // shows up later, in the owner's answer, and not here.
    FundEntry entryOf(const QString &sourceType, const QString &sourceId)
    {
        const Records rows = awaitOrFail(client->from("company_fund_entries")
                                             .select()
                                             .eq("source_type", sourceType)
                                             .eq("source_id", sourceId)
                                             .execute(),
            "entry");
        return FundEntry::fromRecord(rows.value(0));
    }
};

using Op = std::function<QCoro::Task<void>(GuardEnv &)>;

// Gives owners with different results one common type, so that they fit in a table of cases. The
// result is dropped, but an exception still passes through the co_await, and that is how a refusal
// reaches the test. The task is taken by value to stay alive until it has finished.
template <typename T> QCoro::Task<void> done(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// A product that should be accepted. Tea differs from the seeded Soap, so the name is free in the
// shop; the cases override one column at a time.
Record newItem(const GuardEnv &e, const QString &name = QStringLiteral("Tea"))
{
    return { { "company_id", e.company }, { "name", name }, { "sale_price", 12.0 }, { "gst_rate", 5.0 } };
}

// Carries the session's company. A case that wants another shop's batch has to pass it through
// in(), while one that changes just the item's id leaves it as it is.
Record newBatch(const GuardEnv &e, const QString &number = QStringLiteral("T1"))
{
    return { { "company_id", e.company }, { "batch_no", number }, { "batch_stock", 3.0 } };
}

// Every owner, the right it asks and its refusal.
struct RightCase
{
    const char *name;
    // The actions withheld together. The rest stays allowed, so a refusal also shows that no other
    // right stands in for these.
    QList<std::pair<const char *, const char *>> denied; // area, action
    // Completes the sentence "You don't have permission to ...", which the test compares in full.
    const char *refusal;
    // Run twice on the same environment, first without the right and then with it. It must
    // therefore work after a refused attempt and change at least one table when it goes through.
    Op op;
};

// Built afresh for the table and again for each row, which names a case by its position. The order
// must therefore not depend on anything that changes between calls.
QList<RightCase> rightCases()
{
    using namespace items;
    return {
        { "add product", { { "inventory", "create" } }, "add items",
            [](GuardEnv &e) { return done(createItem(e.session, newItem(e), { newBatch(e) })); } },
        { "import a product", { { "inventory", "create" } }, "add items",
            [](GuardEnv &e) {
                // The company is given on its own as well as inside both rows; here the three
                // agree, so the missing right is the one thing to refuse.
                return done(importItem(e.session, e.company, newItem(e), newBatch(e), HeldName::KeptOut));
            } },
        { "add a batch", { { "inventory", "create" } }, "add items",
            [](GuardEnv &e) { return done(addItemBatch(e.session, e.item, newBatch(e))); } },
        { "edit a batch", { { "inventory", "edit" } }, "edit items",
            [](GuardEnv &e) {
                return done(saveItemBatch(e.session, e.item, e.batch, { { "mrp", 20.0 } }));
            } },
        { "delete a batch", { { "inventory", "delete" } }, "delete items",
            [](GuardEnv &e) { return deleteItemBatch(e.session, e.item, e.batch); } },
        { "edit an item", { { "inventory", "edit" } }, "edit items",
            [](GuardEnv &e) {
                return done(saveItemMaster(e.session, e.item, { { "name", "Soap Bar" } }));
            } },
        { "bulk edit", { { "inventory", "edit" } }, "edit items",
            [](GuardEnv &e) { return done(updateItemsColumn(e.session, { e.item }, "sale_price", 99.0)); } },
        { "bulk set", { { "inventory", "edit" } }, "edit items",
            [](GuardEnv &e) { return setOnItems(e.session, { e.item }, "category", "Soaps"); } },
        { "delete an item", { { "inventory", "delete" } }, "delete items",
            [](GuardEnv &e) { return done(removeItem(e.session, e.row("items", e.item))); } },
        { "delete items", { { "inventory", "delete" } }, "delete items",
            [](GuardEnv &e) { return done(removeItems(e.session, { e.item })); } },
        { "undo an item delete", { { "inventory", "delete" } }, "delete items",
            [](GuardEnv &e) {
                // Nothing was removed beforehand: the undo is handed a made-up product without
                // batches. It asks for the right to delete, not to create, since it belongs to the
                // deletion.
                return restoreItem(e.session, RemovedItem { newItem(e, "Restored"), {} });
            } },
        { "new party", { { "parties", "create" } }, "create parties",
            [](GuardEnv &e) {
                // No id means a new party, and the right asked for is create. The next case calls
                // the same function with an id and needs edit instead.
                return done(parties::saveParty(e.session, std::nullopt,
                    { { "company_id", e.company }, { "party_name", "Mohan" },
                        { "party_type", "Customer" } }));
            } },
        { "party balance", { { "parties", "edit" } }, "edit parties",
            [](GuardEnv &e) {
                return done(parties::saveParty(e.session, e.customer, { { "balance", 5000.0 } }));
            } },
        { "quick add", { { "parties", "create" }, { "sales", "create" }, { "sales", "edit" } },
            "create parties",
            [](GuardEnv &e) {
                // Three rights are withheld at once here, where the other cases withhold one. The
                // refusal still speaks of creating parties, though two of the three belong to
                // sales.
                return done(parties::addParty(e.session,
                    { { "company_id", e.company }, { "party_name", "Quick" },
                        { "party_type", "Customer" } }));
            } },
        { "party details", { { "parties", "edit" } }, "edit parties",
            [](GuardEnv &e) {
                return done(
                    parties::updatePartyDetails(e.session, e.customer, { "Ravi K", "98", "Pune", "" }));
            } },
        { "delete party", { { "parties", "delete" } }, "delete parties",
            [](GuardEnv &e) { return parties::deleteParty(e.session, e.spare); } },
        { "undo a party delete", { { "parties", "delete" } }, "delete parties",
            [](GuardEnv &e) {
                return parties::restoreParty(e.session,
                    { { "company_id", e.company }, { "party_name", "Back" }, { "party_type", "Customer" } });
            } },
        { "new staff as Owner", { { "settings", "edit" } }, "manage staff",
            [](GuardEnv &e) {
                // Sets a PIN along with the new row, which is why the allowed half of this case is
                // left out on a server.
                return done(staff::saveStaffMember(
                    e.session, std::nullopt, e.company, { { "name", "Boss" }, { "role", "Owner" } }, "1234"));
            } },
        { "own permission map", { { "settings", "edit" } }, "manage staff",
            [](GuardEnv &e) {
                // The PIN is empty, so this edit changes the permissions alone and its allowed
                // half runs on a server too, unlike the two cases that set a PIN.
                return done(staff::saveStaffMember(e.session, e.member, e.company,
                    { { "permissions", QJsonObject { { "settings", "all" } } } }, ""));
            } },
        { "delete staff", { { "settings", "edit" } }, "manage staff",
            [](GuardEnv &e) { return staff::deleteStaffMember(e.session, e.member, e.company); } },
        { "reset a PIN", { { "settings", "edit" } }, "manage staff",
            [](GuardEnv &e) { return staff::storeStaffPin(e.session, e.member, e.company, "9999"); } },
        { "company settings", { { "settings", "edit" } }, "edit settings",
            [](GuardEnv &e) {
                // One call writes the company's row and a bill_settings row, so the refusal has to
                // hold back both. The new name differs from Sharma Traders, which lets the allowed
                // call show in the state.
                return settings::saveCompanySettings(e.session, e.company,
                    { { "company_name", "Verma Traders" } },
                    { settings::SettingsRowWrite { "bill_settings", { { "company_id", e.company } } } });
            } },
        { "logo", { { "settings", "edit" } }, "edit settings",
            [](GuardEnv &e) { return settings::saveLogoAddress(e.session, e.company, "file:///logo.png"); } },
        { "workspace reset", { { "settings", "edit" } }, "edit settings",
            [](GuardEnv &e) { return settings::resetWorkspace(e.session, e.company); } },
        { "fund entry with its expense", { { "cash_in_hand", "delete" } }, "delete fund entries",
            [](GuardEnv &e) {
                // The entry belongs to an expense, but what counts is the right to delete fund
                // entries. The right to delete expenses stays granted here and isn't enough. The
                // next case comes from the expense's side and asks for the same right.
                return deleteFundEntry(e.session, e.company, e.entryOf(kExpenseSource, e.expense));
            } },
        { "expense with its entry", { { "cash_in_hand", "delete" } }, "delete fund entries",
            [](GuardEnv &e) { return expenses::deleteExpenseWithEntry(e.session, e.company, e.expense); } },
    };
}

// The row as it would be written in `to`'s company.
Record in(const Shop &to, Record row)
{
    // insert replaces a company_id that is there and adds one that is missing, so this works for
    // full rows and for edits that name a single column. The row is a copy; the caller's stays as
    // it was.
    row.insert("company_id", to.company);
    return row;
}

// An owner aimed at a company (`to`'s, or `to`'s rows by id) by the
// session's staff member.
struct ScopeCase
{
    const char *name;
    // Called first with the other shop, then with the environment as its own shop. Whatever is
    // foreign has to come from the second argument, or the two calls would not differ.
    std::function<QCoro::Task<void>(GuardEnv &, const Shop &)> op;
    // False where the server keeps PINs and sets one only for a machine of
    // the shop (tests/backend/postgres): there it goes no further in the
    // session's own company either.
    bool storesOnServer = true;
};

// The cases reach the other company in three ways: by its id as an argument, by the id of one of
// its rows, or by a row that carries its id. Several mix one foreign part with parts of the
// session's own, since an owner that checked just the company argument would let those through.
QList<ScopeCase> scopeCases()
{
    using namespace items;
    using namespace documents;
    using E = GuardEnv;
    using S = Shop;
    // Company and party are separate arguments so that a payment in the session's company can name
    // the other shop's party.
    const auto payment = [](const QString &company, const QString &party) {
        payments::PaymentDraft d;
        d.companyId = company;
        d.partyId = party;
        d.amount = Money::fromRupees(50);
        d.paymentDate = QDateTime(QDate(2026, 12, 14), QTime(11, 0));
        return d;
    };
    // The ledger's payment takes its date as text, where the draft above holds a QDateTime;
    // otherwise it serves the same purpose and mixes company and party in the same way.
    const auto ledgerPayment = [](const QString &company, const QString &party) {
        payments::PartyPayment p;
        p.companyId = company;
        p.partyId = party;
        p.amount = Money::fromRupees(20);
        p.paymentType = payments::kPaymentIn;
        p.paymentDate = QStringLiteral("2026-12-14T10:00:00.000");
        p.paymentMode = QStringLiteral("Cash");
        return p;
    };
    return {
        { "add product",
            [](E &e, const S &t) {
                return done(createItem(e.session, in(t, newItem(e)), { in(t, newBatch(e)) }));
            } },
        { "import a product",
            [](E &e, const S &t) {
                return done(importItem(
                    e.session, t.company, in(t, newItem(e)), in(t, newBatch(e)), HeldName::KeptOut));
            } },
        { "add a batch",
            [](E &e, const S &t) { return done(addItemBatch(e.session, t.item, newBatch(e))); } },
        { "edit a batch",
            [](E &e, const S &t) {
                // Nothing but ids here: no argument names a company, so the owner has to learn it
                // from the stored rows.
                return done(saveItemBatch(e.session, t.item, t.batch, { { "mrp", 20.0 } }));
            } },
        { "delete a batch", [](E &e, const S &t) { return deleteItemBatch(e.session, t.item, t.batch); } },
        { "edit an item",
            [](E &e, const S &t) {
                return done(saveItemMaster(e.session, t.item, { { "name", "Soap Bar" } }));
            } },
        { "move an item",
            [](E &e, const S &t) {
                // The item is the session's own, but the row would carry it into the other
                // company. Aimed at home, the same row is a plain rename from Soap to Soap Bar.
                return done(saveItemMaster(e.session, e.item, in(t, { { "name", "Soap Bar" } })));
            } },
        { "bulk edit",
            [](E &e, const S &t) -> QCoro::Task<void> {
                // Built before the co_await: g++ 12 mishandles temporaries inside one.
                const QStringList ids { e.item, t.item };
                // The list starts with the session's own item and ends with a foreign one. Neither
                // may change: writing the first before noticing the second would show in the
                // state. Aimed at home, the list names one item twice.
                auto updating = updateItemsColumn(e.session, ids, QStringLiteral("sale_price"), 99.0);
                const std::optional<backend::BackendError> failed = co_await updating;
                // This owner can hand a failure back as its result instead of throwing it. done()
                // would drop that and the case would look as if it went through, so it is thrown
                // here for the test to catch.
                if (failed)
                    throw *failed;
            } },
        { "bulk set",
            [](E &e, const S &t) {
                return setOnItems(e.session, { e.item, t.item }, "category", "Soaps");
            } },
        { "delete an item",
            [](E &e, const S &t) { return done(removeItem(e.session, e.row("items", t.item))); } },
        { "delete items",
            [](E &e, const S &t) {
                // The session's item comes first and must survive along with the foreign one: a
                // deletion that stopped halfway would leave a different state.
                return done(removeItems(e.session, { e.item, t.item }));
            } },
        { "undo an item delete",
            [](E &e, const S &t) {
                // The company is named just in the row to be restored. Its batch list is empty, so
                // nothing else could give the target away.
                return restoreItem(e.session, RemovedItem { in(t, newItem(e, "Restored")), {} });
            } },
        { "new party",
            [](E &e, const S &t) {
                return done(parties::saveParty(e.session, std::nullopt,
                    { { "company_id", t.company }, { "party_name", "Mohan" },
                        { "party_type", "Customer" } }));
            } },
        { "party balance",
            [](E &e, const S &t) {
                // Aimed by id alone. At home the balance goes from 0 to 5000, so the allowed call
                // is visible in the state.
                return done(parties::saveParty(e.session, t.customer, { { "balance", 5000.0 } }));
            } },
        { "move a party",
            [](E &e, const S &t) {
                // An own party with a row that names the other company: the id by itself would
                // pass, so the row's content has to be checked as well.
                return done(parties::saveParty(e.session, e.customer, in(t, { { "balance", 5000.0 } })));
            } },
        { "quick add",
            [](E &e, const S &t) {
                return done(parties::addParty(e.session,
                    { { "company_id", t.company }, { "party_name", "Quick" },
                        { "party_type", "Customer" } }));
            } },
        { "party details",
            [](E &e, const S &t) {
                return done(
                    parties::updatePartyDetails(e.session, t.customer, { "Ravi K", "98", "Pune", "" }));
            } },
        { "delete party", [](E &e, const S &t) { return parties::deleteParty(e.session, t.spare); } },
        { "undo a party delete",
            [](E &e, const S &t) {
                return parties::restoreParty(e.session,
                    { { "company_id", t.company }, { "party_name", "Back" }, { "party_type", "Customer" } });
            } },
        { "new staff",
            [](E &e, const S &t) {
                // Creates the row and sets a PIN in one call. The false that closes this case
                // leaves its allowed half out on a server.
                return done(staff::saveStaffMember(e.session, std::nullopt, t.company,
                    { { "name", "Boss" }, { "role", "Manager" } }, "1234"));
            },
            false },
        { "edit staff",
            [](E &e, const S &t) {
                // With an empty PIN this touches just the role, Cashier to Manager, so it can be
                // carried through on a server as well.
                return done(
                    staff::saveStaffMember(e.session, t.member, t.company, { { "role", "Manager" } }, ""));
            } },
        { "delete staff",
            [](E &e, const S &t) { return staff::deleteStaffMember(e.session, t.member, t.company); } },
        { "reset a PIN",
            [](E &e, const S &t) { return staff::storeStaffPin(e.session, t.member, t.company, "9999"); },
            false },
        { "company settings",
            [](E &e, const S &t) {
                // Argument and settings row name the same company. The next case splits them: the
                // session's company as the argument, the other one inside the row.
                return settings::saveCompanySettings(e.session, t.company, { { "company_name", "Renamed" } },
                    { settings::SettingsRowWrite { "bill_settings", { { "company_id", t.company } } } });
            } },
        { "a settings row",
            [](E &e, const S &t) {
                // The company's own columns would be acceptable here, the settings row is not. The
                // rename must not be written either, so the whole call stands or falls together.
                return settings::saveCompanySettings(e.session, e.company, { { "company_name", "Renamed" } },
                    { settings::SettingsRowWrite { "bill_settings", { { "company_id", t.company } } } });
            } },
        { "logo",
            [](E &e, const S &t) {
                return settings::saveLogoAddress(e.session, t.company, "file:///logo.png");
            } },
        { "workspace reset",
            [](E &e, const S &t) { return settings::resetWorkspace(e.session, t.company); } },
        { "rename a workspace",
            [](E &e, const S &t) { return settings::renameCompany(e.session, t.company, "Renamed"); } },
        { "delete a workspace",
            [](E &e, const S &t) { return settings::deleteCompany(e.session, t.company); } },
        { "opening balances",
            [](E &e, const S &t) {
                return FundsService::saveOpenings(
                    e.session, t.company, Money::fromRupees(100), Money::fromRupees(50));
            } },
        { "add a fund entry",
            [](E &e, const S &t) {
                // No date is set, unlike in the date cases, so nothing but the company can be at
                // fault.
                FundEntry entry;
                entry.type = QStringLiteral("in");
                entry.account = QStringLiteral("cash");
                entry.amount = Money::fromRupees(5);
                return done(FundsService::addEntry(e.session, t.company, entry));
            } },
        { "remove a fund entry",
            [](E &e, const S &t) {
                // The entry is read from the other shop's expense and handed over whole. The case
                // after this one gives the same entry to deleteFundEntry, so both ways of removing
                // it are held to the company.
                return FundsService::removeEntry(e.session, t.company, e.entryOf(kExpenseSource, t.expense));
            } },
        { "delete a fund entry",
            [](E &e, const S &t) {
                return deleteFundEntry(e.session, t.company, e.entryOf(kExpenseSource, t.expense));
            } },
        { "new expense",
            [](E &e, const S &t) {
                // anExpense fills in the session's company, so it has to be replaced for the
                // expense to be aimed at the shop under test.
                expenses::Expense x = e.anExpense();
                x.companyId = t.company;
                return done(expenses::saveExpense(e.session, x));
            } },
        { "edit an expense",
            [](E &e, const S &t) {
                // The expense still names the session's company; only its id is the other shop's.
                // Trusting companyId would overwrite a foreign row. At home the amount goes from
                // 300 to 350, which makes the edit visible.
                expenses::Expense x = e.anExpense();
                x.id = t.expense;
                x.amount = Money::fromRupees(350);
                return done(expenses::saveExpense(e.session, x));
            } },
        { "delete an expense",
            [](E &e, const S &t) { return done(expenses::deleteExpense(e.session, t.expense)); } },
        { "expense with its entry",
            [](E &e, const S &t) {
                return expenses::deleteExpenseWithEntry(e.session, t.company, t.expense);
            } },
        { "payment",
            [payment](E &e, const S &t) {
                return done(
                    payments::savePayment(e.session, payment(t.company, t.customer), QStringLiteral("Ravi")));
            } },
        { "payment to a party",
            [payment](E &e, const S &t) {
                // The payment is booked in the session's own company but for the other shop's
                // party, whose balance must not move.
                return done(
                    payments::savePayment(e.session, payment(e.company, t.customer), QStringLiteral("Ravi")));
            } },
        { "edit a payment",
            [payment](E &e, const S &t) {
                // Company and party are both the session's, and just the payment being replaced is
                // foreign.
                return done(payments::savePayment(
                    e.session, payment(e.company, e.customer), QStringLiteral("Ravi"), t.payment));
            } },
        { "ledger payment",
            [ledgerPayment](E &e, const S &t) {
                // Company and party are both the other shop's here; the case after it keeps the
                // company at home and leaves the party foreign.
                return done(payments::recordPartyPayment(
                    e.session, ledgerPayment(t.company, t.customer), QStringLiteral("Ravi")));
            } },
        { "ledger payment to a party",
            [ledgerPayment](E &e, const S &t) {
                return done(payments::recordPartyPayment(
                    e.session, ledgerPayment(e.company, t.customer), QStringLiteral("Ravi")));
            } },
        { "delete a payment",
            [](E &e, const S &t) { return done(payments::deletePartyPayment(e.session, t.payment)); } },
        { "complete a payment",
            [](E &e, const S &t) { return done(payments::markPaymentCompleted(e.session, t.payment)); } },
        { "invoice",
            [](E &e, const S &t) {
                // The draft is foreign as a whole: company, party and item. The three cases that
                // follow start from a draft at home and make one id foreign each, so a check of
                // the company alone doesn't pass them all.
                return done(saveDocument(e.session, invoiceKind(), e.draftIn(invoiceKind(), t)));
            } },
        { "invoice to a customer",
            [](E &e, const S &t) {
                DocumentDraft d = e.draftIn(invoiceKind(), e);
                d.partyId = t.customer;
                return done(saveDocument(e.session, invoiceKind(), d));
            } },
        { "invoice of an item",
            [](E &e, const S &t) {
                // The foreign id sits in a line, the deepest place in a draft. Letting it through
                // would mean selling from the other shop's stock.
                DocumentDraft d = e.draftIn(invoiceKind(), e);
                d.lines.first().itemId = t.item;
                return done(saveDocument(e.session, invoiceKind(), d));
            } },
        { "edit an invoice",
            [](E &e, const S &t) {
                // Saving with an id replaces an existing invoice. The draft is at home throughout,
                // so the stored invoice's company is what has to be looked at.
                DocumentDraft d = e.draftIn(invoiceKind(), e);
                d.id = t.invoice;
                return done(saveDocument(e.session, invoiceKind(), d));
            } },
        { "delete an invoice",
            [](E &e, const S &t) {
                // The owner gets the full row, read past the owners. At home this deletes the
                // seeded invoice, which has no lines.
                return deleteDocument(e.session, invoiceKind(), e.row("sale_bills", t.invoice));
            } },
        { "credit note",
            [](E &e, const S &t) {
                return done(saveDocument(e.session, creditNoteKind(), e.draftIn(creditNoteKind(), t)));
            } },
        { "purchase bill",
            [](E &e, const S &t) {
                return done(saveDocument(e.session, purchaseBillKind(), e.draftIn(purchaseBillKind(), t)));
            } },
        { "purchase of an item",
            [](E &e, const S &t) {
                // The same as for invoices, from the side where goods come in: the batch received
                // would otherwise be put on the other shop's item.
                DocumentDraft d = e.draftIn(purchaseBillKind(), e);
                d.lines.first().itemId = t.item;
                return done(saveDocument(e.session, purchaseBillKind(), d));
            } },
        { "debit note",
            [](E &e, const S &t) {
                return done(saveDocument(e.session, debitNoteKind(), e.draftIn(debitNoteKind(), t)));
            } },
        { "delete a purchase bill",
            [](E &e, const S &t) {
                // Deletes the seeded bill, which has no lines and so no received goods to take
                // back.
                return deleteDocument(e.session, purchaseBillKind(), e.row("purchase_bills", t.purchase));
            } },
    };
}

// Every action of every area, each allowed but the denied ones.
QJsonObject permissionsWithout(const QList<std::pair<const char *, const char *>> &denied)
{
    // For a denial of inventory and create, the inventory entry holds create as false and view,
    // edit and delete as true, and the other areas hold true throughout. Refused actions are
    // written out as false rather than left out.
    QJsonObject map;
    for (const char *area : { "sales", "purchases", "inventory", "parties", "expenses", "dashboard",
             "cash_in_hand", "payment_logs", "staff_management", "reports", "settings" }) {
        QJsonObject actions;
        for (const char *action : { "view", "create", "edit", "delete" }) {
            // The names are C strings, so they are compared by content; == would compare
            // addresses. With an empty list any_of is false, and that is how a staff member with
            // every right is made.
            const bool refused = std::any_of(denied.begin(), denied.end(),
                [&](const auto &d) { return qstrcmp(d.first, area) == 0 && qstrcmp(d.second, action) == 0; });
            actions.insert(QLatin1String(action), !refused);
        }
        map.insert(QLatin1String(area), actions);
    }
    return map;
}

// Turns the session into a staff member's while the owner's account stays in it. The tests expect
// refusals in that state, so the account must not lend its rights to the staff member. Calling it
// again replaces the permissions.
void signInStaff(GuardEnv &env, const QJsonObject &permissions)
{
    env.session.staffId = QStringLiteral("staff-1");
    env.session.staffPermissions = permissions;
}

// Together with the day below this lies on either side of the dates a form accepts. Both are valid
// dates, so they have to be refused for their range and not as unreadable.
const QDate kLongAgo(1800, 1, 1);
const QDate kFarAhead(9999, 12, 31);

// Midnight with milliseconds and no zone, as in 1800-01-01T00:00:00.000. Four-digit years matter:
// Qt's ISO form of a date is empty beyond the year 9999.
QString isoDay(const QDate &day)
{
    return day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
}

// A date or a figure that its form refuses, sent to its saver, and the
// start of the refusal.
struct ValueCase
{
    QString name;
    // Just the beginning, because the rest of the message goes on to give the limits.
    QString refusal;
    Op op;
};

// Goes through the savers that take a date, once with a day too early and once with one too late.
// What varies is the type the date travels in: a QDateTime in drafts, a text in records, a QDate
// for a month.
QList<ValueCase> dateCases()
{
    using namespace documents;
    QList<ValueCase> cases;
    for (const QDate &day : { kLongAgo, kFarAhead }) {
        // Keeps the two rounds apart in the row names, for example "invoice of 1800" and "invoice
        // of 9999".
        const QString year = QString::number(day.year());
        // The day is captured by value: the cases are run long after the loop variable is gone.
        cases << ValueCase { "invoice of " + year, "Date must be from ", [day](GuardEnv &e) {
                                return done(
                                    saveDocument(e.session, invoiceKind(), e.draft(invoiceKind(), day)));
                            } };
        cases << ValueCase { "credit note of " + year, "Date must be from ",
            [day](GuardEnv &e) {
                return done(saveDocument(e.session, creditNoteKind(), e.draft(creditNoteKind(), day)));
            } };
        cases << ValueCase { "purchase of " + year, "Date must be from ",
            [day](GuardEnv &e) {
                return done(saveDocument(e.session, purchaseBillKind(), e.draft(purchaseBillKind(), day)));
            } };
        cases << ValueCase { "purchase with an expiry of " + year, "Expiry Date must be from ",
            [day](GuardEnv &e) {
                // The bill itself has an acceptable day. Only the batch's expiry is out of range,
                // so the message must name Expiry Date and not Date.
                DocumentDraft d = e.draft(purchaseBillKind(), QDate(2026, 12, 14));
                // first() is allowed here because a purchase bill's draft comes with one received
                // batch; on an empty list it would be undefined.
                d.received.first().expiryDate = isoDay(day);
                return done(saveDocument(e.session, purchaseBillKind(), d));
            } };
        cases << ValueCase { "payment of " + year, "Payment date must be from ", [day](GuardEnv &e) {
                                payments::PaymentDraft d;
                                d.companyId = e.company;
                                d.partyId = e.customer;
                                d.amount = Money::fromRupees(50);
                                d.paymentDate = QDateTime(day, QTime(11, 0));
                                return done(payments::savePayment(e.session, d, QStringLiteral("Ravi")));
                            } };
        cases << ValueCase { "ledger payment of " + year, "Payment date must be from ", [day](GuardEnv &e) {
                                payments::PartyPayment p;
                                p.companyId = e.company;
                                p.partyId = e.customer;
                                p.amount = Money::fromRupees(20);
                                p.paymentType = payments::kPaymentIn;
                                p.paymentDate = isoDay(day);
                                p.paymentMode = QStringLiteral("Cash");
                                return done(
                                    payments::recordPartyPayment(e.session, p, QStringLiteral("Ravi")));
                            } };
        cases << ValueCase { "expense of " + year, "Expense date must be from ",
            [day](GuardEnv &e) { return done(expenses::saveExpense(e.session, e.anExpense(isoDay(day)))); } };
        cases << ValueCase { "fund entry of " + year, "Date must be from ", [day](GuardEnv &e) {
                                FundEntry entry;
                                entry.type = QStringLiteral("in");
                                entry.account = QStringLiteral("cash");
                                entry.amount = Money::fromRupees(5);
                                // The fund entry takes its day as text in createdAt, so a date
                                // that came in as a mere timestamp is held to the same range.
                                entry.createdAt = isoDay(day);
                                return done(FundsService::addEntry(e.session, e.company, entry));
                            } };
        cases << ValueCase { "added batch expiring " + year, "Expiry Date must be from ", [day](GuardEnv &e) {
                                Record batch = newBatch(e);
                                batch.insert("expiry_date", isoDay(day));
                                return done(items::addItemBatch(e.session, e.item, batch));
                            } };
        cases << ValueCase { "batch sheet expiry of " + year, "Expiry Date must be from ",
            [day](GuardEnv &e) {
                // An edit of one column: the rest of the batch isn't sent, and the expiry still
                // has to be checked.
                return done(
                    items::saveItemBatch(e.session, e.item, e.batch, { { "expiry_date", isoDay(day) } }));
            } };
        cases << ValueCase { "new item's batch expiring " + year, "Expiry Date must be from ",
            [day](GuardEnv &e) {
                // The product is fine and its batch isn't. Both tables must stay as they were, so
                // the product may not be written ahead of the check on its batch.
                Record batch = newBatch(e);
                batch.insert("expiry_date", isoDay(day));
                return done(items::createItem(e.session, newItem(e), { batch }));
            } };
        cases << ValueCase { "Add Product expiring " + year, "Expiry Date must be from ", [day](GuardEnv &e) {
                                inventory::AddItemForm form;
                                form.name = QStringLiteral("Tea");
                                form.salePrice = QStringLiteral("12");
                                form.batchNumber = QStringLiteral("T1");
                                // The form holds a month, given as its first day: 9999-12-31
                                // becomes 9999-12-01. It is still out of range, so the case
                                // doesn't depend on the day.
                                form.expiryMonth = QDate(day.year(), day.month(), 1);
                                return done(inventory::saveNewItem(form, "General", e.company, std::nullopt));
                            } };
        cases << ValueCase { "imported row expiring " + year, "Expiry Date must be from ",
            [day](GuardEnv &e) {
                // A row as an import would deliver it, with a name, a stock of 4 and the month of
                // expiry. The stock gives the import a batch to put the date on.
                inventory::ItemImportRow row;
                row.name = QStringLiteral("Tea");
                row.currentStock = Decimal::fromInt(4);
                row.expiryMonth = QDate(day.year(), day.month(), 1);
                return done(inventory::importItem(row, {}, e.company));
            } };
    }
    return cases;
}

inventory::AddItemForm addProduct(const std::function<void(inventory::AddItemForm &)> &change)
{
    inventory::AddItemForm form;
    form.name = QStringLiteral("Tea");
    form.salePrice = QStringLiteral("12");
    form.batchNumber = QStringLiteral("T1");
    // Applied last, on a form that is otherwise complete, so whatever a case sets or clears wins
    // over the defaults above.
    change(form);
    return form;
}

// Sends bad figures in by several doors: the owner with a ready row, the form with typed text,
// single edits and bulk edits. The three helpers build the repeated calls; each returns a function
// that holds copies of its values, since it runs after this list has been built.
QList<ValueCase> figureCases()
{
    using inventory::AddItemForm;
    const auto item = [](const char *column, QJsonValue value) {
        return [column, value](GuardEnv &e) {
            Record row = newItem(e);
            // Replaces the acceptable value of newItem in that one column, so the remaining
            // columns can't cause the refusal.
            row.insert(QLatin1String(column), value);
            return done(items::createItem(e.session, row, { newBatch(e) }));
        };
    };
    const auto stock = [](QJsonValue value) {
        return [value](GuardEnv &e) {
            Record batch = newBatch(e);
            // The figure goes into the batch rather than the product, with the product itself left
            // acceptable.
            batch.insert("batch_stock", value);
            return done(items::createItem(e.session, newItem(e), { batch }));
        };
    };
    // Takes the form's own route, where figures are typed text. The field names in the messages
    // follow the form, so the same figure is refused as Opening Stock here and as Batch Stock from
    // the owner.
    const auto form = [](std::function<void(AddItemForm &)> change) {
        return [change](GuardEnv &e) {
            return done(inventory::saveNewItem(addProduct(change), "General", e.company, std::nullopt));
        };
    };
    // Two kinds of excess are told apart: 99,999,999,999 is a number above the limit, while 1e308
    // is answered as no number at all, even when it arrives as a double. A name of blanks counts
    // as missing.
    return {
        { "item GST -5", "GST Rate cannot be negative", item("gst_rate", -5.0) },
        { "item sale price -10", "Sale Price cannot be negative", item("sale_price", -10.0) },
        { "item sale price \"abc\"", "Sale Price must be a number", item("sale_price", "abc") },
        { "item sale price 1e308", "Sale Price must be a number", item("sale_price", 1e308) },
        { "item without a name", "An item needs a name.", item("name", "") },
        { "item named with blanks", "An item needs a name.", item("name", "   ") },
        { "opening stock -50", "Batch Stock cannot be negative", stock(-50.0) },
        { "opening stock 99,999,999,999", "Batch Stock cannot be above", stock(99999999999.0) },
        { "form GST -5", "GST Rate cannot be negative", form([](AddItemForm &f) { f.gstRate = -5; }) },
        { "form sale price -10", "Sale Price cannot be negative",
            form([](AddItemForm &f) { f.salePrice = "-10"; }) },
        { "form opening stock -50", "Opening Stock cannot be negative",
            form([](AddItemForm &f) { f.openingStock = "-50"; }) },
        { "form opening stock 99,999,999,999", "Opening Stock cannot be above",
            form([](AddItemForm &f) { f.openingStock = "99,999,999,999"; }) },
        { "form without a name", "Name and Sale Price are required",
            form([](AddItemForm &f) { f.name.clear(); }) },
        { "form sale price \"abc\"", "Sale Price must be a number",
            form([](AddItemForm &f) { f.salePrice = "abc"; }) },
        { "form sale price \"1e308\"", "Sale Price must be a number",
            form([](AddItemForm &f) { f.salePrice = "1e308"; }) },
        // The form's rows alone, unchecked: a price that is no number goes
        // as its text, never as 0, and the owner refuses it.
        { "form rows with price \"abc\"", "Sale Price must be a number",
            [](GuardEnv &e) {
                // Calls the form's row builders directly and leaves saveNewItem out, so the check
                // under test is the owner's own.
                const AddItemForm f = addProduct([](AddItemForm &f) { f.salePrice = "abc"; });
                return done(
                    items::createItem(e.session, inventory::newItemRow(f, "General", e.company, std::nullopt),
                        inventory::newBatchRows(f, "General", e.company, QString())));
            } },
        { "item edit GST -5", "GST Rate cannot be negative",
            [](GuardEnv &e) {
                return done(items::saveItemMaster(e.session, e.item, { { "gst_rate", -5.0 } }));
            } },
        { "batch sheet stock 99,999,999,999", "Batch Stock cannot be above",
            [](GuardEnv &e) {
                return done(
                    items::saveItemBatch(e.session, e.item, e.batch, { { "batch_stock", 99999999999.0 } }));
            } },
        { "bulk sale price -10", "Sale Price cannot be negative",
            [](GuardEnv &e) {
                // A bulk edit must be held to the same range as a single one. done() drops what
                // this owner returns, so the refusal has to arrive as an exception for the case to
                // pass.
                return done(items::updateItemsColumn(e.session, { e.item }, "sale_price", -10.0));
            } },
        { "bulk sale price \"abc\"", "Sale Price must be a number",
            [](GuardEnv &e) { return items::setOnItems(e.session, { e.item }, "sale_price", "abc"); } },
        { "bulk GST 1e308", "GST Rate must be a number",
            [](GuardEnv &e) { return items::setOnItems(e.session, { e.item }, "gst_rate", 1e308); } },
    };
}

// A text far beyond every column, sent as one field to each saver: refused
// by its length (22001) before anything reads it. How long that takes is
// bench_long_text's to measure.
using TextOp = std::function<QCoro::Task<void>(GuardEnv &, const QString &)>;

// Each entry puts the text into one field of a call that is otherwise acceptable. They cover rows,
// forms, drafts and partial edits, as the length has to be checked on each of these ways in.
QList<std::pair<const char *, TextOp>> hugeTextCases()
{
    using namespace documents;
    return {
        { "product name",
            [](GuardEnv &e, const QString &t) {
                return done(items::createItem(e.session, newItem(e, t), {}));
            } },
        { "Add Product name",
            [](GuardEnv &e, const QString &t) {
                // The text is captured by reference, which is enough here: addProduct applies the
                // change before it returns, unlike the stored functions of the figure cases.
                return done(
                    inventory::saveNewItem(addProduct([&t](inventory::AddItemForm &f) { f.name = t; }),
                        "General", e.company, std::nullopt));
            } },
        { "imported product name",
            [](GuardEnv &e, const QString &t) {
                // Just the name is set, so neither stock nor expiry can be refused ahead of the
                // length.
                inventory::ItemImportRow row;
                row.name = t;
                return done(inventory::importItem(row, {}, e.company));
            } },
        { "batch number",
            [](GuardEnv &e, const QString &t) {
                return done(items::addItemBatch(e.session, e.item, newBatch(e, t)));
            } },
        { "party name",
            [](GuardEnv &e, const QString &t) {
                return done(parties::saveParty(e.session, std::nullopt,
                    { { "company_id", e.company }, { "party_name", t }, { "party_type", "Customer" } }));
            } },
        { "party address",
            [](GuardEnv &e, const QString &t) {
                return done(parties::updatePartyDetails(e.session, e.customer, { "Ravi", "98", t, "" }));
            } },
        { "staff name",
            [](GuardEnv &e, const QString &t) {
                // An edit of the seeded member with an empty PIN, so no PIN handling comes before
                // the length check.
                return done(staff::saveStaffMember(e.session, e.member, e.company, { { "name", t } }, ""));
            } },
        { "company name",
            [](GuardEnv &e, const QString &t) {
                // No settings rows go along: the company's own column is what is too long.
                return settings::saveCompanySettings(e.session, e.company, { { "company_name", t } }, {});
            } },
        { "expense note",
            [](GuardEnv &e, const QString &t) {
                expenses::Expense x = e.anExpense();
                x.note = t;
                return done(expenses::saveExpense(e.session, x));
            } },
        { "payment note",
            [](GuardEnv &e, const QString &t) {
                payments::PaymentDraft d;
                d.companyId = e.company;
                d.partyId = e.customer;
                d.amount = Money::fromRupees(5);
                d.paymentDate = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
                d.note = t;
                return done(payments::savePayment(e.session, d, QStringLiteral("Ravi")));
            } },
        { "ledger payment note",
            [](GuardEnv &e, const QString &t) {
                payments::PartyPayment p;
                p.companyId = e.company;
                p.partyId = e.customer;
                p.amount = Money::fromRupees(2);
                p.paymentType = payments::kPaymentIn;
                p.paymentDate = QStringLiteral("2026-12-01T10:00:00.000");
                p.paymentMode = QStringLiteral("Cash");
                p.note = t;
                return done(payments::recordPartyPayment(e.session, p, QStringLiteral("Ravi")));
            } },
        { "invoice number",
            [](GuardEnv &e, const QString &t) {
                DocumentDraft d = e.draft(invoiceKind(), QDate(2026, 12, 1));
                // Takes the place of the counter's number. The number identifies the document, so
                // the length has to be checked before it is used to look for duplicates or stored.
                d.number = t;
                return done(saveDocument(e.session, invoiceKind(), d));
            } },
        { "invoice notes",
            [](GuardEnv &e, const QString &t) {
                DocumentDraft d = e.draft(invoiceKind(), QDate(2026, 12, 1));
                d.notes = t;
                return done(saveDocument(e.session, invoiceKind(), d));
            } },
        { "purchase batch number",
            [](GuardEnv &e, const QString &t) {
                DocumentDraft d = e.draft(purchaseBillKind(), QDate(2026, 12, 1));
                // The long text lies in the received batch, not in the bill. The whole purchase
                // must be refused, with no bill or line left behind.
                d.received.first().batchNo = t;
                return done(saveDocument(e.session, purchaseBillKind(), d));
            } },
        { "fund entry note",
            [](GuardEnv &e, const QString &t) {
                FundEntry entry;
                entry.type = QStringLiteral("in");
                entry.amount = Money::fromRupees(1);
                entry.note = t;
                return done(FundsService::addEntry(e.session, e.company, entry));
            } },
    };
}

} // namespace

// Each test gets a fresh GuardEnv per row, so cases can't disturb one another. The tables hold
// just a position in the list of cases, which spares registering the case types with Qt's
// meta-type system; a test builds the list again and picks its case by that position.
class TestOwnerGuards : public QObject
{
    Q_OBJECT

private slots:

    void staffWithoutTheRightIsRefused_data();
    void staffWithoutTheRightIsRefused();
    void valuesTheFormsRefuse_data();
    void valuesTheFormsRefuse();
    void hugeTextsAreRefusedByTheirLength_data();
    void hugeTextsAreRefusedByTheirLength();
    void anotherCompanyIsRefused_data();
    void anotherCompanyIsRefused();
    void aSharedWorkspaceIsManagedByItsAdmin();
};

void TestOwnerGuards::staffWithoutTheRightIsRefused_data()
{
    // The case itself stays out of the table; the name is used for the row and the position for
    // finding the case again.
    QTest::addColumn<int>("index");
    const QList<RightCase> cases = rightCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

// Refused without the right, nothing written; the same call with every
// right goes through, so the refusal is the right's alone.
void TestOwnerGuards::staffWithoutTheRightIsRefused()
{
    QFETCH(int, index);
    const RightCase c = rightCases().at(index);
    GuardEnv env;
    // Taken after seeding, so the rows of both shops are part of the comparison.
    const State before = env.state();

    signInStaff(env, permissionsWithout(c.denied));
    const std::optional<backend::BackendError> refused = failureOf(c.op(env));
    QVERIFY2(refused, "the owner went through");
    // The message is compared in full and the code after it, so a failure for some other reason,
    // such as a bad row, doesn't count as a refusal.
    QCOMPARE(refused->message(), QStringLiteral("You don't have permission to %1.").arg(c.refusal));
    QCOMPARE(refused->code(), QStringLiteral("42501"));
    QCOMPARE(env.state(), before);

    // A server keeps PINs itself and sets one only for a signed-in machine
    // of the shop (tests/backend/postgres): those two go no further there.
    const QByteArray name(c.name);
    // With the embedded backend the two PIN cases go on to the allowed half like the others.
    if (onServer() && (name == "reset a PIN" || name == "new staff as Owner"))
        return;
    // The same environment and the same operation, with nothing changed but the permissions. An
    // empty list of denials grants every action.
    signInStaff(env, permissionsWithout({}));
    awaitOrFail(c.op(env), "with every right");
    // Guards against a case that does nothing: without a visible change, the refusal above would
    // prove little.
    QVERIFY(env.state() != before);
}

void TestOwnerGuards::valuesTheFormsRefuse_data()
{
    QTest::addColumn<int>("index");
    // The test below joins the two lists in the same order; swapping them in one place would make
    // the positions point at other cases.
    const QList<ValueCase> cases = dateCases() + figureCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases[i].name)) << i;
}

// Refused with the field's message, by the owner as the staff member with
// every right, and nothing written.
void TestOwnerGuards::valuesTheFormsRefuse()
{
    QFETCH(int, index);
    const ValueCase c = (dateCases() + figureCases()).at(index);
    // The session stays the owner account's, with no staff member signed in, so rights don't come
    // into it and the value alone is refused.
    GuardEnv env;
    const State before = env.state();
    const std::optional<backend::BackendError> refused = failureOf(c.op(env));
    QVERIFY2(refused, "the saver went through");
    // Only the start is compared, since the limits follow it. The actual message is printed when
    // it differs.
    QVERIFY2(refused->message().startsWith(c.refusal), qPrintable(refused->message()));
    QCOMPARE(env.state(), before);
}

void TestOwnerGuards::hugeTextsAreRefusedByTheirLength_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QChar>("character");
    const auto cases = hugeTextCases();
    for (int i = 0; i < cases.size(); ++i) {
        // The second run uses a character outside Latin-1. It counts as one character but takes
        // three bytes in UTF-8, so the same length gives about 30 MB instead of 10, and a text
        // that is mostly encoded differently.
        QTest::addRow("%s, ASCII", cases[i].first) << i << QChar(u'x');
        QTest::addRow("%s, rupee signs", cases[i].first) << i << QChar(u'\u20B9');
    }
}

void TestOwnerGuards::hugeTextsAreRefusedByTheirLength()
{
    QFETCH(int, index);
    QFETCH(QChar, character);
    // 10,485,760 characters. It lives in this function for the whole call, which matters because
    // the cases take it by reference.
    const QString huge(10 * 1024 * 1024, character);
    GuardEnv env;
    const State before = env.state();
    const std::optional<backend::BackendError> refused
        = failureOf(hugeTextCases().at(index).second(env, huge));
    QVERIFY2(refused, "the saver went through");
    // The code and the start of the message are both checked, so that a refusal for another
    // reason, such as a wrong date or a missing right, is not taken for the length check.
    QCOMPARE(refused->code(), QStringLiteral("22001"));
    QVERIFY2(refused->message().startsWith("value too long for column"), qPrintable(refused->message()));
    QCOMPARE(env.state(), before);
}

void TestOwnerGuards::anotherCompanyIsRefused_data()
{
    QTest::addColumn<int>("index");
    // The list is built here for its names alone; nothing in it runs until the test calls a case
    // with an environment.
    const QList<ScopeCase> cases = scopeCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

// A staff member holding every right in the session's company, aimed at
// another company (its id, or one of its rows by id, or a row carrying its
// id): refused, with nothing written anywhere. The same call aimed at the
// session's own company goes through, so the refusal is the company's alone.
void TestOwnerGuards::anotherCompanyIsRefused()
{
    QFETCH(int, index);
    const ScopeCase c = scopeCases().at(index);
    GuardEnv env;
    // Signed in once for both halves: the permissions are the same when the call is refused and
    // when it goes through.
    signInStaff(env, permissionsWithout({}));
    const State before = env.state();

    // The first half aims at the second shop. It has to come before the allowed one, because that
    // changes the session's company and would blur the comparison with the state before.
    const std::optional<backend::BackendError> refused = failureOf(c.op(env, env.other));
    QVERIFY2(refused, "the owner wrote to another company");
    QCOMPARE(env.state(), before);

    if (onServer() && !c.storesOnServer)
        return;
    // The environment is passed twice: as itself, and as the Shop it derives from, which holds the
    // session's own rows.
    awaitOrFail(c.op(env, env), "in the session's company");
    QVERIFY(env.state() != before);
}

// The workspace list's rule: a company shared with the account as "Admin"
// is renamed and deleted as the account's own ones are.
void TestOwnerGuards::aSharedWorkspaceIsManagedByItsAdmin()
{
    // No staff member is signed in: the account itself is at work, and its link to the second
    // company is the e-mail address in that company's staff row.
    GuardEnv env;
    // Done straight through the client, since the session may not edit the other company's staff.
    // From Cashier to Admin is the one change made before the rename and the deletion are expected
    // to work.
    awaitOrFail(env.client->from("company_users")
                    .update(Record { { "role", "Admin" } })
                    .eq("id", env.other.member)
                    .execute(),
        "admin");
    awaitOrFail(settings::renameCompany(env.session, env.other.company, "Renamed"), "rename");
    QCOMPARE(
        env.row("companies", env.other.company).value("company_name").toString(), QStringLiteral("Renamed"));
    // Comes after the rename, as the company has to exist for that. The session's own company
    // isn't the one deleted, so the session stays usable.
    awaitOrFail(settings::deleteCompany(env.session, env.other.company), "delete");
    // Asks for a list rather than a single row, because none is what is expected; single() would
    // turn the missing row into a failure.
    QVERIFY(
        awaitOrFail(env.client->from("companies").select("id").eq("id", env.other.company).execute(), "gone")
            .isEmpty());
}

QTEST_GUILESS_MAIN(TestOwnerGuards)
#include "test_owner_guards.moc"
