/*
 * Checks that the application style sheet has no colour name left unresolved and that role and
 * state properties give a label the right colour. The theme is applied once to the whole
 * application before the tests run. Colours are read back from the label's palette, so no pixels
 * are needed.
 */
#include "shared/desktop/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace sorvik;

class TestAppTheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { applyAppTheme(*qApp); }
    void everyColourNameResolves();
    void roleGivesItsColour_data();
    void roleGivesItsColour();
    void stateRestylesAtOnce();
};

void TestAppTheme::everyColourNameResolves()
{
    const QString sheet = theme::appStyleSheet();
    // An unreplaced colour name would still stand in the sheet as an @ followed by a letter.
    const QRegularExpression leftover(QStringLiteral("@[A-Za-z]"));
    const auto match = leftover.match(sheet);
    // The message quotes the sheet from 60 characters before the leftover; qMax stops that start
    // from going below 0.
    QVERIFY2(!match.hasMatch(), qPrintable(sheet.mid(qMax<qsizetype>(0, match.capturedStart() - 60), 120)));
    QCOMPARE(qApp->styleSheet(), sheet);
}

void TestAppTheme::roleGivesItsColour_data()
{
    QTest::addColumn<QByteArray>("role");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("muted") << QByteArray("muted") << QColor(0x75, 0x75, 0x75);
    QTest::newRow("danger") << QByteArray("dangerText") << QColor(0xD3, 0x2F, 0x2F);
    QTest::newRow("success") << QByteArray("successText") << QColor(0x2E, 0x7D, 0x32);
}

void TestAppTheme::roleGivesItsColour()
{
    QFETCH(QByteArray, role);
    QFETCH(QColor, colour);
    QLabel label(QStringLiteral("x"));
    theme::setRole(&label, role.constData());
    // Style sheet colours reach the palette when a widget is polished, which normally waits for
    // the first show. This label is never shown, so polishing is forced.
    label.ensurePolished();
    QCOMPARE(label.palette().color(QPalette::WindowText), colour);
}

void TestAppTheme::stateRestylesAtOnce()
{
    // A flag flipped after the widget was shown changes its look without
    // waiting for a new polish.
    qApp->setStyleSheet(theme::appStyleSheet()
        + QStringLiteral("QLabel[role=\"probe\"][selected=\"true\"] { color: #010203; }"));
    QLabel label(QStringLiteral("x"));
    theme::setRole(&label, "probe");
    label.show();
    const QColor before = label.palette().color(QPalette::WindowText);
    theme::setState(&label, "selected", true);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0x01, 0x02, 0x03));
    theme::setState(&label, "selected", false);
    QCOMPARE(label.palette().color(QPalette::WindowText), before);
    // Replaces the sheet that carries the probe rule with the plain theme again.
    applyAppTheme(*qApp);
}

QTEST_MAIN(TestAppTheme)
#include "test_app_theme.moc"
