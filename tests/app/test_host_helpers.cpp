#include "app/host_arguments.h"
#include "app/host_window_geometry.h"

#include <QTest>

#include <random>

using namespace sorvik::host;

Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::u16string>)
Q_DECLARE_METATYPE(sorvik::host::WindowRect)

namespace {

QStringList asQt(const std::vector<std::u16string> &list)
{
    QStringList out;
    for (const auto &item : list)
        out << QString::fromStdU16String(item);
    return out;
}

} // namespace

// The host's plain rules: UTF-16 to UTF-8, the command-line split, the DPI
// scaling of the main window and the chrome choice.
class TestHostHelpers : public QObject
{
    Q_OBJECT

private slots:
    void toUtf8_data()
    {
        QTest::addColumn<std::u16string>("text");
        QTest::addColumn<std::string>("utf8");
        QTest::newRow("empty") << std::u16string() << std::string();
        QTest::newRow("ascii") << std::u16string(u"--data-dir") << std::string("--data-dir");
        QTest::newRow("rupee and Hindi")
            << std::u16string(u"₹ बिल") << std::string("\xE2\x82\xB9 \xE0\xA4\xAC\xE0\xA4\xBF\xE0\xA4\xB2");
        QTest::newRow("surrogate pair") << std::u16string(u"a\U0001F600") << std::string("a\xF0\x9F\x98\x80");
        QTest::newRow("two-byte form") << std::u16string(u"é") << std::string("\xC3\xA9");
        QTest::newRow("unpaired high surrogate")
            << std::u16string { u'a', char16_t(0xD83D), u'b' } << std::string();
        QTest::newRow("high surrogate at the end")
            << std::u16string { u'a', char16_t(0xD83D) } << std::string();
        QTest::newRow("lone low surrogate") << std::u16string { char16_t(0xDE00), u'x' } << std::string();
    }

    void toUtf8()
    {
        QFETCH(std::u16string, text);
        QFETCH(std::string, utf8);
        QCOMPARE(sorvik::host::toUtf8(text), utf8);
        // Agrees with Qt wherever the text is valid.
        if (!utf8.empty())
            QCOMPARE(QString::fromStdU16String(text).toStdString(), utf8);
    }

    void unconvertibleArgumentKeepsItsPlace()
    {
        const std::vector<std::u16string> argv { u"C:\\Sorvik\\Sorvik ERP.exe", u"alpha",
            std::u16string { char16_t(0xDC00) }, u"beta gamma" };
        QCOMPARE(entryArguments(argv), (std::vector<std::string> { "alpha", "", "beta gamma" }));
        QVERIFY(entryArguments({ u"Sorvik ERP.exe" }).empty());
        QVERIFY(entryArguments({}).empty());
    }

    void splitCommandLine_data()
    {
        QTest::addColumn<std::u16string>("line");
        QTest::addColumn<QStringList>("argv");
        QTest::newRow("program path alone") << std::u16string(u"\"C:\\Program Files\\Sorvik ERP.exe\"")
                                            << QStringList { "C:\\Program Files\\Sorvik ERP.exe" };
        QTest::newRow("alpha and a quoted beta gamma")
            << std::u16string(u"\"C:\\Program Files\\Sorvik ERP.exe\" alpha \"beta gamma\"")
            << QStringList { "C:\\Program Files\\Sorvik ERP.exe", "alpha", "beta gamma" };
        QTest::newRow("blanks and tabs between")
            << std::u16string(u"app.exe   a\t\tb  ") << QStringList { "app.exe", "a", "b" };
        QTest::newRow("backslashes without a quote are literal")
            << std::u16string(u"app.exe C:\\data\\ \\\\server\\share")
            << QStringList { "app.exe", "C:\\data\\", "\\\\server\\share" };
        QTest::newRow("escaped quote")
            << std::u16string(u"app.exe a\\\"b") << QStringList { "app.exe", "a\"b" };
        QTest::newRow("even backslashes before a quote")
            << std::u16string(u"app.exe \"a\\\\\" b") << QStringList { "app.exe", "a\\", "b" };
        QTest::newRow("doubled quote inside quotes")
            << std::u16string(u"app.exe \"a\"\"b\"") << QStringList { "app.exe", "a\"b" };
        QTest::newRow("empty quoted argument")
            << std::u16string(u"app.exe \"\" x") << QStringList { "app.exe", "", "x" };
        QTest::newRow("link with its query")
            << std::u16string(u"app.exe \"mavrelbilling://reset-password?token=a b&x=1\"")
            << QStringList { "app.exe", "mavrelbilling://reset-password?token=a b&x=1" };
    }

    void splitCommandLine()
    {
        QFETCH(std::u16string, line);
        QFETCH(QStringList, argv);
        QCOMPARE(asQt(sorvik::host::splitCommandLine(line)), argv);
    }

    // Quoting gives back exactly the argument, whatever it holds.
    void quotingRoundTrips()
    {
        std::mt19937 random(20261214);
        const std::u16string alphabet = u"ab \\\"\t₹";
        std::vector<std::u16string> arguments { u"", u"\\", u"a\\", u"\"",
            u"C:\\Program Files\\Sorvik ERP.exe" };
        for (int i = 0; i < 300; ++i) {
            std::u16string argument;
            const int length = static_cast<int>(random() % 9);
            for (int j = 0; j < length; ++j)
                argument += alphabet[random() % alphabet.size()];
            arguments.push_back(argument);
        }
        std::u16string line = u"app.exe";
        for (const auto &argument : arguments)
            line += u" " + quoteArgument(argument);
        std::vector<std::u16string> expected { u"app.exe" };
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        QCOMPARE(asQt(sorvik::host::splitCommandLine(line)), asQt(expected));
    }

    void scaledWindowRect_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("100 % (96 dpi)") << 96u << 10 << 10 << 1280 << 720;
        QTest::newRow("125 % (120 dpi), 12.5 truncated") << 120u << 12 << 12 << 1600 << 900;
        QTest::newRow("150 % (144 dpi)") << 144u << 15 << 15 << 1920 << 1080;
        QTest::newRow("175 % (168 dpi)") << 168u << 17 << 17 << 2240 << 1260;
    }

    void scaledWindowRect()
    {
        QFETCH(unsigned, dpi);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, height);
        QCOMPARE(sorvik::host::scaledWindowRect(kMainWindowLogicalRect, dpi),
            (WindowRect { x, y, width, height }));
    }

    void placedInsideTheFreeArea_data()
    {
        QTest::addColumn<WindowRect>("available");
        QTest::addColumn<WindowRect>("placed");
        QTest::newRow("1920x1080: as asked")
            << WindowRect { 0, 0, 1920, 1040 } << WindowRect { 10, 10, 1280, 720 };
        QTest::newRow("1280x720 with a task bar")
            << WindowRect { 0, 0, 1280, 680 } << WindowRect { 0, 0, 1280, 680 };
        QTest::newRow("1366x768: moved in")
            << WindowRect { 0, 0, 1366, 728 } << WindowRect { 10, 8, 1280, 720 };
        QTest::newRow("bar at the top") << WindowRect { 0, 40, 1280, 680 } << WindowRect { 0, 40, 1280, 680 };
        QTest::newRow("second screen at the left")
            << WindowRect { -1920, 0, 1920, 1080 } << WindowRect { -1280, 10, 1280, 720 };
        QTest::newRow("no screen known") << WindowRect { 0, 0, 0, 0 } << kMainWindowLogicalRect;
    }

    void placedInsideTheFreeArea()
    {
        QFETCH(WindowRect, available);
        QFETCH(WindowRect, placed);
        QCOMPARE(sorvik::host::placedInside(kMainWindowLogicalRect, available), placed);
    }

    void negativeOriginTruncatesTowardZero()
    {
        QCOMPARE(
            sorvik::host::scaledWindowRect({ -10, -1, 100, 100 }, 120), (WindowRect { -12, -1, 125, 125 }));
    }

    void chromeFollowsTheThemeValue()
    {
        QCOMPARE(darkChromeFor(std::nullopt), std::optional<bool>());
        QCOMPARE(darkChromeFor(0u), std::optional<bool>(true));
        QCOMPARE(darkChromeFor(1u), std::optional<bool>(false));
        QCOMPARE(darkChromeFor(7u), std::optional<bool>(false));
    }
};

QTEST_APPLESS_MAIN(TestHostHelpers)
#include "test_host_helpers.moc"
