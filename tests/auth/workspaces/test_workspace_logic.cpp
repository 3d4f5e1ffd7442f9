/*
 * Checks the decisions behind the company chooser as plain function calls, without widgets, a
 * database or waiting. Small helpers build company summaries from JSON rows, and tables of cases
 * cover which company opens by itself and when the staff test is needed. The remaining tests pin
 * down name and category fallbacks, the handling of rename answers and fixed texts.
 */
#include "features/auth/company_management_service.h"
#include "features/auth/company_selection_logic.h"
#include "shared/desktop/session/app_globals.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace sorvik;
using records::CompanySummaries;
using records::CompanySummary;

namespace {

// Builds a summary the way a database row would. The category is an explicit null and an empty
// name leaves the key out, so the fallbacks "General" and "Unnamed Workspace" can be tested with
// it.
CompanySummary company(const QString &id, const QString &name = {})
{
    QJsonObject row { { "id", id }, { "business_category", QJsonValue::Null } };
    if (!name.isEmpty())
        row.insert("company_name", name);
    return CompanySummary::fromRow(row);
}

// The role is set after parsing because it is not part of the company row. No value stands for a
// staff row without a role.
CompanySummary sharedCompany(const QString &id, const std::optional<QString> &role)
{
    CompanySummary shared = company(id, "Shared " + id);
    shared.sharedRole = role;
    return shared;
}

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
};

// Resets process-wide staff state and role after each data row, so no case can depend on the one
// before.
void TestWorkspaceLogic::cleanup()
{
    AppGlobals::clearStaff();
    AppGlobals::currentUserRole.reset();
}

// Own and shared entries are counted together. With some id remembered, a single entry is chosen
// whatever the id is; with more, the id must match, and the own list is searched first.
void TestWorkspaceLogic::automaticChoice_data()
{
    QTest::addColumn<CompanySummaries>("own");
    QTest::addColumn<CompanySummaries>("shared");
    QTest::addColumn<QString>("remembered"); // "" = nothing remembered
    QTest::addColumn<QString>("expectedId"); // "" = nothing selected
    QTest::addColumn<QString>("expectedRole");

    const CompanySummaries two { company("a", "Alpha"), company("b", "Beta") };
    QTest::newRow("no companies") << CompanySummaries {} << CompanySummaries {} << "a"
                                  << ""
                                  << "";
    QTest::newRow("one company, nothing remembered")
        << CompanySummaries { company("a") } << CompanySummaries {} << ""
        << ""
        << "";
    // The id "gone" matches nothing, yet "a" is the only entry, so it is chosen as "Owner".
    QTest::newRow("one company, deleted one remembered")
        << CompanySummaries { company("a") } << CompanySummaries {} << "gone"
        << "a"
        << "Owner";
    QTest::newRow("remembered among two") << two << CompanySummaries {} << "b"
                                          << "b"
                                          << "Owner";
    QTest::newRow("remembered matches neither") << two << CompanySummaries {} << "gone"
                                                << ""
                                                << "";
    QTest::newRow("only a shared one")
        << CompanySummaries {} << CompanySummaries { sharedCompany("s", "Cashier") } << "x"
        << "s"
        << "Cashier";
    // A shared company without a stored role opens with the fallback role "Staff".
    QTest::newRow("shared without role")
        << CompanySummaries {} << CompanySummaries { sharedCompany("s", std::nullopt) } << "s"
        << "s"
        << "Staff";
    // Owned and shared: two entries, so the remembered id decides, and the
    // own list comes first.
    QTest::newRow("in both lists") << CompanySummaries { company("a") }
                                   << CompanySummaries { sharedCompany("a", "Manager") } << "a"
                                   << "a"
                                   << "Owner";
    // The same company in both lists counts as two entries, so the single-entry rule does not
    // apply and "gone" selects nothing.
    QTest::newRow("in both lists, other remembered")
        << CompanySummaries { company("a") } << CompanySummaries { sharedCompany("a", "Manager") } << "gone"
        << ""
        << "";
}

void TestWorkspaceLogic::automaticChoice()
{
    QFETCH(CompanySummaries, own);
    QFETCH(CompanySummaries, shared);
    QFETCH(QString, remembered);
    QFETCH(QString, expectedId);
    QFETCH(QString, expectedRole);
    // The table writes "nothing remembered" as an empty string, which is turned into an empty
    // optional here.
    const std::optional<QString> rememberedId
        = remembered.isEmpty() ? std::nullopt : std::optional(remembered);
    const auto choice
        = CompanySelectionLogic::automaticChoice(CompanyLists { own, shared, {}, {} }, rememberedId);
    if (expectedId.isEmpty()) {
        QVERIFY(!choice);
        return;
    }
    QVERIFY(choice);
    QCOMPARE(choice->id, expectedId);
    QCOMPARE(choice->role, expectedRole);
    // Holds for each row that selects something, because company() always stores a null category.
    QCOMPARE(choice->businessCategory, QString("General"));
}

// The test is needed for the role "Owner", or when somebody is signed in and the company is in the
// own list. So "Manager" with an own company gives true, but false once nobody is signed in.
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
    // The list is never empty. In the negative case it holds another id, so the answer has to come
    // from comparing ids with "c1".
    const CompanySummaries own
        = inOwnList ? CompanySummaries { company("c1") } : CompanySummaries { company("other") };
    QCOMPARE(
        CompanySelectionLogic::needsStaffTest({ "c1", "Name", role, "General" }, signedIn, own), expected);
}

// A name is taken from company_name first, then from the older name column, and last from a
// fallback text that the caller may replace.
void TestWorkspaceLogic::namesAndFallbacks()
{
    QCOMPARE(CompanySelectionLogic::displayName(company("a", "Acme")), QString("Acme"));
    QCOMPARE(
        CompanySelectionLogic::displayName(CompanySummary::fromRow({ { "id", "a" }, { "name", "Old" } })),
        QString("Old"));
    QCOMPARE(CompanySelectionLogic::displayName(
                 CompanySummary::fromRow({ { "id", "a" }, { "company_name", "New" }, { "name", "Old" } })),
        QString("New"));
    QCOMPARE(CompanySelectionLogic::displayName(company("a")), QString("Unnamed Workspace"));
    QCOMPARE(CompanySelectionLogic::displayName(company("a"), "Workspace"), QString("Workspace"));
    QCOMPARE(CompanySelectionLogic::businessCategory(
                 CompanySummary::fromRow({ { "business_category", "Pharmacy" } })),
        QString("Pharmacy"));
    QCOMPARE(CompanySelectionLogic::businessCategory(company("a")), QString("General"));
    // A numeric id becomes text, so ids can be compared as strings whatever type the row holds.
    QCOMPARE(CompanySummary::fromRow({ { "id", 42 } }).id, QString("42"));
    QCOMPARE(CompanySelectionLogic::lastCompanyKey("u1"), QString("last_company_id_u1"));

    const CompanyChoice shared = CompanySelectionLogic::choiceForCard(sharedCompany("s", "Admin"), true);
    QCOMPARE(shared.role, QString("Admin"));
    // The summary is the same as above and still carries "Admin". Only the flag differs: a card on
    // the user's own tab always gives "Owner".
    const CompanyChoice own = CompanySelectionLogic::choiceForCard(sharedCompany("s", "Admin"), false);
    QCOMPARE(own.role, QString("Owner"));
}

// A blank answer becomes no value, and no value never counts as a change. Since the answer is
// already trimmed, " Acme " for "Acme" is no change either.
void TestWorkspaceLogic::renameAnswers()
{
    QCOMPARE(CompanyManagementService::renameAnswer("  Acme Two "), std::optional<QString>("Acme Two"));
    QVERIFY(!CompanyManagementService::renameAnswer("   "));
    QVERIFY(!CompanyManagementService::renameChangesName(std::nullopt, "Acme"));
    QVERIFY(!CompanyManagementService::renameChangesName(QString("Acme"), "Acme"));
    QVERIFY(CompanyManagementService::renameChangesName(QString("Acme Two"), "Acme"));
    QCOMPARE(CompanyManagementService::deleteQuestion("Acme"),
        QString(
            "Are you sure you want to delete 'Acme'? This will permanently delete all data associated with "
            "this workspace. This action CANNOT be undone."));
}

// The order matters as well as the content, since the whole list is compared. "General" comes
// first and is also the fallback for a company without a category.
void TestWorkspaceLogic::businessCategoriesInOrder()
{
    QCOMPARE(CompanyManagementService::businessCategories(),
        QStringList(
            { "General", "Pharmacy", "Food Store", "Clothing", "Meat Shop", "Electronics", "Hardware" }));
}

// A QCoreApplication is enough because no widget is created, so this test runs without a display.
QTEST_GUILESS_MAIN(TestWorkspaceLogic)
#include "test_workspace_logic.moc"
