// Every character the program's texts hold must be in the bundled fonts:
// a machine without system fonts draws anything else as an empty box.
#include "shared/desktop/app_fonts.h"

#include <QDirIterator>
#include <QFile>
#include <QRawFont>
#include <QSet>
#include <QTest>

namespace {

// The contents of every string literal of a C++ source, comments skipped
// and escapes of code points (\u, \U) decoded.
QStringList stringLiterals(const QString &source)
{
    // One pass over the text with a single index. Each branch leaves i just after what it
    // consumed, or on the newline that ends a line comment. Comments and character literals must
    // be recognised before plain strings, or a quote inside them would open a string that isn't
    // there.
    QStringList literals;
    const qsizetype n = source.size();
    qsizetype i = 0;
    // Gives a null character past the end, so looking one ahead needs no bounds check.
    auto at = [&](qsizetype k) { return k < n ? source.at(k) : QChar(); };
    while (i < n) {
        const QChar c = source.at(i);
        if (c == u'/' && at(i + 1) == u'/') {
            i = source.indexOf(u'\n', i);
            // No newline follows: the comment runs to the end of the source and nothing is left to
            // read.
            if (i < 0)
                break;
        } else if (c == u'/' && at(i + 1) == u'*') {
            i = source.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0)
                break;
            i += 2;
        } else if (c == u'\'') {
            // A character literal ('"', '\''), or a digit separator (1'000).
            if (i > 0 && source.at(i - 1).isLetterOrNumber() && !source.at(i - 1).isLetter()) {
                // A quote after a digit only separates digits, so it is stepped over alone. Taken
                // as a literal's start, the one in 1'000 would swallow text up to the next quote
                // or line end.
                ++i;
                continue;
            }
            ++i;
            // A backslash moves two places, so the escaped quote in '\'' doesn't end the literal.
            // Stopping at a newline keeps a stray apostrophe from hiding more than its own line.
            while (i < n && source.at(i) != u'\'' && source.at(i) != u'\n')
                i += source.at(i) == u'\\' ? 2 : 1;
            ++i;
        } else if (c == u'"' && i > 0 && source.at(i - 1) == u'R') {
            // A raw string: R"delimiter( ... )delimiter"
            const qsizetype open = source.indexOf(u'(', i);
            // The closing mark is built from the delimiter: R"x(...)x" ends at )x" and R"(...)" at
            // )", so quotes within the raw text don't close it.
            const QString end = u')' + source.mid(i + 1, open - i - 1) + u'"';
            const qsizetype close = source.indexOf(end, open);
            literals << source.mid(open + 1, close - open - 1);
            i = close + end.size();
        } else if (c == u'"') {
            QString text;
            ++i;
            while (i < n && source.at(i) != u'"') {
                if (source.at(i) == u'\\' && (at(i + 1) == u'u' || at(i + 1) == u'U')) {
                    const int digits = at(i + 1) == u'u' ? 4 : 8;
                    const char32_t code = source.mid(i + 2, digits).toUInt(nullptr, 16);
                    // Goes through UCS-4 because a code above U+FFFF, such as \U0001F465, takes
                    // two UTF-16 units in a QString.
                    text += QString::fromUcs4(&code, 1);
                    i += 2 + digits;
                } else if (source.at(i) == u'\\') {
                    i += 2; // other escapes are plain ASCII
                } else {
                    text += source.at(i++);
                }
            }
            ++i;
            // Neighbouring literals that the compiler would join stay separate entries, which
            // makes no difference when characters are checked one by one.
            literals << text;
        } else {
            ++i;
        }
    }
    return literals;
}

// Pictures belong in the resources as SVG, not as emoji from a font.
bool isEmoji(char32_t code)
{
    // Everything from U+1F000 up is refused, whether or not a font has it. U+FE0F is the variation
    // selector that asks for the emoji form of the character before it.
    return code >= 0x1F000 || code == 0xFE0F;
}

} // namespace

// The first test pins down the literal scanner on small samples; the second relies on it to read
// the whole source tree.
class TestDrawnGlyphs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void literalsAreReadOffSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain and escaped")
            << QStringLiteral("f(\"a₹\", u\"\\u2026\"); g(\"\\\"q\\\"\");") << QStringList { "a₹", "…", "q" };
        QTest::newRow("comments skipped")
            << QStringLiteral("// \"👥\"\n/* \"✕\" */ x(\"ok\");") << QStringList { "ok" };
        QTest::newRow("char literals")
            << QStringLiteral("c == '\"' ? \"a\" : '\\''; 1'000; \"b\"") << QStringList { "a", "b" };
        QTest::newRow("raw string") << QStringLiteral("R\"(x \"y\" ⋮)\" \"z\"")
                                    << QStringList { "x \"y\" ⋮", "z" };
        QTest::newRow("code point escape") << QStringLiteral("\"\\U0001F465\"") << QStringList { "👥" };
    }
    void literalsAreReadOffSources()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, expected);
        QStringList literals = stringLiterals(source);
        // Empty literals hold nothing to draw, so the expected lists leave them out.
        literals.removeAll(QString());
        QCOMPARE(literals, expected);
    }

    void everyCharacterOfTheProgramsTextsIsInTheBundledFonts()
    {
        sorvik::loadBundledFonts();
        QList<QRawFont> fonts;
        for (const char *path : { ":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSans-Bold.ttf" }) {
            QFile file(QString::fromLatin1(path));
            QVERIFY2(file.open(QIODevice::ReadOnly), path);
            // A QRawFont answers for its own font file alone, without falling back to a system
            // font that would hide a missing glyph. The size of 14 has no bearing on which
            // characters are supported.
            fonts << QRawFont(file.readAll(), 14);
            QVERIFY2(fonts.last().isValid(), path);
        }
        // Being a sorted map, it also puts the report in code point order.
        QMap<char32_t, QString> unusable; // code point -> the first file using it
        int files = 0;
        QDirIterator it(QStringLiteral(SORVIK_SOURCE_DIR), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++files;
            for (const QString &literal : stringLiterals(QString::fromUtf8(file.readAll()))) {
                for (const char32_t code : literal.toUcs4()) {
                    // ASCII is taken as drawable, which also passes over line breaks in raw
                    // strings. A code already found unusable is reported once, for the first file
                    // met.
                    if (code < 0x80 || unusable.contains(code))
                        continue;
                    bool drawn = !isEmoji(code);
                    // Both the regular and the bold font must have the character; one of them is
                    // not enough.
                    for (const QRawFont &font : std::as_const(fonts))
                        drawn = drawn && font.supportsCharacter(code);
                    if (!drawn)
                        unusable.insert(code, path.mid(path.lastIndexOf(u'/') + 1));
                }
            }
        }
        // Guards against passing on nothing: a wrong source directory would yield no files and
        // therefore no unusable characters.
        QVERIFY(files > 100);
        QStringList report;
        // The code is padded to four hex digits, so a missing rupee sign would read U+20b9
        // followed by its file name.
        for (auto i = unusable.cbegin(); i != unusable.cend(); ++i)
            report
                << QStringLiteral("U+%1 in %2").arg(quint32(i.key()), 4, 16, QLatin1Char('0')).arg(i.value());
        QVERIFY2(report.isEmpty(), qPrintable(report.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestDrawnGlyphs)
#include "test_drawn_glyphs.moc"
