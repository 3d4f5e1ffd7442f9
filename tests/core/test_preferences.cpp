/*
 * Exercises a key-value store kept in a JSON file, each test in a temporary folder of its own.
 * Several tests write through one Preferences object and read through a second one opened on the
 * same path, so they check what reached the disk and not just what is in memory. A failed write is
 * learned from lastWriteSucceeded. Getters return an empty optional for a missing key or another
 * kind of value. The process-wide instance has to be set before use and can be cleared again.
 */
#include "core/preferences.h"
#include "support/test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvik;

class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { test::requireIsolatedHome(); }
    void survivesRestart();
    void ownerOnlyFile();
    void keysCarryOurPrefix();
    void wrongKindReadsAsNothing();
    void damagedFile_data();
    void damagedFile();
    void removeAndPrefix();
    void unwritableFolderIsReported();
    void processInstance();
    void writersOnOneFileKeepEachOthersKeys();
};

// Two objects share one path and write in turn. Each write has to take in what the other has put
// in the file since; writing back only its own view would lose the other's keys.
void TestPreferences::writersOnOneFileKeepEachOthersKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    Preferences first(path);
    Preferences second(path);
    first.setString("last_company_id_u1", "c1");
    second.setString("sb-local-auth-token", "session");
    first.setBool("remember", true);
    second.remove("never_set");
    // This runs before second sets pin_attempts_c9, so that key has to survive. A prefix removal
    // remembered and replayed by a later write of first would delete it.
    first.removeWithPrefix("pin_attempts_");
    second.setDouble("pin_attempts_c9", 2);
    first.remove("remember");

    const Preferences reread(path);
    QCOMPARE(reread.getString("last_company_id_u1"), std::optional<QString>("c1"));
    QCOMPARE(reread.getString("sb-local-auth-token"), std::optional<QString>("session"));
    QCOMPARE(reread.getDouble("pin_attempts_c9"), std::optional<double>(2));
    QVERIFY(!reread.contains("remember"));
    // Each writer sees the other's keys after its own next write.
    QCOMPARE(first.getString("sb-local-auth-token"), std::optional<QString>("session"));
}

void TestPreferences::survivesRestart()
{
    QTemporaryDir dir;
    // The nested folder does not exist yet, so the store has to create it before its first write
    // can succeed.
    const QString path = dir.filePath("nested/preferences.json");
    {
        Preferences prefs(path);
        prefs.setString("last_company_id", "c-1");
        prefs.setBool("remember_owner", true);
        prefs.setDouble("fund_opening_cash", 1250.75);
    }
    Preferences reopened(path);
    QCOMPARE(reopened.getString("last_company_id"), std::optional<QString>("c-1"));
    QCOMPARE(reopened.getBool("remember_owner"), std::optional<bool>(true));
    QCOMPARE(reopened.getDouble("fund_opening_cash"), std::optional<double>(1250.75));
    QVERIFY(!reopened.contains("missing"));
    QCOMPARE(reopened.getString("missing"), std::nullopt);
}

void TestPreferences::ownerOnlyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    Preferences prefs(path);
    prefs.setString("session", "token");
    // Qt keeps separate bits for owner, user, group and other. The mask 0x0777 takes user, group
    // and other, so equality also means that group and other have nothing.
    QCOMPARE(QFile::permissions(path) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(QFile::permissions(path) & 0x7000, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A file others can read is tightened when it is opened.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    Preferences reopened(path);
    // 0x00ff covers the group and other bits; opening alone must clear them, as no key is set
    // here.
    QCOMPARE(QFile::permissions(path) & 0x00ff, QFileDevice::Permissions());
}

void TestPreferences::keysCarryOurPrefix()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"foreign": "x", "sorvik.kept": "y"})");
    }
    Preferences prefs(path);
    QVERIFY(!prefs.contains("foreign"));
    QCOMPARE(prefs.getString("kept"), std::optional<QString>("y"));
    prefs.setString("new", "z");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    // The raw file has the prefix and keys() does not. The foreign key is gone after the first
    // write, since just prefixed keys are written back.
    QCOMPARE(stored.keys(), (QStringList { "sorvik.kept", "sorvik.new" }));
    QCOMPARE(prefs.keys(), (QStringList { "kept", "new" }));
}

void TestPreferences::wrongKindReadsAsNothing()
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath("preferences.json"));
    prefs.setString("flag", "true");
    prefs.setDouble("amount", 1);
    QCOMPARE(prefs.getBool("flag"), std::nullopt);
    QCOMPARE(prefs.getString("amount"), std::nullopt);
    QCOMPARE(prefs.getDouble("flag"), std::nullopt);
}

void TestPreferences::damagedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("cut off") << QByteArray(R"({"sorvik.a": "b)");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    // The length is given because the first byte is zero, at which a plain C string would end.
    QTest::newRow("binary") << QByteArray("\x00\xff\x13", 3);
    QTest::newRow("empty") << QByteArray();
}

void TestPreferences::damagedFile()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    Preferences prefs(path);
    // Damaged content must not leave half-read keys: the cut-off row holds the start of sorvik.a,
    // and a must not appear.
    QVERIFY(prefs.keys().isEmpty());
    prefs.setBool("repaired", true);
    QVERIFY(prefs.lastWriteSucceeded());
    Preferences reopened(path);
    QCOMPARE(reopened.keys(), QStringList { "repaired" });
    QCOMPARE(reopened.getBool("repaired"), std::optional<bool>(true));
}

void TestPreferences::removeAndPrefix()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    {
        Preferences prefs(path);
        prefs.setDouble("funds_c1_cash", 10);
        prefs.setDouble("funds_c1_bank", 20);
        prefs.setDouble("funds_c2_cash", 30);
        prefs.setString("last_company_id", "c1");
        prefs.remove("last_company_id");
        // Takes both funds_c1_ keys and leaves funds_c2_cash.
        prefs.removeWithPrefix("funds_c1_");
    }
    Preferences reopened(path);
    QCOMPARE(reopened.keys(), QStringList { "funds_c2_cash" });
}

void TestPreferences::unwritableFolderIsReported()
{
    // A plain file stands where a folder is needed, so creating the path fails whatever rights the
    // user has. Permission bits would not stop an administrator.
    QTemporaryDir dir;
    QFile blocker(dir.filePath("not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Preferences prefs(dir.filePath("not-a-folder/preferences.json"));
    prefs.setString("a", "b");
    QVERIFY(!prefs.lastWriteSucceeded());
    QCOMPARE(prefs.getString("a"), std::optional<QString>("b")); // kept for this run
}

void TestPreferences::processInstance()
{
    QTemporaryDir dir;
    auto prefs = std::make_shared<Preferences>(dir.filePath("preferences.json"));
    Preferences::setInstance(prefs);
    QCOMPARE(&Preferences::instance(), prefs.get());
    QVERIFY(Preferences::hasInstance());
    // Clears the global store, whose file lies in a folder deleted when dir goes out of scope.
    Preferences::setInstance(nullptr);
    // No store of its own choosing: only the one its creator sets.
    QVERIFY(!Preferences::hasInstance());
}

QTEST_GUILESS_MAIN(TestPreferences)
#include "test_preferences.moc"
