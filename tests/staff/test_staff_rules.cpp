/*
 * Checks the plain rules behind staff records with no backend or screen involved: role presets,
 * the shape of permission maps, summary and card texts, form validation and the record to be
 * stored. Most checks are table-driven: a slot ending in _data fills rows, and Qt Test runs the
 * slot of the same name once per row. Permission maps go through two helpers, one that demands the
 * complete shape and one that boils the granted actions down to a short list for comparing. The
 * slots share no state, so their order does not matter.
 */
#include "features/staff/staff_card_texts.h"
#include "features/staff/staff_form.h"
#include "features/staff/staff_permission_map.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace sorvik::staff;

namespace {

// The areas with the actions a map turns on, as "area:VCED" letters, areas
// with nothing on left out: a compact picture of a preset.
QStringList grantedLetters(const QJsonObject &map)
{
    // Entries follow the order of permissionAreas() and letters follow the order of an area's
    // actions, so expected lists must be written in that order too. With only view and edit on for
    // sales, the entry is "sales:VE".
    QStringList out;
    for (const PermissionArea &area : permissionAreas()) {
        QString letters;
        const QJsonObject actions = map.value(area.key).toObject();
        for (const QString &action : area.actions) {
            // toBool() gives false for a missing key and for a value that is no boolean, so a
            // stored text "true" adds no letter.
            if (actions.value(action).toBool())
                letters += action.at(0).toUpper();
        }
        if (!letters.isEmpty())
            out << area.key + u':' + letters;
    }
    return out;
}

// Every area and every action of the editor is present, as a boolean.
bool isComplete(const QJsonObject &map)
{
    // Equal sizes together with the lookups below also rule out extra keys: if the count is right
    // and each expected key is found, there is no room for another. A missing area reads as an
    // empty object and fails on its action count.
    if (map.size() != permissionAreas().size())
        return false;
    for (const PermissionArea &area : permissionAreas()) {
        const QJsonObject actions = map.value(area.key).toObject();
        if (actions.size() != area.actions.size())
            return false;
        for (const QString &action : area.actions) {
            // Tells a stored false from a missing key, which toBool() would read alike.
            if (!actions.value(action).isBool())
                return false;
        }
    }
    return true;
}

// Text that does not parse, or whose root is no object, gives an empty object without a message,
// so a typo in a test row looks like an empty map.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestStaffRules : public QObject
{
    Q_OBJECT

private slots:
    void presets_data()
    {
        // Values streamed into a row must match the columns in order and type.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("granted");
        // Settings has just two actions, view and edit, so even full access reads "VE" there.
        const QStringList everything { "sales:VCED", "purchases:VCED", "inventory:VCED", "parties:VCED",
            "expenses:VCED", "dashboard:VCED", "cash_in_hand:VCED", "payment_logs:VCED",
            "staff_management:VCED", "reports:VCED", "settings:VE" };
        // Cash in hand, staff management and settings are absent, so a view-only member does not
        // even see those three.
        const QStringList viewOnly { "sales:V", "purchases:V", "inventory:V", "parties:V", "expenses:V",
            "dashboard:V", "payment_logs:V", "reports:V" };
        QTest::newRow("Owner") << "Owner" << everything;
        QTest::newRow("Admin") << "Admin" << everything;
        QTest::newRow("Manager") << "Manager"
                                 << QStringList { "sales:VCE", "purchases:VCE", "inventory:VCE", "parties:VC",
                                        "expenses:VCE", "dashboard:V", "cash_in_hand:VC", "payment_logs:VC",
                                        "reports:V" };
        QTest::newRow("Cashier") << "Cashier"
                                 << QStringList { "sales:VC", "inventory:V", "parties:V", "expenses:VC",
                                        "dashboard:V", "cash_in_hand:VC", "payment_logs:VC" };
        QTest::newRow("Sub Admin") << "Sub Admin" << viewOnly;
        QTest::newRow("View Only") << "View Only" << viewOnly;
        // A role without a preset grants nothing, yet presets() still demands the complete map
        // with each action written as false.
        QTest::newRow("unknown role") << "Intern" << QStringList();
    }

    void presets()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, granted);
        const QJsonObject map = presetPermissions(role);
        QVERIFY(isComplete(map)); // a preset writes every action, true or false
        QCOMPARE(grantedLetters(map), granted);
    }

    void rolesAndTheirStoredForm()
    {
        QCOMPARE(
            staffRoles(), QStringList({ "Owner", "Admin", "Sub Admin", "Manager", "Cashier", "View Only" }));
        // "View Only" is a choice in the editor that is stored under another role name; "Manager"
        // stands for the roles stored unchanged.
        QCOMPARE(storedRole("View Only"), QStringLiteral("Sub Admin"));
        QCOMPARE(storedRole("Manager"), QStringLiteral("Manager"));
        // Both checks are needed: an empty map would grant nothing as well, but it would not be
        // complete.
        QVERIFY(isComplete(uniformPermissionMap(false)));
        QVERIFY(grantedLetters(uniformPermissionMap(false)).isEmpty());
    }

    void storedMapsOpenInTheEditorsShape_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QStringList>("granted");
        QTest::newRow("no settings area: both settings actions off")
            << json(R"({"sales":{"view":true,"edit":true}})") << QStringList { "sales:VE" };
        // Because isComplete() compares sizes, keeping either "warehouse" or "export" would fail
        // the row, even though neither shows up in the letters.
        QTest::newRow("unknown area and action dropped")
            << json(R"({"warehouse":{"view":true},"reports":{"view":true,"export":true}})")
            << QStringList { "reports:V" };
        // The text "true", the number 1 and null all become false; only delete holds a real
        // boolean, which leaves "D".
        QTest::newRow("only the boolean true counts")
            << json(R"({"sales":{"view":"true","create":1,"edit":null,"delete":true}})")
            << QStringList { "sales:D" };
        QTest::newRow("an area that is no object") << json(R"({"sales":true})") << QStringList();
    }

    void storedMapsOpenInTheEditorsShape()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(QStringList, granted);
        const QJsonObject map = permissionsFromStored(stored);
        QVERIFY(isComplete(map));
        QCOMPARE(grantedLetters(map), granted);
    }

    void summaries_data()
    {
        QTest::addColumn<QJsonValue>("permissions");
        QTest::addColumn<QString>("summary");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "No Permissions Set";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "No Permissions Set";
        // A complete map with everything off is a decision to give no access, and reads
        // differently from a missing or null value.
        QTest::newRow("all false") << QJsonValue(uniformPermissionMap(false)) << "No Access";
        // The stored object's order, not the editor's (sales before cash in hand).
        QTest::newRow("sales view and cash create")
            << QJsonValue(json(R"({"cash_in_hand":{"create":true},"sales":{"view":true}})"))
            << "CASH_IN_HAND, SALES";
        // QJsonObject keeps its keys sorted, so reports comes before zoo although the text names
        // zoo first. Unlike permissionsFromStored(), the summary keeps an area the editor does not
        // know.
        QTest::newRow("area not an object, unknown area in place")
            << QJsonValue(json(R"({"sales":true,"zoo":{"view":true},"reports":{"view":true}})"))
            << "REPORTS, ZOO";
        QTest::newRow("text true does not count")
            << QJsonValue(json(R"({"sales":{"view":"true"}})")) << "No Access";
    }

    void summaries()
    {
        QFETCH(QJsonValue, permissions);
        QFETCH(QString, summary);
        QCOMPARE(summarizePermissions(permissions), summary);
    }

    void cardTitleAndBadge_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::newRow("name and role") << json(R"({"name":"Asha","role":"Manager"})") << "Asha"
                                       << "Manager";
        // The title falls back from the name to the role, and then to "Staff" when there is no
        // role either.
        QTest::newRow("empty name") << json(R"({"name":"","role":"Cashier"})") << "Cashier"
                                    << "Cashier";
        // The reverse of storedRole(): the stored name is turned back into the label for the
        // badge.
        QTest::newRow("sub admin shows view only") << json(R"({"name":"Ravi","role":"Sub Admin"})") << "Ravi"
                                                   << "View Only";
        QTest::newRow("no name, no role") << json(R"({"name":null})") << "Staff"
                                          << "Staff";
        QTest::newRow("name not a text") << json(R"({"name":7,"role":"Admin"})") << "Admin"
                                         << "Admin";
    }

    void cardTitleAndBadge()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        const StaffMember member = StaffMember::fromRow(row);
        QCOMPARE(staffCardTitle(member), title);
        QCOMPARE(staffRoleBadge(member), badge);
    }

    void formValidation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("valid");
        QTest::newRow("new, four digits") << "Asha"
                                          << "1234" << true << true;
        // Blanks are trimmed before the length counts, and leading zeros matter, so the PIN has to
        // be handled as text and not as a number.
        QTest::newRow("digits with blanks around") << "Asha"
                                                   << " 0007 " << true << true;
        QTest::newRow("new without a PIN") << "Asha"
                                           << "" << true << false;
        // An empty PIN is a problem only for a new member; on an edit it means the stored one
        // stays.
        QTest::newRow("edit without a PIN keeps it") << "Asha"
                                                     << "" << false << true;
        QTest::newRow("edit with blanks only keeps it") << "Asha"
                                                        << "   " << false << true;
        QTest::newRow("a letter among four") << "Asha"
                                             << "12a4" << true << false;
        QTest::newRow("three digits on an edit") << "Asha"
                                                 << "123" << false << false;
        // QChar::isDigit() accepts these Arabic-Indic digits, so a check built on it would let
        // this row through.
        QTest::newRow("non-ASCII digits") << "Asha"
                                          << "١٢٣٤" << true << false;
        QTest::newRow("blank name") << "   "
                                    << "1234" << true << false;
    }

    void formValidation()
    {
        QFETCH(QString, name);
        QFETCH(QString, pin);
        QFETCH(bool, isNew);
        QFETCH(bool, valid);
        StaffForm form;
        form.name = name;
        form.pin = pin;
        const auto problem = staffFormProblem(form, isNew);
        // No value means the form is fine. A bad name and a bad PIN share one message.
        QCOMPARE(!problem.has_value(), valid);
        if (problem)
            QCOMPARE(*problem, QStringLiteral("Name and a strict 4-digit PIN are required."));
    }

    void recordHoldsTheHashOnlyWhenGiven()
    {
        StaffForm form;
        form.name = "  Asha  ";
        form.email = "  Asha@Shop.IN ";
        form.pin = "1234";
        form.role = "View Only";
        form.permissions = presetPermissions("View Only");
        // The form holds "1234", yet the record has no "pin" key at all, not even a null one. The
        // typed digits never reach the record; only a hash handed in as the second argument does.
        const auto withoutPin = staffRecord(form, std::nullopt);
        QCOMPARE(withoutPin.value("name").toString(), QStringLiteral("Asha"));
        QCOMPARE(withoutPin.value("user_email").toString(), QStringLiteral("asha@shop.in"));
        QCOMPARE(withoutPin.value("role").toString(), QStringLiteral("Sub Admin"));
        // The two presets are equal, so changing the role name for storage leaves the permissions
        // as they were.
        QCOMPARE(withoutPin.value("permissions").toObject(), presetPermissions("Sub Admin"));
        QVERIFY(!withoutPin.contains("pin"));
        const auto withPin = staffRecord(form, QStringLiteral("pbkdf2_sha256$1$a$b"));
        QCOMPARE(withPin.value("pin").toString(), QStringLiteral("pbkdf2_sha256$1$a$b"));
    }
};

// The Q_OBJECT class lives in this .cpp, so its meta-object code has to be included after it;
// without that include the test does not link.
QTEST_MAIN(TestStaffRules)
#include "test_staff_rules.moc"
