/*
 * Checks two sets of sidebar rules without opening a window: which entries a user sees, and when
 * each slot slides and fades in. Visibility depends on process-wide session state in AppGlobals,
 * so a test sets the role, staff id and permission map there first, then asks SidebarEntries for
 * the result. The animation tests need no session; they pass slot numbers and times straight to
 * SidebarAnimation. Both table-driven tests get their rows from the matching _data slot, and
 * cleanup empties the session between them.
 */
#include "app/shell/sidebar_animation.h"
#include "app/shell/sidebar_entries.h"
#include "shared/desktop/session/app_globals.h"

#include <QJsonDocument>
#include <QTest>

using namespace sorvik;

namespace {

QJsonObject permissions(const QString &json)
{
    // Text that does not parse gives a null document, whose object() is empty, so a typo in a
    // row's JSON acts like "{}" and grants nothing.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The order matters, because the lists are compared element by element. Headings are left out:
// these 13 entries and 3 headings fill slots 0 to 15.
const QStringList kEverySidebarEntry { "Dashboard", "Sale Invoices", "Purchase Bills", "Stock Inventory",
    "Parties & Clients", "Payment Logs", "Business Expenses", "Cash In Hand", "Sales Returns (CN)",
    "Purchase Returns (DN)", "Reports Center", "Staff Accounts", "App Settings" };

} // namespace

class TestSidebarRules : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void sidebarEntries_data();
    void sidebarEntries();
    void sidebarHeadingsAlwaysShown();
    void sidebarAnimationTimes_data();
    void sidebarAnimationTimes();
};

// Qt Test runs this after every data row as well as after every plain test, even a failed one, so
// no row inherits the role or staff of the one before.
void TestSidebarRules::cleanup()
{
    AppGlobals::clearStaff();
    AppGlobals::currentUserRole.reset();
}

void TestSidebarRules::sidebarEntries_data()
{
    QTest::addColumn<bool>("ownerMode");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("permissionMap");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("owner mode") << true << "Owner"
                                << "{}" << kEverySidebarEntry;
    // With no staff member active, the role does not narrow the list: a Cashier still sees
    // everything.
    QTest::newRow("owner mode, shared role") << true << "Cashier"
                                             << "{}" << kEverySidebarEntry;
    QTest::newRow("nothing allowed") << false << "Cashier"
                                     << "{}" << QStringList { "Dashboard" };
    // Once a staff member is active, an Owner or Admin role adds only Staff Accounts to the
    // Dashboard; the other entries need a view permission.
    QTest::newRow("nothing allowed, owner role") << false << "Owner"
                                                 << "{}" << QStringList { "Dashboard", "Staff Accounts" };
    QTest::newRow("nothing allowed, admin role") << false << "Admin"
                                                 << "{}" << QStringList { "Dashboard", "Staff Accounts" };
    QTest::newRow("purchases, not expenses")
        << false << "Manager"
        << R"({"purchases": {"view": true}, "expenses": {"view": false}})"
        << QStringList { "Dashboard", "Purchase Bills", "Purchase Returns (DN)" };
    QTest::newRow("expenses, not purchases")
        << false << "Manager"
        << R"({"purchases": {"view": false}, "expenses": {"view": true}})"
        << QStringList { "Dashboard", "Business Expenses" };
    QTest::newRow("sales create without view")
        << false << "Cashier"
        << R"({"sales": {"create": true}})" << QStringList { "Dashboard" };
    QTest::newRow("sales view") << false << "Cashier"
                                << R"({"sales": {"view": true}})"
                                << QStringList { "Dashboard", "Sale Invoices", "Sales Returns (CN)" };
    // The value must be a JSON boolean; the string "true" grants nothing.
    QTest::newRow("text true does not count")
        << false << "Cashier"
        << R"({"reports": {"view": "true"}})" << QStringList { "Dashboard" };
    QTest::newRow("area not a map") << false << "Cashier"
                                    << R"({"reports": true})" << QStringList { "Dashboard" };
    QTest::newRow("staff management view")
        << false << "View Only"
        << R"({"staff_management": {"view": true}})" << QStringList { "Dashboard", "Staff Accounts" };
    QTest::newRow("the rest")
        << false << "Manager"
        << R"({"inventory": {"view": true}, "parties": {"view": true}, "payment_logs": {"view": true},
              "cash_in_hand": {"view": true}, "reports": {"view": true}, "settings": {"view": true}})"
        << QStringList { "Dashboard", "Stock Inventory", "Parties & Clients", "Payment Logs", "Cash In Hand",
               "Reports Center", "App Settings" };
}

void TestSidebarRules::sidebarEntries()
{
    QFETCH(bool, ownerMode);
    QFETCH(QString, role);
    QFETCH(QString, permissionMap);
    QFETCH(QStringList, expected);
    AppGlobals::currentUserRole = role;
    // Owner mode means that no staff member is active, so permissionMap goes unused in those rows.
    if (ownerMode) {
        AppGlobals::clearStaff();
    } else {
        AppGlobals::activeStaffId = QStringLiteral("staff-1");
        AppGlobals::activeStaffPermissions = permissions(permissionMap);
    }
    QCOMPARE(SidebarEntries::shownEntryLabels(), expected);
}

void TestSidebarRules::sidebarHeadingsAlwaysShown()
{
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    AppGlobals::activeStaffPermissions = {};
    const QList<SidebarSlot> table = SidebarEntries::table();
    QCOMPARE(table.size(), SidebarEntries::kSlotCount);
    QStringList headings;
    for (const SidebarSlot &slot : table) {
        // The reference points into the list's own storage, so the pointer difference is the
        // index. Looping by value would break this.
        QCOMPARE(slot.slot, static_cast<int>(&slot - table.constData()));
        if (slot.heading) {
            QVERIFY(slot.shown);
            headings << slot.label;
        }
    }
    QCOMPARE(headings, QStringList({ "MAIN", "RETURNS", "TOOLS" }));
    // MAIN at 0 is followed by eight entries, which puts RETURNS at 9; its two entries put TOOLS
    // at 12, and three more end at 15.
    QCOMPARE(table.at(0).label, QString("MAIN"));
    QCOMPARE(table.at(9).label, QString("RETURNS"));
    QCOMPARE(table.at(12).label, QString("TOOLS"));
    QCOMPARE(table.at(15).target, SidebarTarget::AppSettings);
}

void TestSidebarRules::sidebarAnimationTimes_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<double>("begin");
    QTest::addColumn<double>("end");
    // The rows fit a start of 0.055 per slot, capped at 0.85, and a length of 0.25 cut off at 1.0.
    // Slot 4 runs from 0.22 to 0.47; slot 15 starts at 0.825 and would end at 1.075; slot 20 would
    // start at 1.1.
    QTest::newRow("first") << 0 << 0.0 << 0.25;
    QTest::newRow("fifth") << 4 << 0.22 << 0.47;
    QTest::newRow("last") << 15 << 0.825 << 1.0;
    QTest::newRow("past the cap") << 20 << 0.85 << 1.0;
}

void TestSidebarRules::sidebarAnimationTimes()
{
    QFETCH(int, slot);
    QFETCH(double, begin);
    QFETCH(double, end);
    const auto span = SidebarAnimation::interval(slot);
    QVERIFY(qAbs(span.begin - begin) < 1e-9);
    QVERIFY(qAbs(span.end - end) < 1e-9);
    QCOMPARE(SidebarAnimation::opacity(slot, begin), 0.0);
    QCOMPARE(SidebarAnimation::opacity(slot, end), 1.0);
    QVERIFY(qAbs(SidebarAnimation::offsetFraction(slot, 0.0) + 0.18) < 1e-9 || begin == 0.0);
    QCOMPARE(SidebarAnimation::offsetFraction(slot, 1.0), 0.0);
    const double middle = (begin + end) / 2;
    QVERIFY(SidebarAnimation::opacity(slot, middle) > 0.5); // eased out: more than half way at half time
    // Half of the starting offset of -0.18 is -0.09, so a value above that has covered more than
    // half the way.
    QVERIFY(SidebarAnimation::offsetFraction(slot, middle) > -0.09);
}

// Runs on a QCoreApplication, so tests added here cannot create widgets.
QTEST_GUILESS_MAIN(TestSidebarRules)
#include "test_sidebar_rules.moc"
