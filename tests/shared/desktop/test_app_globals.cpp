/*
 * Exercises the static session state in AppGlobals: the permission check that reads the active
 * staff member and map, the helpers that clear parts of that state, and the formatter that turns
 * an expiry value into month/year text. The permission and expiry tests are tables of rows, each
 * run as its own case. Because the state is shared by the whole process, a test assigns the values
 * it depends on before it checks anything.
 */
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"

#include <QJsonDocument>
#include <QTest>

class TestAppGlobals : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and after each data row, so a staff id or
    // permission map set by one case does not reach the next. The company and role values are not
    // part of this reset.
    void cleanup() { AppGlobals::clearStaff(); }
    void hasAccess_data();
    void hasAccess();
    void ownerModeIgnoresMap();
    void clearHelpers();
    void expiry_data();
    void expiry();
};

void TestAppGlobals::hasAccess_data()
{
    QTest::addColumn<QByteArray>("permissions");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("expected");
    // The map is nested, area first and then action, so a grant needs both keys to be present.
    const QByteArray salesView = R"({"sales": {"view": true}})";
    QTest::newRow("granted") << salesView << "sales"
                             << "view" << true;
    QTest::newRow("missing action") << salesView << "sales"
                                    << "create" << false;
    QTest::newRow("missing area") << salesView << "reports"
                                  << "view" << false;
    QTest::newRow("empty map") << QByteArray("{}") << "sales"
                               << "view" << false;
    QTest::newRow("false") << QByteArray(R"({"sales": {"view": false}})") << "sales"
                           << "view" << false;
    // Only a JSON true grants access. The text "true", the number 1 and null are all refused, so
    // the check must not convert other types to a boolean.
    QTest::newRow("text true") << QByteArray(R"({"sales": {"view": "true"}})") << "sales"
                               << "view" << false;
    QTest::newRow("number 1") << QByteArray(R"({"sales": {"view": 1}})") << "sales"
                              << "view" << false;
    QTest::newRow("null") << QByteArray(R"({"sales": {"view": null}})") << "sales"
                          << "view" << false;
    // An area whose value is not an object grants nothing, whether it is a bare true or a list
    // that names the action.
    QTest::newRow("area not a map") << QByteArray(R"({"sales": true})") << "sales"
                                    << "view" << false;
    QTest::newRow("area a list") << QByteArray(R"({"sales": ["view"]})") << "sales"
                                 << "view" << false;
}

void TestAppGlobals::hasAccess()
{
    QFETCH(QByteArray, permissions);
    QFETCH(QString, area);
    QFETCH(QString, action);
    QFETCH(bool, expected);
    // The map counts only while a staff id is set. Without this line hasAccess would answer true,
    // as in ownerModeIgnoresMap, and the rows that expect false would fail.
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    AppGlobals::activeStaffPermissions = QJsonDocument::fromJson(permissions).object();
    QCOMPARE(StaffPermissions::hasAccess(area, action), expected);
}

void TestAppGlobals::ownerModeIgnoresMap()
{
    // With no staff id the check grants access without consulting the map: first with an empty
    // map, then with one that explicitly refuses the same action.
    AppGlobals::activeStaffId.reset();
    AppGlobals::activeStaffPermissions = QJsonObject();
    QVERIFY(StaffPermissions::hasAccess("sales", "create"));
    AppGlobals::activeStaffPermissions = QJsonDocument::fromJson(R"({"sales": {"create": false}})").object();
    QVERIFY(StaffPermissions::hasAccess("sales", "create"));
}

void TestAppGlobals::clearHelpers()
{
    AppGlobals::currentCompanyId = QStringLiteral("c-1");
    AppGlobals::currentCompanyName = QStringLiteral("Shop");
    AppGlobals::currentUserRole = QStringLiteral("Owner");
    AppGlobals::activeStaffId = QStringLiteral("s-1");
    AppGlobals::activeStaffPermissions = QJsonObject { { "sales", QJsonObject { { "view", true } } } };
    // Clearing the company drops its id and name only. The role and the staff session must survive
    // it, and clearStaff then empties the id and the permissions together.
    AppGlobals::clearCompany();
    QVERIFY(!AppGlobals::currentCompanyId && !AppGlobals::currentCompanyName);
    QCOMPARE(AppGlobals::currentUserRole, std::optional<QString>("Owner"));
    QVERIFY(AppGlobals::activeStaffId.has_value());
    AppGlobals::clearStaff();
    QVERIFY(!AppGlobals::activeStaffId && AppGlobals::activeStaffPermissions.isEmpty());
}

void TestAppGlobals::expiry_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("ifNull");
    QTest::addColumn<QString>("expected");
    const QString dash = QStringLiteral("-");
    const QDateTime march2027(QDate(2027, 3, 1), QTime(0, 0), Qt::LocalTime);
    const QDateTime nov2026(QDate(2026, 11, 1), QTime(0, 0), Qt::LocalTime);
    QTest::newRow("date-time") << QVariant(march2027) << dash << "03/27";
    QTest::newRow("date") << QVariant(QDate(2027, 3, 1)) << dash << "03/27";
    // The month comes from the value's own date fields, with no conversion to local time. In a
    // zone one hour ahead of UTC this moment is already 00:30 on 1 December, yet the result stays
    // 11/26.
    QTest::newRow("utc date-time keeps its fields")
        << QVariant(QDateTime(QDate(2026, 11, 30), QTime(23, 30), Qt::UTC)) << dash << "11/26";
    // Surrounding spaces are ignored when the text is read as a date.
    QTest::newRow("iso text with spaces")
        << QVariant("  " + nov2026.toString(Qt::ISODateWithMs) + "  ") << dash << "11/26";
    QTest::newRow("date-only text") << QVariant("2027-03-01") << dash << "03/27";
    QTest::newRow("microseconds") << QVariant("2026-11-01T00:00:00.000000") << dash << "11/26";
    QTest::newRow("space separator") << QVariant("2026-11-01 00:00:00") << dash << "11/26";
    // In UTC this is 04:00 on 1 December, but the month as written is kept.
    QTest::newRow("zone behind utc") << QVariant("2026-11-30T23:00:00-05:00") << dash << "11/26";
    // The opposite case: in UTC this is still 20:30 on 30 November, while the written date gives
    // 12/26.
    QTest::newRow("zone ahead of utc") << QVariant("2026-12-01T02:00:00+05:30") << dash << "12/26";
    QTest::newRow("utc designator") << QVariant("2026-12-31T23:59:59Z") << dash << "12/26";
    QTest::newRow("year 2000") << QVariant("2000-07-01") << dash << "07/00";
    QTest::newRow("year 2030") << QVariant(QDate(2030, 1, 1)) << dash << "01/30";
    QTest::newRow("words unchanged") << QVariant("Batch A") << dash << "Batch A";
    // Text that is no date comes back exactly as given, so trimming may serve the parsing but must
    // not alter the returned text.
    QTest::newRow("words untrimmed") << QVariant("  Batch A ") << dash << "  Batch A ";
    // Month 13 does not parse, so the text is passed through instead of rolling over into January
    // 2027.
    QTest::newRow("impossible month") << QVariant("2026-13-01") << dash << "2026-13-01";
    QTest::newRow("number") << QVariant(5) << dash << "5";
    QTest::newRow("spaces only") << QVariant("   ") << dash << "-";
    // The fallback is the caller's own text, used for blank strings as well as for missing values.
    QTest::newRow("empty text") << QVariant("") << "No Expiry"
                                << "No Expiry";
    QTest::newRow("no value") << QVariant() << "No Expiry"
                              << "No Expiry";
    // The QVariant itself is valid here because it holds a QJsonValue; the null is one level down,
    // so the wrapped value has to be looked into. The row "json text" needs the same step to reach
    // its date.
    QTest::newRow("json null") << QVariant::fromValue(QJsonValue()) << dash << "-";
    QTest::newRow("json text") << QVariant::fromValue(QJsonValue("2026-11-01")) << dash << "11/26";
    QTest::newRow("json null via toVariant") << QJsonValue(QJsonValue::Null).toVariant() << "No Expiry"
                                             << "No Expiry";
}

void TestAppGlobals::expiry()
{
    QFETCH(QVariant, value);
    QFETCH(QString, ifNull);
    QFETCH(QString, expected);
    QCOMPARE(AppGlobals::batchExpiryMmYy(value, ifNull), expected);
}

QTEST_GUILESS_MAIN(TestAppGlobals)
#include "test_app_globals.moc"
