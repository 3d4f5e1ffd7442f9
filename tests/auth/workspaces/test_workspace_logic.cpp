#include "core/app_globals.h"
#include "features/auth/company_management_service.h"
#include "features/auth/company_selection_logic.h"
#include "features/dashboard/sidebar_animation.h"
#include "features/dashboard/sidebar_entries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace sorvik;
using backend::Record;
using backend::Records;

namespace {

Record company(const QString &id, const QString &name = {})
{
    Record row{{"id", id}, {"business_category", QJsonValue::Null}};
    if (!name.isEmpty())
        row.insert("company_name", name);
    return row;
}

Record sharedCompany(const QString &id, const QJsonValue &role)
{
    Record row = company(id, "Shared " + id);
    row.insert("my_role", role);
    return row;
}

QJsonObject permissions(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

const QStringList kAllEntries{"Dashboard",          "Sale Invoices",         "Purchase Bills", "Stock Inventory",
                              "Parties & Clients",  "Payment Logs",          "Business Expenses", "Cash In Hand",
                              "Sales Returns (CN)", "Purchase Returns (DN)", "Reports Center", "Staff Accounts",
                              "App Settings"};

} // namespace

class TestWorkspaceLogic : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void automaticChoice_data();
    void automaticChoice();
    void staffTestNeeded_data();
    void staffTestNeeded();
    void namesAndFallbacks();
    void renameAnswers();
    void businessCategoriesInOrder();
    void sidebarEntries_data();
    void sidebarEntries();
    void sidebarHeadingsAlwaysShown();
    void sidebarAnimationTimes_data();
    void sidebarAnimationTimes();
};

void TestWorkspaceLogic::cleanup()
{
    AppGlobals::clearStaff();
    AppGlobals::currentUserRole.reset();
}

void TestWorkspaceLogic::automaticChoice_data()
{
    QTest::addColumn<Records>("own");
    QTest::addColumn<Records>("shared");
    QTest::addColumn<QString>("remembered"); // "" = nothing remembered
    QTest::addColumn<QString>("expectedId"); // "" = nothing selected
    QTest::addColumn<QString>("expectedRole");

    const Records two{company("a", "Alpha"), company("b", "Beta")};
    QTest::newRow("no companies") << Records{} << Records{} << "a" << "" << "";
    QTest::newRow("one company, nothing remembered") << Records{company("a")} << Records{} << "" << "" << "";
    QTest::newRow("one company, deleted one remembered") << Records{company("a")} << Records{} << "gone" << "a"
                                                         << "Owner";
    QTest::newRow("remembered among two") << two << Records{} << "b" << "b" << "Owner";
    QTest::newRow("remembered matches neither") << two << Records{} << "gone" << "" << "";
    QTest::newRow("only a shared one") << Records{} << Records{sharedCompany("s", "Cashier")} << "x" << "s"
                                       << "Cashier";
    QTest::newRow("shared without role") << Records{} << Records{sharedCompany("s", QJsonValue::Null)} << "s" << "s"
                                         << "Staff";
    // Owned and shared: two entries, so the remembered id decides, and the
    // own list comes first.
    QTest::newRow("in both lists") << Records{company("a")} << Records{sharedCompany("a", "Manager")} << "a" << "a"
                                   << "Owner";
    QTest::newRow("in both lists, other remembered") << Records{company("a")} << Records{sharedCompany("a", "Manager")}
                                                     << "gone" << "" << "";
}

void TestWorkspaceLogic::automaticChoice()
{
    QFETCH(Records, own);
    QFETCH(Records, shared);
    QFETCH(QString, remembered);
    QFETCH(QString, expectedId);
    QFETCH(QString, expectedRole);
    const std::optional<QString> rememberedId = remembered.isEmpty() ? std::nullopt : std::optional(remembered);
    const auto choice = CompanySelectionLogic::automaticChoice({own, shared}, rememberedId);
    if (expectedId.isEmpty()) {
        QVERIFY(!choice);
        return;
    }
    QVERIFY(choice);
    QCOMPARE(choice->id, expectedId);
    QCOMPARE(choice->role, expectedRole);
    QCOMPARE(choice->businessCategory, QString("General"));
}

void TestWorkspaceLogic::staffTestNeeded_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("inOwnList");
    QTest::addColumn<bool>("expected");
    QTest::newRow("owner") << "Owner" << true << true << true;
    QTest::newRow("shared as owner") << "Owner" << true << false << true;
    QTest::newRow("shared as admin") << "Admin" << true << false << false;
    QTest::newRow("own company picked from the shared tab") << "Manager" << true << true << true;
    QTest::newRow("own list but nobody signed in") << "Manager" << false << true << false;
}

void TestWorkspaceLogic::staffTestNeeded()
{
    QFETCH(QString, role);
    QFETCH(bool, signedIn);
    QFETCH(bool, inOwnList);
    QFETCH(bool, expected);
    const Records own = inOwnList ? Records{company("c1")} : Records{company("other")};
    QCOMPARE(CompanySelectionLogic::needsStaffTest({"c1", "Name", role, "General"}, signedIn, own), expected);
}

void TestWorkspaceLogic::namesAndFallbacks()
{
    QCOMPARE(CompanySelectionLogic::displayName(company("a", "Acme")), QString("Acme"));
    QCOMPARE(CompanySelectionLogic::displayName(Record{{"id", "a"}, {"name", "Old"}}), QString("Old"));
    QCOMPARE(CompanySelectionLogic::displayName(Record{{"id", "a"}, {"company_name", "New"}, {"name", "Old"}}),
             QString("New"));
    QCOMPARE(CompanySelectionLogic::displayName(company("a")), QString("Unnamed Workspace"));
    QCOMPARE(CompanySelectionLogic::displayName(company("a"), "Workspace"), QString("Workspace"));
    QCOMPARE(CompanySelectionLogic::businessCategory(Record{{"business_category", "Pharmacy"}}), QString("Pharmacy"));
    QCOMPARE(CompanySelectionLogic::businessCategory(company("a")), QString("General"));
    QCOMPARE(CompanySelectionLogic::idText(Record{{"id", 42}}), QString("42"));
    QCOMPARE(CompanySelectionLogic::lastCompanyKey("u1"), QString("last_company_id_u1"));

    const CompanyChoice shared = CompanySelectionLogic::choiceForCard(sharedCompany("s", "Admin"), true);
    QCOMPARE(shared.role, QString("Admin"));
    const CompanyChoice own = CompanySelectionLogic::choiceForCard(sharedCompany("s", "Admin"), false);
    QCOMPARE(own.role, QString("Owner"));
}

void TestWorkspaceLogic::renameAnswers()
{
    QCOMPARE(CompanyManagementService::renameAnswer("  Acme Two "), std::optional<QString>("Acme Two"));
    QVERIFY(!CompanyManagementService::renameAnswer("   "));
    QVERIFY(!CompanyManagementService::renameChangesName(std::nullopt, "Acme"));
    QVERIFY(!CompanyManagementService::renameChangesName(QString("Acme"), "Acme"));
    QVERIFY(CompanyManagementService::renameChangesName(QString("Acme Two"), "Acme"));
    QCOMPARE(CompanyManagementService::deleteQuestion("Acme"),
             QString("Are you sure you want to delete 'Acme'? This will permanently delete all data associated with "
                     "this workspace. This action CANNOT be undone."));
}

void TestWorkspaceLogic::businessCategoriesInOrder()
{
    QCOMPARE(CompanyManagementService::businessCategories(),
             QStringList({"General", "Pharmacy", "Food Store", "Clothing", "Meat Shop", "Electronics", "Hardware"}));
}

void TestWorkspaceLogic::sidebarEntries_data()
{
    QTest::addColumn<bool>("ownerMode");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("permissionMap");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("owner mode") << true << "Owner" << "{}" << kAllEntries;
    QTest::newRow("owner mode, shared role") << true << "Cashier" << "{}" << kAllEntries;
    QTest::newRow("nothing allowed") << false << "Cashier" << "{}" << QStringList{"Dashboard"};
    QTest::newRow("nothing allowed, owner role") << false << "Owner" << "{}"
                                                 << QStringList{"Dashboard", "Staff Accounts"};
    QTest::newRow("nothing allowed, admin role") << false << "Admin" << "{}"
                                                 << QStringList{"Dashboard", "Staff Accounts"};
    QTest::newRow("purchases, not expenses")
        << false << "Manager" << R"({"purchases": {"view": true}, "expenses": {"view": false}})"
        << QStringList{"Dashboard", "Purchase Bills", "Purchase Returns (DN)"};
    QTest::newRow("expenses, not purchases")
        << false << "Manager" << R"({"purchases": {"view": false}, "expenses": {"view": true}})"
        << QStringList{"Dashboard", "Business Expenses"};
    QTest::newRow("sales create without view") << false << "Cashier" << R"({"sales": {"create": true}})"
                                               << QStringList{"Dashboard"};
    QTest::newRow("sales view") << false << "Cashier" << R"({"sales": {"view": true}})"
                                << QStringList{"Dashboard", "Sale Invoices", "Sales Returns (CN)"};
    QTest::newRow("text true does not count") << false << "Cashier" << R"({"reports": {"view": "true"}})"
                                              << QStringList{"Dashboard"};
    QTest::newRow("area not a map") << false << "Cashier" << R"({"reports": true})" << QStringList{"Dashboard"};
    QTest::newRow("staff management view") << false << "View Only" << R"({"staff_management": {"view": true}})"
                                           << QStringList{"Dashboard", "Staff Accounts"};
    QTest::newRow("the rest")
        << false << "Manager"
        << R"({"inventory": {"view": true}, "parties": {"view": true}, "payment_logs": {"view": true},
              "cash_in_hand": {"view": true}, "reports": {"view": true}, "settings": {"view": true}})"
        << QStringList{"Dashboard",    "Stock Inventory", "Parties & Clients", "Payment Logs",
                       "Cash In Hand", "Reports Center",  "App Settings"};
}

void TestWorkspaceLogic::sidebarEntries()
{
    QFETCH(bool, ownerMode);
    QFETCH(QString, role);
    QFETCH(QString, permissionMap);
    QFETCH(QStringList, expected);
    AppGlobals::currentUserRole = role;
    if (ownerMode) {
        AppGlobals::clearStaff();
    } else {
        AppGlobals::activeStaffId = QStringLiteral("staff-1");
        AppGlobals::activeStaffPermissions = permissions(permissionMap);
    }
    QCOMPARE(SidebarEntries::shownEntryLabels(), expected);
}

void TestWorkspaceLogic::sidebarHeadingsAlwaysShown()
{
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    AppGlobals::activeStaffPermissions = {};
    const QList<SidebarSlot> table = SidebarEntries::table();
    QCOMPARE(table.size(), SidebarEntries::kSlotCount);
    QStringList headings;
    for (const SidebarSlot &slot : table) {
        QCOMPARE(slot.slot, static_cast<int>(&slot - table.constData()));
        if (slot.heading) {
            QVERIFY(slot.shown);
            headings << slot.label;
        }
    }
    QCOMPARE(headings, QStringList({"MAIN", "RETURNS", "TOOLS"}));
    QCOMPARE(table.at(0).label, QString("MAIN"));
    QCOMPARE(table.at(9).label, QString("RETURNS"));
    QCOMPARE(table.at(12).label, QString("TOOLS"));
    QCOMPARE(table.at(15).target, SidebarTarget::AppSettings);
}

void TestWorkspaceLogic::sidebarAnimationTimes_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<double>("begin");
    QTest::addColumn<double>("end");
    QTest::newRow("first") << 0 << 0.0 << 0.25;
    QTest::newRow("fifth") << 4 << 0.22 << 0.47;
    QTest::newRow("last") << 15 << 0.825 << 1.0;
    QTest::newRow("past the cap") << 20 << 0.85 << 1.0;
}

void TestWorkspaceLogic::sidebarAnimationTimes()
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
    QVERIFY(SidebarAnimation::offsetFraction(slot, middle) > -0.09);
}

QTEST_GUILESS_MAIN(TestWorkspaceLogic)
#include "test_workspace_logic.moc"
