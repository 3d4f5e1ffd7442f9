/*
 * Checks how a PIN is turned into stored text and how an entry is compared with such text. One
 * test takes the stored form apart; the other runs a table of entry and stored text pairs through
 * a single check, each with the expected match and whether the PIN should be hashed anew. The
 * table mixes fresh hashes, a published vector, PINs kept as plain digits, and malformed text that
 * must simply fail to match.
 */
#include "core/pin/pin_hasher.h"

#include <QByteArray>
#include <QStringList>
#include <QTest>

using namespace sorvik::pin;

namespace {

// PBKDF2-HMAC-SHA256("passwd", "salt", 1 iteration), first 32 bytes (RFC 7914).
const QByteArray kKnownHash
    = QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");

// Builds stored text from chosen parts, which lets the table hold values hashPin would not
// produce. With one iteration and the salt "salt" the result starts "pbkdf2_sha256$1$c2FsdA==$".
QString stored(int iterations, const QByteArray &salt, const QByteArray &hash)
{
    return QStringLiteral("pbkdf2_sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

} // namespace

class TestPinHasher : public QObject
{
    Q_OBJECT

private slots:
    void storedForm()
    {
        const QString a = hashPin(QStringLiteral("1234"));
        const QString b = hashPin(QStringLiteral("1234"));
        QVERIFY(a != b); // a fresh salt each time
        const QStringList parts = a.split(QLatin1Char('$'));
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0], QStringLiteral("pbkdf2_sha256"));
        QCOMPARE(parts[1], QStringLiteral("200000"));
        // The sizes are checked after decoding, because the base64 text is longer than the bytes
        // it holds.
        QCOMPARE(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
        QVERIFY(!isLegacyPin(a));
        QVERIFY(!a.contains(QStringLiteral("1234")));
    }

    void verify_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("needsRehash");

        // Hashed once here and shared by the rows below, since every call gives a different text.
        const QString hashed = hashPin(QStringLiteral("4821"));
        const QString known = stored(1, "salt", kKnownHash);
        QTest::newRow("hash, right pin") << "4821" << hashed << true << false;
        QTest::newRow("hash, wrong pin") << "4822" << hashed << false << false;
        // Whoever holds the stored text must not get in by entering it, so a hash is never
        // compared as plain text.
        QTest::newRow("hash, digits given as stored text") << hashed << hashed << false << false;
        // A single iteration still asks for no rehash: a low count alone is no reason for one.
        QTest::newRow("known vector") << "passwd" << known << true << false;
        QTest::newRow("known vector, other pin") << "passwe" << known << false << false;
        // A PIN kept as plain digits matches by its text, and only a match asks for a rehash, as
        // only then is the right PIN known.
        QTest::newRow("legacy, right digits") << "1234"
                                              << "1234" << true << true;
        QTest::newRow("legacy, wrong digits") << "1243"
                                              << "1234" << false << false;
        QTest::newRow("legacy, shorter entry") << "123"
                                               << "1234" << false << false;
        QTest::newRow("empty stored") << "1234"
                                      << "" << false << false;
        QTest::newRow("empty entry, empty stored") << ""
                                                   << "" << false << false;
        // replace() changes the string it is called on, so the row works on a copy of the
        // constant.
        QTest::newRow("other algorithm")
            << "passwd" << QString(known).replace("pbkdf2_sha256", "pbkdf2_sha1") << false << false;
        QTest::newRow("iterations not a number")
            << "passwd" << QString(known).replace("$1$", "$x$") << false << false;
        QTest::newRow("zero iterations") << "passwd" << stored(0, "salt", kKnownHash) << false << false;
        // The count has to be refused before any hashing starts, or this row would run for a very
        // long time.
        QTest::newRow("absurd iterations")
            << "passwd" << stored(2000000000, "salt", kKnownHash) << false << false;
        // The first half of the right hash must not pass as a match.
        QTest::newRow("short hash") << "passwd" << stored(1, "salt", kKnownHash.left(16)) << false << false;
        QTest::newRow("bad base64") << "passwd" << QStringLiteral("pbkdf2_sha256$1$c2FsdA==$***") << false
                                    << false;
        QTest::newRow("missing part")
            << "passwd" << QStringLiteral("pbkdf2_sha256$1$c2FsdA==") << false << false;
        // Equal text is not enough: five plain digits do not count as a stored PIN.
        QTest::newRow("five digits stored") << "12345"
                                            << "12345" << false << false;
    }

    void verify()
    {
        QFETCH(QString, pin);
        QFETCH(QString, stored);
        QFETCH(bool, matches);
        QFETCH(bool, needsRehash);
        const PinCheck check = verifyPin(pin, stored);
        QCOMPARE(check.matches, matches);
        QCOMPARE(check.needsRehash, needsRehash);
    }
};

QTEST_GUILESS_MAIN(TestPinHasher)
#include "test_pin_hasher.moc"
