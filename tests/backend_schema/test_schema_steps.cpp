/*
 * Replays the schema's steps in memory, without opening a database, and checks the tables that
 * result. The replay happens once, when the test object is built; the slots then look up tables
 * and columns in that result and compare them with rules that hold for the whole schema or with
 * rows from their _data slots. The copies that lines take from their documents are the exception:
 * the replay does not record them, so their test walks the steps again. A step that adds, drops or
 * renames something usually needs the lists and rows here changed with it.
 */
#include "backend/schema.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace sorvik::backend;

// QTest data columns travel through QMetaType. Declaring the two enums lets addColumn and QFETCH
// carry them, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ColumnKind)
Q_DECLARE_METATYPE(OnDelete)

namespace {

// Tables as they stand after every step (those a step dropped gone); the
// order in which each was made.
struct AppliedSchema
{
    // Keyed by table name, so a table made twice leaves only its later definition here.
    QHash<QString, TableDef> tables;
    // Gets one entry for each time a table is made, so a repeat that the hash would hide still
    // shows up as a count of 2.
    QStringList order;
};

// Applies the changes strictly in the order listed, as later ones build on earlier ones. Kinds of
// change not handled below, such as CopiedFromParent, pass through without leaving a trace in the
// result.
AppliedSchema applySteps()
{
    AppliedSchema schema;
    for (const SchemaStep &step : schemaSteps()) {
        for (const SchemaChange &change : step.changes) {
            if (const auto *table = std::get_if<TableDef>(&change)) {
                // Replaces whatever stood under this name, including columns and indexes added
                // before, so a table has to be made before it is extended.
                schema.tables.insert(table->name, *table);
                schema.order.append(table->name);
            } else if (const auto *added = std::get_if<AddColumn>(&change)) {
                // The subscript creates an empty definition if the table was never made. That
                // entry has no place in the order list, and without an id column it fails the
                // check of server ids.
                schema.tables[added->table].columns.append(added->column);
            } else if (const auto *index = std::get_if<AddIndex>(&change)) {
                schema.tables[index->table].indexes.append(index->columns);
            } else if (const auto *dropped = std::get_if<DropIndex>(&change)) {
                // Removes indexes whose column list is exactly this one, order included. Dropping
                // company_id, created_at would leave company_id, source_type, created_at in place.
                schema.tables[dropped->table].indexes.removeAll(dropped->columns);
            } else if (const auto *gone = std::get_if<DropRunningTotals>(&change)) {
                // The table has to leave both the hash and the order list; otherwise it would
                // still count as made and the comparison with kAllTables would fail.
                schema.tables.remove(gone->totals.table);
                schema.order.removeAll(gone->totals.table);
            }
        }
    }
    return schema;
}

// Returns a pointer into the given table's own column list, or nullptr if no column has the name.
// It stays valid only as long as that table does, so pass a table that outlives the use of the
// result, not a temporary.
const ColumnDef *findColumn(const TableDef &table, const QString &name)
{
    for (const ColumnDef &column : table.columns)
        if (column.name == name)
            return &column;
    return nullptr;
}

// The tables that must stand once all steps have run. A step that makes a table needs its name
// added here, and one that drops a table needs it removed. The order of the names does not matter:
// they are only counted and looked up.
const QStringList kAllTables = {
    "companies",
    "company_users",
    "bill_settings",
    "purchase_settings",
    "sales_settings",
    "tax_settings",
    "print_settings",
    "dashboard_settings",
    "items",
    "batches",
    "parties",
    "sale_bills",
    "sale_bill_items",
    "sales_returns",
    "sales_return_items",
    "purchase_bills",
    "purchase_bill_items",
    "purchase_returns",
    "purchase_return_items",
    "party_payments",
    "expenses",
    "company_fund_openings",
    "company_fund_entries",
    "payments",
    "funds_ledger",
    "fund_entry_totals",
    "party_payment_status_totals",
    "party_payment_kind_totals",
    "sale_bill_month_totals",
    "document_number_counters",
    "sale_party_month_totals",
    "credit_note_party_month_totals",
    "purchase_bill_month_totals",
    "purchase_return_month_totals",
    "purchase_party_month_totals",
    "purchase_return_party_month_totals",
    "sale_line_share_month_totals",
    "credit_note_line_month_totals",
    "credit_note_month_totals",
    "sale_line_share_totals",
    "credit_note_line_share_totals",
    "party_payment_month_totals",
    "expense_month_totals",
    "fund_entry_month_totals",
    "party_payment_party_month_totals",
};

// Tables that hold one row per company; each must have a unique key on company_id alone.
const QStringList kSettingsTables = { "bill_settings", "purchase_settings", "sales_settings", "tax_settings",
    "print_settings", "dashboard_settings" };

} // namespace

// The replayed schema is a member with an initialiser, so it is ready before the first slot runs.
// The slots only read it, which keeps them independent of the order in which they run.
class TestSchemaSteps : public QObject
{
    Q_OBJECT

    AppliedSchema m_schema = applySteps();

    // Gives a reference and not a copy, because callers keep pointers to columns inside the table.
    // An unknown name yields a shared empty definition, so the column lookup that follows returns
    // nullptr and the caller's check fails with a message instead of crashing.
    const TableDef &tableNamed(const QString &name)
    {
        static const TableDef none;
        // constFind leaves the hash alone, where a subscript would add an empty table under a
        // mistyped name and spoil the checks that loop over all tables.
        auto it = m_schema.tables.constFind(name);
        return it == m_schema.tables.constEnd() ? none : *it;
    }

private Q_SLOTS:
    void stepsAreNumberedInOrderFromOne()
    {
        const QList<SchemaStep> &steps = schemaSteps();
        QVERIFY(!steps.isEmpty());
        // Ties each version to its place in the list, so the step at index 2 must have version 3.
        // A gap, a repeated number or two swapped steps fails.
        for (int i = 0; i < steps.size(); ++i)
            QCOMPARE(steps[i].version, i + 1);
    }

    void everyProgramTableIsMadeOnce()
    {
        // A count of 0 means the table was never made or was dropped again; 2 means that two steps
        // make it.
        for (const QString &name : kAllTables)
            QVERIFY2(m_schema.order.count(name) == 1, qPrintable(name));
        // With each listed name found exactly once, equal sizes mean that there is no table the
        // list does not know.
        QCOMPARE(m_schema.order.size(), kAllTables.size());
    }

    // The row shape every table shares: a server-made text id, a primary key
    // and keys over columns that exist, no column twice.
    void everyTableHasServerIdsAndSoundKeys()
    {
        for (const TableDef &table : std::as_const(m_schema.tables)) {
            const char *name = qPrintable(table.name);
            const ColumnDef *id = findColumn(table, "id");
            QVERIFY2(id, name);
            QCOMPARE(id->kind, ColumnKind::Text);
            QCOMPARE(id->serverDefault, ServerDefault::Uuid);
            // The primary key need not be the id: company_fund_openings is keyed by company_id. It
            // only has to name a column the table has.
            QVERIFY2(findColumn(table, table.primaryKey), name);

            // Serves twice: it catches a repeated column while it fills, and afterwards it is the
            // set of names that the keys are checked against.
            QSet<QString> seen;
            for (const ColumnDef &column : table.columns) {
                QVERIFY2(!seen.contains(column.name), qPrintable(table.name + "." + column.name));
                seen.insert(column.name);
            }
            // Not every table must have created_at, but where it exists the server has to fill it
            // in.
            if (const ColumnDef *created = findColumn(table, "created_at")) {
                QCOMPARE(created->kind, ColumnKind::Timestamp);
                QCOMPARE(created->serverDefault, ServerDefault::Now);
            }
            // Unique keys and plain indexes follow the same rules, so both lists are joined and
            // checked in one loop.
            for (const QStringList &key : table.uniqueKeys + table.indexes) {
                // Without this an empty key would pass, as the loop over its columns would have
                // nothing to check.
                QVERIFY2(!key.isEmpty(), name);
                for (const QString &column : key)
                    QVERIFY2(seen.contains(column), qPrintable(table.name + ": key names " + column));
            }
        }
    }

    // A reference names a table made before it and a column there that is
    // the table's key, so the step applies in order and the reference holds.
    void everyReferenceNamesAnEarlierTablesKey()
    {
        for (const TableDef &table : std::as_const(m_schema.tables)) {
            for (const ColumnDef &column : table.columns) {
                if (!column.references)
                    continue;
                const QString where = table.name + "." + column.name;
                const ForeignKey &key = *column.references;
                // Looks at the tables left at the end, so a reference to a table that a later step
                // dropped fails here too.
                QVERIFY2(m_schema.tables.contains(key.table), qPrintable(where + " -> " + key.table));
                // Compares when the two tables were made, not when the column was added. A column
                // added by a later step must therefore still name a table older than its own, and
                // a table that refers to itself fails because the positions are equal.
                QVERIFY2(m_schema.order.indexOf(key.table) < m_schema.order.indexOf(table.name),
                    qPrintable(where));
                const TableDef &target = tableNamed(key.table);
                const ColumnDef *targetColumn = findColumn(target, key.column);
                QVERIFY2(targetColumn, qPrintable(where + " -> " + key.table + "." + key.column));
                // Both ends must be of the same kind, for instance a Text reference to a Text id.
                QCOMPARE(targetColumn->kind, column.kind);
                // Only a key of this one column counts. The unique pair company_id, bill_number
                // does not make either column a key by itself.
                const bool isKey = target.primaryKey == key.column
                    || target.uniqueKeys.contains(QStringList { key.column });
                QVERIFY2(isKey, qPrintable(where + " names a column that is not a key"));
            }
        }
    }

    void companyRowsGoWithTheirCompany()
    {
        for (const TableDef &table : std::as_const(m_schema.tables)) {
            const ColumnDef *company = findColumn(table, "company_id");
            if (!company)
                continue;
            const QString where = table.name + ".company_id";
            // A row with a null company would refer to no company, and the cascade checked below
            // would never reach it.
            QVERIFY2(company->notNull, qPrintable(where));
            QVERIFY2(company->references, qPrintable(where));
            QCOMPARE(company->references->table, QStringLiteral("companies"));
            QCOMPARE(company->references->onDelete, OnDelete::Cascade);
        }
    }

    void referenceRules_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("target");
        QTest::addColumn<OnDelete>("onDelete");
        // Names each row after its table and column, so a failure shows which reference broke. The
        // values must be streamed in the order of the addColumn calls above.
        const auto row = [](const char *table, const char *column, const char *target, OnDelete onDelete) {
            QTest::addRow("%s.%s", table, column)
                << QString(table) << QString(column) << QString(target) << onDelete;
        };
        // A document's lines go with it.
        row("sale_bill_items", "sale_bill_id", "sale_bills", OnDelete::Cascade);
        // Both kinds of return lines call their parent key return_id, though it leads to different
        // tables; the target column tells them apart.
        row("sales_return_items", "return_id", "sales_returns", OnDelete::Cascade);
        row("purchase_bill_items", "purchase_bill_id", "purchase_bills", OnDelete::Cascade);
        row("purchase_return_items", "return_id", "purchase_returns", OnDelete::Cascade);
        // A line refuses deleting the item or batch it names ("23503").
        for (const char *lines :
            { "sale_bill_items", "sales_return_items", "purchase_bill_items", "purchase_return_items" }) {
            // Adds two rows for each of the four line tables, eight in all. Together with the
            // cascades above, deleting a bill takes its lines along, while deleting an item that a
            // line still names is refused.
            row(lines, "item_id", "items", OnDelete::Restrict);
            row(lines, "batch_id", "batches", OnDelete::Restrict);
        }
        // Documents and payments keep their party.
        for (const char *documents :
            { "sale_bills", "sales_returns", "purchase_bills", "purchase_returns", "party_payments" })
            row(documents, "party_id", "parties", OnDelete::Restrict);
        // An item's batches go with it.
        row("batches", "item_id", "items", OnDelete::Cascade);
    }

    void referenceRules()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, target);
        QFETCH(OnDelete, onDelete);
        const ColumnDef *def = findColumn(tableNamed(table), column);
        QVERIFY(def);
        QVERIFY(def->references);
        QCOMPARE(def->references->table, target);
        // All the references listed point at the target's id, so the rows do not carry the target
        // column.
        QCOMPARE(def->references->column, QStringLiteral("id"));
        QCOMPARE(def->references->onDelete, onDelete);
    }

    // Upserts on company_id need it unique; the fund openings' upsert names
    // no conflict column, so the company is that table's primary key.
    void oneRowPerCompanyTablesAreKeyedByCompany()
    {
        // The key must be company_id and nothing more: a longer unique key would still let one
        // company have several rows.
        for (const QString &name : kSettingsTables)
            QVERIFY2(tableNamed(name).uniqueKeys.contains(QStringList { "company_id" }), qPrintable(name));
        QCOMPARE(tableNamed("company_fund_openings").primaryKey, QStringLiteral("company_id"));
        // A purchase bill number is unique within its company only, so two companies may both
        // store the same number.
        QVERIFY(
            tableNamed("purchase_bills").uniqueKeys.contains((QStringList { "company_id", "bill_number" })));
    }

    void indexesForListsAndLookups_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("leading");
        // The row's name shows the wanted columns in order, such as
        // sale_bills(company_id,bill_date).
        const auto row = [](const char *table, QStringList leading) {
            QTest::addRow("%s(%s)", table, qPrintable(leading.join(','))) << QString(table) << leading;
        };
        row("sale_bills", { "company_id", "bill_date" });
        row("sale_bills", { "company_id", "created_at" });
        row("purchase_bills", { "company_id", "bill_date" });
        row("purchase_bills", { "company_id", "created_at" });
        row("sales_returns", { "company_id", "return_date" });
        row("purchase_returns", { "company_id", "return_date" });
        row("party_payments", { "company_id", "payment_date" });
        row("expenses", { "company_id", "expense_date" });
        // The row further down with source_type in the middle does not cover this one: an index on
        // company_id, source_type, created_at starts with a different pair.
        row("company_fund_entries", { "company_id", "created_at" });
        row("sale_bill_items", { "sale_bill_id" });
        // The reports' sums over sale lines and bills read their kept totals.
        row("sale_bill_month_totals", { "company_id", "month", "tax_percentage" });
        row("purchase_bill_month_totals", { "company_id", "month" });
        row("purchase_return_month_totals", { "company_id", "month" });
        // A window of parties reads its own rows, and so does a party's
        // ledger.
        row("purchase_party_month_totals", { "company_id", "party_id", "month" });
        // With party_id ahead of month, the months of one party lie next to each other in the
        // index.
        row("purchase_return_party_month_totals", { "company_id", "party_id", "month" });
        row("sale_party_month_totals", { "company_id", "party_id", "month" });
        row("credit_note_party_month_totals", { "company_id", "party_id", "month" });
        row("party_payment_party_month_totals", { "company_id", "party_id", "month" });
        // The summary by HSN and the credit notes' sums read theirs.
        row("sale_line_share_month_totals", { "company_id", "month", "item_id", "charged_rate" });
        row("credit_note_line_month_totals", { "company_id", "month", "item_id", "charged_rate" });
        row("credit_note_month_totals", { "company_id", "month" });
        // These two tables are looked up without a month, unlike the ones above whose names carry
        // it.
        row("sale_line_share_totals", { "company_id", "item_id", "charged_rate" });
        row("credit_note_line_share_totals", { "company_id", "item_id", "charged_rate" });
        // The cash reports' sums and balances carried forward read theirs.
        row("party_payment_month_totals", { "company_id", "month" });
        row("expense_month_totals", { "company_id", "month" });
        row("fund_entry_month_totals", { "company_id", "month" });
        // The day book's entries added by hand, newest first.
        row("company_fund_entries", { "company_id", "source_type", "created_at" });
        row("sales_return_items", { "return_id" });
        row("purchase_bill_items", { "purchase_bill_id" });
        // An item's latest purchase, which prices it.
        row("purchase_bill_items", { "item_id", "bill_date" });
        row("purchase_return_items", { "return_id" });
        row("batches", { "item_id" });
        row("parties", { "company_id", "party_name" });
        row("items", { "company_id", "name" });
        // Looked up by email alone, so an index that starts with company_id would not serve.
        row("company_users", { "user_email" });
        row("companies", { "user_id" });
    }

    // An index (or unique key) that starts with the listed columns serves them.
    void indexesForListsAndLookups()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, leading);
        const TableDef &def = tableNamed(table);
        bool served = false;
        // The order of columns counts. An index on company_id, bill_date, id serves company_id,
        // bill_date, but one on bill_date, company_id does not. For an index shorter than the
        // wanted list, mid returns what there is, which compares unequal. The primary key is not
        // looked at.
        for (const QStringList &index : def.indexes + def.uniqueKeys)
            served = served || index.mid(0, leading.size()) == leading;
        QVERIFY(served);
    }

    void columnKinds_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<ColumnKind>("kind");
        const auto row = [](const char *table, const char *column, ColumnKind kind) {
            QTest::addRow("%s.%s", table, column) << QString(table) << QString(column) << kind;
        };
        row("sale_bills", "bill_date", ColumnKind::Timestamp);
        // Purchase bills keep a plain date where sale bills keep a timestamp. Their lines copy
        // bill_date, so a change of kind here has to be made in purchase_bill_items as well.
        row("purchase_bills", "bill_date", ColumnKind::Date);
        row("sales_returns", "return_date", ColumnKind::Timestamp);
        row("purchase_returns", "return_date", ColumnKind::Timestamp);
        row("party_payments", "payment_date", ColumnKind::Timestamp);
        row("expenses", "expense_date", ColumnKind::Timestamp);
        row("batches", "expiry_date", ColumnKind::Timestamp);
        row("purchase_bill_items", "expiry_date", ColumnKind::Timestamp);
        row("company_users", "permissions", ColumnKind::Json);
        row("bill_settings", "auto_generate_bill_no", ColumnKind::Boolean);
        row("bill_settings", "bill_start_no", ColumnKind::Integer);
        // A threshold may have a fraction, while the start number above it must be whole.
        row("bill_settings", "eway_bill_threshold", ColumnKind::Number);
        row("purchase_settings", "purchase_start_no", ColumnKind::Integer);
        row("dashboard_settings", "low_stock_threshold", ColumnKind::Integer);
        row("dashboard_settings", "near_expiry_days", ColumnKind::Integer);
        row("print_settings", "font_size", ColumnKind::Number);
        row("items", "tax_included", ColumnKind::Boolean);
        row("items", "current_stock", ColumnKind::Number);
        row("batches", "batch_stock", ColumnKind::Number);
        row("sale_bill_items", "quantity", ColumnKind::Number);
        row("parties", "balance", ColumnKind::Number);
        row("party_payments", "amount", ColumnKind::Number);
        // Made of digits but stored as text, so it is kept as it was typed and not treated as a
        // number.
        row("companies", "pincode", ColumnKind::Text);
        row("company_fund_openings", "opening_cash", ColumnKind::Number);
    }

    void columnKinds()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(ColumnKind, kind);
        const ColumnDef *def = findColumn(tableNamed(table), column);
        QVERIFY(def);
        QCOMPARE(def->kind, kind);
    }

    // A plain default must be a value of its column's kind.
    void defaultsMatchTheirColumnKind()
    {
        for (const TableDef &table : std::as_const(m_schema.tables)) {
            for (const ColumnDef &column : table.columns) {
                const QJsonValue value = column.defaultValue;
                // Undefined means that the column declares no plain default. A JSON null is not
                // undefined: it goes on to the switch and fails there for every kind.
                if (value.isUndefined())
                    continue;
                const QString where = table.name + "." + column.name;
                // A column takes its default from one source only, either a plain value or the
                // server.
                QVERIFY2(column.serverDefault == ServerDefault::None, qPrintable(where));
                switch (column.kind) {
                case ColumnKind::Text:
                    QVERIFY2(value.isString(), qPrintable(where));
                    break;
                case ColumnKind::Number:
                    QVERIFY2(value.isDouble(), qPrintable(where));
                    break;
                case ColumnKind::Integer:
                    // JSON has a single number type, so wholeness is tested by value: 5 passes,
                    // while 2.5 is cut to 2 and fails.
                    QVERIFY2(value.isDouble() && value.toDouble() == std::trunc(value.toDouble()),
                        qPrintable(where));
                    break;
                case ColumnKind::Boolean:
                    QVERIFY2(value.isBool(), qPrintable(where));
                    break;
                case ColumnKind::Json:
                    // Only an object or an array will do; a bare string or number is valid JSON
                    // but fails here.
                    QVERIFY2(value.isObject() || value.isArray(), qPrintable(where));
                    break;
                case ColumnKind::Date:
                case ColumnKind::Timestamp:
                    // Only the type is checked. The text is not parsed, so a string that is no
                    // date would pass this test.
                    QVERIFY2(value.isString(), qPrintable(where));
                    break;
                }
            }
        }
    }

    void defaults_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QJsonValue>("value");
        // Taking a QJsonValue lets the rows pass a bool, a number or a text directly, each keeping
        // its JSON type.
        const auto row = [](const char *table, const char *column, const QJsonValue &value) {
            QTest::addRow("%s.%s", table, column) << QString(table) << QString(column) << value;
        };
        row("bill_settings", "auto_generate_bill_no", true);
        row("bill_settings", "bill_prefix", "INV");
        row("bill_settings", "bill_start_no", 1);
        row("purchase_settings", "purchase_prefix", "PUR");
        row("print_settings", "invoice_theme", "Theme 1");
        row("print_settings", "brand_color", "#5A5399");
        row("dashboard_settings", "low_stock_threshold", 5);
        row("dashboard_settings", "default_period", "This Month");
        row("items", "current_stock", 0);
        row("parties", "balance", 0);
    }

    void defaults()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QJsonValue, value);
        const ColumnDef *def = findColumn(tableNamed(table), column);
        QVERIFY(def);
        // The type counts as well as the value: a default stored as the text "5" would not equal
        // the number 5.
        QCOMPARE(def->defaultValue, value);
    }

    // Columns that must not exist: a writer that tries them first would
    // otherwise store its value where no reader looks.
    void absentColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        const auto row = [](const char *table, const char *column) {
            QTest::addRow("%s.%s", table, column) << QString(table) << QString(column);
        };
        // The code is stored in items.hsn_code, which the list of written columns below requires,
        // so neither of these two names may appear beside it.
        row("items", "hsn_sac");
        row("items", "hsn");
        row("expenses", "payment_method");
    }

    // Document lines carry their document's company and date, but only as
    // copies the database keeps: whatever a writer sends there is replaced,
    // so no value is stored where no reader looks.
    void lineCopiesAreKeptByTheDatabase_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("parentKey");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("date");
        const auto row = [](const char *lines, const char *parentKey, const char *parent, const char *date) {
            QTest::addRow("%s", lines)
                << QString(lines) << QString(parentKey) << QString(parent) << QString(date);
        };
        row("sale_bill_items", "sale_bill_id", "sale_bills", "bill_date");
        row("sales_return_items", "return_id", "sales_returns", "return_date");
        row("purchase_bill_items", "purchase_bill_id", "purchase_bills", "bill_date");
        row("purchase_return_items", "return_id", "purchase_returns", "return_date");
    }

    void lineCopiesAreKeptByTheDatabase()
    {
        QFETCH(QString, lines);
        QFETCH(QString, parentKey);
        QFETCH(QString, parent);
        QFETCH(QString, date);
        // The order matters, as the whole list is compared with the one in the step: company_id
        // first, then the date.
        const QStringList copied { "company_id", date };
        bool kept = false;
        // Reads the steps themselves because applySteps keeps no record of these copies.
        for (const SchemaStep &step : schemaSteps()) {
            for (const SchemaChange &change : step.changes) {
                const auto *copies = std::get_if<CopiedFromParent>(&change);
                if (copies && copies->table == lines) {
                    QCOMPARE(copies->parentKey, parentKey);
                    QCOMPARE(copies->parent, parent);
                    QCOMPARE(copies->columns, copied);
                    // Stays false when no step declares copies for this table. If several steps
                    // do, each of them has to match the row.
                    kept = true;
                }
            }
        }
        QVERIFY(kept);
        const TableDef &table = tableNamed(lines);
        for (const QString &column : copied) {
            const ColumnDef *def = findColumn(table, column);
            QVERIFY2(def, qPrintable(column));
            // A copy has the kind of its source, so bill_date is a Date on purchase lines and a
            // Timestamp on sale lines.
            QCOMPARE(def->kind, findColumn(tableNamed(parent), column)->kind);
        }
        // Written by the purchase saver before the copies existed; new elsewhere.
        if (lines != QLatin1String("purchase_bill_items"))
            QCOMPARE(findColumn(table, "company_id")->serverDefault, ServerDefault::FromDocument);
        // Unlike the company check above, this holds for all four line tables, purchase_bill_items
        // included.
        QCOMPARE(findColumn(table, date)->serverDefault, ServerDefault::FromDocument);
        // A period's lines are read through their documents' date index,
        // so no index of the copies costs every save.
        QVERIFY(std::none_of(table.indexes.cbegin(), table.indexes.cend(),
            [&](const QStringList &index) { return index == copied; }));
    }

    void absentColumns()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        // Has to come first: for an unknown table tableNamed returns an empty definition, in which
        // any column is absent, so a mistyped table name would pass.
        QVERIFY(m_schema.tables.contains(table));
        QVERIFY(!findColumn(tableNamed(table), column));
    }

    // Every column the program's writers send, so that no write is refused
    // for an unknown column and no fallback drops a value, and the older
    // columns readers fall back on.
    void writtenColumnsExist_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        // The columns are one text, split at single spaces by the test. Where it runs over several
        // literals, every piece but the last must end with a space: without it "country" and
        // "phone" would join into "countryphone". The tag is separate from the table because some
        // tables have more than one row.
        const auto row = [](const char *tag, const char *table, const char *columns) {
            QTest::newRow(tag) << QString(table) << QString(columns);
        };
        row("company profile save", "companies",
            "company_name name business_category category logo billing_address address city state pincode "
            "country "
            "phone email website gstin gst_number drug_license_no dl_no pan bank_name account_number ifsc "
            "branch upi "
            "description updated_at user_id");
        row("staff editor", "company_users", "company_id user_id name user_email pin role permissions phone");
        row("party form", "parties",
            "company_id user_id party_name party_type phone_number address gstin dl_number balance");
        row("add item and purchase save", "items",
            "company_id user_id name category hsn_code gst_rate tax_included default_mrp sale_price "
            "purchase_price "
            "track_inventory sku size weight unit current_stock minimum_stock_quantity");
        row("batches", "batches",
            "company_id item_id batch_no mrp sale_price purchase_price batch_stock expiry_date size color");
        row("invoice", "sale_bills",
            "company_id user_id party_id bill_number bill_date total_amount tax_amount tax_percentage "
            "discount_amount notes "
            "previous_balance");
        // company_id is not among the columns sent here, as the database fills it from the bill.
        // The purchase bill lines below do list it, which matches the exception made in
        // lineCopiesAreKeptByTheDatabase.
        row("invoice lines", "sale_bill_items",
            "sale_bill_id item_id batch_id quantity free_quantity sale_price tax_rate total_price");
        row("credit note", "sales_returns",
            "company_id return_number party_id return_date total_amount sub_total tax_amount tax_percentage "
            "discount_amount notes");
        row("credit note lines", "sales_return_items",
            "return_id item_id batch_id quantity sale_price tax_rate tax_amount total_amount");
        row("purchase bill", "purchase_bills",
            "company_id user_id party_id bill_number bill_date total_amount tax_amount tax_percentage "
            "discount_amount notes");
        row("purchase bill lines", "purchase_bill_items",
            "company_id purchase_bill_id item_id batch_id batch_no quantity free_quantity purchase_price "
            "tax_rate "
            "total_price expiry_date");
        row("debit note", "purchase_returns",
            "company_id return_number party_id return_date total_amount sub_total tax_amount tax_percentage "
            "discount_amount notes");
        row("debit note lines", "purchase_return_items",
            "return_id item_id batch_id quantity purchase_price tax_rate tax_amount total_amount");
        row("payment", "party_payments",
            "company_id party_id amount payment_type balance_effect payment_date note payment_mode "
            "payment_method mode "
            "payment_status transfer_status status receipt_number");
        // The mode of payment goes into payment_mode; absentColumns requires that expenses has no
        // payment_method.
        row("expense", "expenses", "company_id user_id category amount expense_date note payment_mode");
        row("fund openings", "company_fund_openings", "company_id opening_cash opening_bank updated_at");
        row("fund entries", "company_fund_entries",
            "company_id source_type source_id type account amount source note payment_mode payment_status "
            "category "
            "created_at");
        row("older description", "companies", "about");
        row("older receipt number", "party_payments", "receipt_no");
        // Nothing but company_id is required of the two legacy tables.
        row("legacy payments", "payments", "company_id");
        row("legacy funds ledger", "funds_ledger", "company_id");
        row("bill settings", "bill_settings",
            "company_id updated_at auto_generate_bill_no include_hsn_sac show_item_images enable_discount "
            "enable_tax "
            "show_stock_in_bill bill_prefix bill_start_no default_terms default_notes enable_eway_bill "
            "eway_bill_threshold");
        row("purchase settings", "purchase_settings",
            "company_id updated_at auto_generate_purchase_no include_supplier_details show_item_images "
            "enable_discount "
            "enable_tax purchase_prefix purchase_start_no default_terms");
        row("sales settings", "sales_settings",
            "company_id updated_at enable_sales_return enable_credit_sales enable_cash_discount "
            "enable_loyalty_points "
            "enable_sales_commission credit_limit");
        row("tax settings", "tax_settings",
            "company_id updated_at enable_tax enable_gst tax_inclusive cgst_rate sgst_rate igst_rate");
        row("print settings", "print_settings",
            "company_id updated_at paper_size print_layout invoice_theme print_header print_footer "
            "print_qr_code "
            "print_logo font_size brand_color");
        row("dashboard settings", "dashboard_settings",
            "company_id updated_at show_sales_chart show_stock_value show_low_stock_warnings "
            "show_near_expiry "
            "default_period low_stock_threshold near_expiry_days");
    }

    void writtenColumnsExist()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QVERIFY(m_schema.tables.contains(table));
        const TableDef &def = tableNamed(table);
        // Each name is checked on its own, so a failure names the first missing column as
        // table.column. A doubled space in a row would give an empty name, which fails as well.
        for (const QString &column : columns.split(' '))
            QVERIFY2(findColumn(def, column), qPrintable(table + "." + column));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSchemaSteps)
#include "test_schema_steps.moc"
