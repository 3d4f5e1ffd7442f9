#include "backend/schema.h"
#include "support/test_support.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace sorvik::backend;

// The column-name constants (src/backend/schema/*_columns.h) are the one
// home of the schema's names: every constant must name a column of the
// schema as its steps leave it, and every column of a table with a struct of
// names must have its constant there. The headers are read as text, so a
// constant added later is checked without being listed here.
namespace {

struct NameStruct
{
    QString name;
    QString base; // the struct it derives from, if any
    QString header;
    QList<QPair<QString, QString>> constants; // member, value
};

QHash<QString, QSet<QString>> appliedColumns()
{
    QHash<QString, QSet<QString>> columns;
    for (const SchemaStep &step : schemaSteps()) {
        for (const SchemaChange &change : step.changes) {
            if (const auto *table = std::get_if<TableDef>(&change)) {
                for (const ColumnDef &column : table->columns)
                    columns[table->name].insert(column.name);
            } else if (const auto *added = std::get_if<AddColumn>(&change)) {
                columns[added->table].insert(added->column.name);
            }
        }
    }
    return columns;
}

QList<NameStruct> nameStructs()
{
    static const QRegularExpression lineComment(QStringLiteral("//[^\n]*"));
    static const QRegularExpression structBlock(
        QStringLiteral("struct\\s+(\\w+)\\s*(?::\\s*(\\w+))?\\s*\\{(.*?)\\n\\};"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression constant(QStringLiteral(
        "static\\s+inline\\s+const\\s+QString\\s+(\\w+)\\s*=\\s*QStringLiteral\\(\"([^\"]*)\"\\)"));
    QList<NameStruct> structs;
    const QDir folder(sorvik::test::fixturePath(QStringLiteral("../src/backend/schema")));
    for (const QString &file : folder.entryList({ QStringLiteral("*_columns.h") }, QDir::Files)) {
        QFile header(folder.filePath(file));
        if (!header.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(header.readAll()).remove(lineComment);
        for (const QRegularExpressionMatch &block : structBlock.globalMatch(text)) {
            NameStruct names { block.captured(1), block.captured(2), file, {} };
            for (const QRegularExpressionMatch &member : constant.globalMatch(block.captured(3)))
                names.constants.append({ member.captured(1), member.captured(2) });
            structs.append(names);
        }
    }
    return structs;
}

} // namespace

class TestColumnNames : public QObject
{
    Q_OBJECT

    QHash<QString, QSet<QString>> m_columns = appliedColumns();
    QList<NameStruct> m_structs = nameStructs();
    QHash<QString, const NameStruct *> m_byName;

    // A struct's own tables: its constants that name a table.
    QStringList ownTables(const NameStruct &names) const
    {
        QStringList tables;
        for (const auto &[member, value] : names.constants) {
            if (m_columns.contains(value))
                tables.append(value);
        }
        return tables;
    }

    // The tables a struct's own columns belong to: its own, else those of
    // the structs derived from it (a base names what they share), else any.
    QStringList tablesOf(const NameStruct &names) const
    {
        QStringList tables = ownTables(names);
        if (!tables.isEmpty())
            return tables;
        for (const NameStruct &derived : m_structs) {
            for (const NameStruct *base = m_byName.value(derived.base); base;
                 base = m_byName.value(base->base)) {
                if (base == &names)
                    tables += ownTables(derived);
            }
        }
        return tables.isEmpty() ? m_columns.keys() : tables;
    }

    // The column names a struct holds, its bases' included.
    QSet<QString> columnsOf(const NameStruct &names) const
    {
        QSet<QString> columns;
        for (const NameStruct *at = &names; at; at = m_byName.value(at->base)) {
            for (const auto &[member, value] : at->constants)
                columns.insert(value);
        }
        return columns;
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const NameStruct &names : std::as_const(m_structs))
            m_byName.insert(names.name, &names);
        // The headers were found and read: a moved folder must not pass empty.
        QVERIFY(m_byName.contains(QStringLiteral("SaleBills")));
        QVERIFY(m_byName.contains(QStringLiteral("Items")));
        QVERIFY(m_byName.value(QStringLiteral("Items"))->constants.size() > 10);
    }

    void everyConstantNamesAColumn()
    {
        // Keys the product export reads when a row carries them (a batch
        // keeps its number and expiry), and the expense mode's fallback: no
        // table declares them.
        const QSet<QString> notColumns { QStringLiteral("Items::batchNumber"),
            QStringLiteral("Items::expiryDate"), QStringLiteral("Expenses::paymentMethod") };
        QStringList faults;
        for (const NameStruct &names : std::as_const(m_structs)) {
            const QStringList tables = tablesOf(names);
            for (const auto &[member, value] : names.constants) {
                if (m_columns.contains(value)
                    || notColumns.contains(names.name + QStringLiteral("::") + member))
                    continue;
                // Named again: clang before 16 lets no lambda capture a structured binding.
                const QString &column = value;
                const bool found = std::any_of(tables.cbegin(), tables.cend(),
                    [&](const QString &table) { return m_columns.value(table).contains(column); });
                if (!found)
                    faults << QStringLiteral("%1: %2::%3 \"%4\" is no column of %5")
                                  .arg(names.header, names.name, member, value,
                                      tables.join(QStringLiteral(", ")));
            }
        }
        for (const QString &fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), "constants and columns differ (listed above)");
    }

    void everyColumnOfANamedTableHasItsConstant()
    {
        QStringList faults;
        for (const NameStruct &names : std::as_const(m_structs)) {
            const QSet<QString> named = columnsOf(names);
            for (const QString &table : ownTables(names)) {
                for (const QString &column : m_columns.value(table)) {
                    if (!named.contains(column))
                        faults << QStringLiteral("%1: %2 names no %3.%4")
                                      .arg(names.header, names.name, table, column);
                }
            }
        }
        faults.sort();
        for (const QString &fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), "constants and columns differ (listed above)");
    }

    void everyTableHasItsNames()
    {
        QSet<QString> named;
        for (const NameStruct &names : std::as_const(m_structs)) {
            for (const QString &table : ownTables(names))
                named.insert(table);
        }
        QStringList faults;
        for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
            if (!named.contains(it.key()))
                faults << it.key();
        }
        faults.sort();
        QVERIFY2(faults.isEmpty(),
            qPrintable(QStringLiteral("tables without names: ") + faults.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestColumnNames)
#include "test_column_names.moc"
