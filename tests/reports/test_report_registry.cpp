/*
 * Checks that the report registry, the catalogue, the viewer's library and the routes agree with
 * one another. The first test walks the registry and follows each name to its definition or own
 * screen, then to a registered route. The second walks the catalogue and looks each name up in the
 * registry, so the two directions together catch an entry that one side lacks.
 */
#include "reports_fixture.h"

#include "features/reports/report_catalogue.h"
#include "features/reports/report_library.h"
#include "features/reports/report_registry.h"
#include "features/reports/reports_routes.h"
#include "shared/desktop/screen_routes.h"

#include <QSet>
#include <QTest>

using namespace sorvik;
using namespace sorvik::reports;

// Each report is named once, in the registry; the catalogue, the viewer's
// library and the routing read it. Every entry must open something real.
class TestReportRegistry : public QObject
{
    Q_OBJECT

private slots:
    void everyEntryOpensItsReport()
    {
        test::ReportsFixture env;
        ScreenRoutes table;
        registerReportsRoutes(table);
        QSet<QString> names;
        for (const ReportEntry &entry : reportRegistry()) {
            const QByteArray name = entry.name.toUtf8();
            QVERIFY2(!names.contains(entry.name), name.constData());
            names.insert(entry.name);
            // Exactly one of the two must be set: an entry with both or with neither fails here.
            QVERIFY2(bool(entry.definition) != !entry.screenRoute.isEmpty(), name.constData());
            if (entry.definition) {
                const std::optional<ReportDefinition> report = findReport(entry.name);
                QVERIFY2(report, name.constData());
                QCOMPARE(report->title, entry.name);
                // The viewer needs all three parts: a total, a read for the rows and at least one
                // column.
                QVERIFY2(report->total && report->rows && !report->columns.isEmpty(), name.constData());
                QCOMPARE(reportRoute(entry.name).name, routes::kReportViewer);
            } else {
                // A report with its own screen must stay out of the viewer's library, or one name
                // would lead to two places.
                QVERIFY2(!findReport(entry.name), name.constData());
                QCOMPARE(reportRoute(entry.name).name, entry.screenRoute);
            }
            // The screen it opens is one the reports register.
            QVERIFY2(table.contains(reportRoute(entry.name).name), name.constData());
        }
    }

    void catalogueListsEveryEntryOnceInItsCategory()
    {
        int listed = 0;
        QStringList order;
        for (const ReportCategory &category : reportCatalogue()) {
            QVERIFY(!order.contains(category.title));
            order << category.title;
            for (const QString &name : category.reports) {
                const ReportEntry *entry = findReportEntry(name);
                QVERIFY2(entry, qPrintable(name));
                QCOMPARE(entry->category, category.title);
                ++listed;
            }
        }
        // A forgotten entry makes the count smaller than the registry and a repeated one makes it
        // larger. The fixed number below has to be changed along with the registry.
        QCOMPARE(listed, reportRegistry().size());
        QCOMPARE(listed, 36);
        QCOMPARE(order,
            QStringList({ "Transaction", "Party reports", "GST reports", "Item/Stock reports",
                "Business status", "Expense reports" }));
        QVERIFY(!findReportEntry(QStringLiteral("sale report"))); // exact names only
    }
};

QTEST_MAIN(TestReportRegistry)
#include "test_report_registry.moc"
