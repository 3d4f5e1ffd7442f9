/*
 * Tests the shared desktop widgets by what a user would notice: sizes and positions, focus,
 * selected text, and colours sampled from a grabbed image. Snack bars take up the largest part: a
 * message is requested through some widget, but the bars appear in one host inside that widget's
 * window, at its bottom unless something there must stay visible. Inner widgets are found by
 * object name, so those names are part of what the tests rely on. Steps that depend on the event
 * loop wait up to a shared deadline, and bars meant to stay are given 60 seconds.
 */
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/animated_loader.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/delete_loader.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/fitted_columns.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/responsive.h"
#include "shared/desktop/snack_bar.h"
#include "shared/desktop/toggle_switch.h"
#include "support/deadlines.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace sorvik;

class TestDesktopWidgets : public QObject
{
    Q_OBJECT
private slots:
    // Report columns: no header or value cut while another column stretches;
    // a very long value is cut rather than pushing the rest out of sight;
    // spare width shared out so the table still fills the view.
    void reportColumnsFitTheirContents()
    {
        QStandardItemModel model(0, 4);
        model.setHorizontalHeaderLabels({ "Customer Name", "Bills", "Sales", "Outstanding Balance" });
        model.appendRow({ new QStandardItem("Asha Traders and Sons"), new QStandardItem("12"),
            new QStandardItem("₹1,20,832.00"), new QStandardItem("₹4,500.00") });
        QTableView table;
        table.resize(1200, 400);
        table.setModel(&model);
        ui::fitColumnsToContents(&table);
        table.show();
        // The columns share out the real viewport width, which is settled only once the table is
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&table, test::kWorkDeadlineMs));
        QHeaderView *header = table.horizontalHeader();
        int total = 0;
        for (int c = 0; c < 4; ++c) {
            const int cell = table.fontMetrics().horizontalAdvance(model.item(0, c)->text());
            // A column must hold the wider of its value and its header. The text width leaves out
            // cell padding, so this is the least that avoids a cut value.
            QVERIFY2(header->sectionSize(c) >= qMax(cell, header->sectionSizeHint(c)),
                qPrintable(model.horizontalHeaderItem(c)->text()));
            total += header->sectionSize(c);
        }
        // The sections must add up to the viewport exactly: less would leave a gap on the right,
        // more would need scrolling.
        QCOMPARE(total, table.viewport()->width());

        // A name of 271 capital Ns is wider than the whole 1200-pixel table, so it cannot be
        // fitted. The sum must still stay within the view, and the last column must keep room for
        // its header.
        model.appendRow({ new QStandardItem(QString(271, QLatin1Char('N'))), new QStandardItem("1"),
            new QStandardItem("₹10.00"), new QStandardItem("₹0.00") });
        total = 0;
        for (int c = 0; c < 4; ++c)
            total += header->sectionSize(c);
        QVERIFY(total <= table.viewport()->width());
        QVERIFY(header->sectionSize(3) >= header->sectionSizeHint(3));
    }
    // Qt Test runs this before the other tests wherever it is declared, so text is measured in the
    // bundled font throughout.
    void initTestCase() { installApplicationFont(); }
    void breakpoint_data();
    void breakpoint();
    void dialogMeasuresItsWindow();
    void snackBarsStackAndLeave();
    void snackBarColours_data();
    void snackBarColours();
    void animatedLoader();
    void deleteLoader();
    void focusRelease();
    void snackBarsStayAboveActionBars();
    void snackBarsLeaveFieldsInSightAndTakeNoClicks();
    void switchShowsItsKnob();
    void numberFieldReplacesItsFigure_data();
    void numberFieldReplacesItsFigure();
    void accessDeniedPage();
};

void TestDesktopWidgets::breakpoint_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("desktop");
    QTest::newRow("1099") << 1099 << false;
    // The limit itself counts as desktop: 1100 is in and 1099 is out.
    QTest::newRow("1100") << 1100 << true;
    QTest::newRow("1280") << 1280 << true;
    QTest::newRow("narrow") << 600 << false;
}

void TestDesktopWidgets::breakpoint()
{
    QFETCH(int, width);
    QFETCH(bool, desktop);
    QCOMPARE(Responsive::isDesktopWidth(width), desktop);
    QWidget window;
    // The child keeps its own small default size, so the right answer can come only from measuring
    // the window around it.
    auto *child = new QWidget(&window);
    window.resize(width, 700);
    QCOMPARE(Responsive::isDesktop(child), desktop);
}

void TestDesktopWidgets::dialogMeasuresItsWindow()
{
    QWidget window;
    window.resize(1200, 700);
    auto *dialog = new QDialog(&window);
    dialog->resize(400, 300);
    auto *field = new QLineEdit(dialog);
    // A dialog is a window of its own, here 400 wide, which would not count as desktop. The answer
    // is true because the 1200-wide window behind the dialog is measured instead.
    QVERIFY(Responsive::isDesktop(field));
    // A null widget is accepted and counts as not desktop.
    QVERIFY(!Responsive::isDesktop(nullptr));
}

void TestDesktopWidgets::snackBarsStackAndLeave()
{
    QWidget window;
    window.resize(900, 600);
    auto *inner = new QLabel("content", &window);
    window.show();

    showSnackBar(inner, "one", SnackKind::Info, 60000);
    showSnackBar(inner, "two", SnackKind::Success, 60000);
    QCOMPARE(shownSnackBarTexts(inner), (QStringList { "one", "two" }));
    showSnackBar(inner, "three", SnackKind::Warning, 60000);
    showSnackBar(inner, "four", SnackKind::Error, 60000);
    // At most three bars are kept, so the fourth message pushes out the oldest.
    QCOMPARE(shownSnackBarTexts(inner), (QStringList { "two", "three", "four" }));

    // Bars sit at the bottom of the window, inside it.
    auto *host = window.findChild<QWidget *>("snackBarHost");
    QVERIFY(host && host->isVisible());
    QVERIFY(host->geometry().bottom() < window.height());
    // With a window 600 high, the lower edge of the host must fall between 561 and 599.
    QVERIFY(host->geometry().bottom() > window.height() - 40);
    int visible = 0;
    for (QFrame *bar : window.findChildren<QFrame *>("snackBar")) {
        if (!bar->isVisible())
            continue; // the dropped oldest one, awaiting deletion
        ++visible;
        auto *label = bar->findChild<QLabel *>("snackBarText");
        QVERIFY(label->isVisible());
        // A label squeezed by the layout could be visible and still cut its text, so it must be at
        // least one line high.
        QVERIFY(label->height() >= label->fontMetrics().height());
    }
    QCOMPARE(visible, 3);

    // An expired one leaves by itself.
    showSnackBar(inner, "brief", SnackKind::Info, 1);
    QTRY_COMPARE_WITH_TIMEOUT(
        shownSnackBarTexts(inner), (QStringList { "three", "four" }), test::kWorkDeadlineMs);
}

void TestDesktopWidgets::snackBarColours_data()
{
    QTest::addColumn<SnackKind>("kind");
    QTest::addColumn<QString>("hue"); // which channel dominates
    QTest::newRow("success green") << SnackKind::Success << "green";
    QTest::newRow("validation orange") << SnackKind::Warning << "orange";
    QTest::newRow("failure red") << SnackKind::Error << "red";
}

void TestDesktopWidgets::snackBarColours()
{
    QFETCH(SnackKind, kind);
    QFETCH(QString, hue);
    QWidget window;
    window.resize(800, 500);
    window.show();
    showSnackBar(&window, "message", kind, 60000);
    auto *bar = window.findChild<QFrame *>("snackBar");
    QVERIFY(bar);
    // The sample is taken 4 pixels from the right edge at half height, to meet the bar's
    // background and not its text.
    const QColor c = bar->grab().toImage().pixelColor(bar->width() - 4, bar->height() / 2);
    if (hue == "green")
        QVERIFY2(c.green() > c.red() && c.green() > c.blue(), qPrintable(c.name()));
    else if (hue == "orange")
        QVERIFY2(c.red() > 200 && c.green() > 80 && c.green() < 160 && c.blue() < 60, qPrintable(c.name()));
    else
        QVERIFY2(c.red() > 150 && c.green() < 80 && c.blue() < 80, qPrintable(c.name()));
}

void TestDesktopWidgets::animatedLoader()
{
    AnimatedLoader loader("Loading Workspace...", "Setting things up for you");
    loader.resize(1000, 700);
    loader.show();
    QCOMPARE(loader.title(), QStringLiteral("Loading Workspace..."));
    QCOMPARE(loader.subtitle(), QStringLiteral("Setting things up for you"));
    QCOMPARE(loader.findChild<QLabel *>("loaderTitle")->text(), loader.title());
    QVERIFY(loader.findChild<QLabel *>("loaderTitle")->font().bold());
    auto *card = loader.findChild<QWidget *>("animatedLoaderCard");
    QVERIFY(card);
    QCOMPARE(card->width(), 360); // as wide as allowed
    // Centres are whole pixels, so odd and even widths can differ by one.
    QVERIFY(qAbs(card->geometry().center().x() - loader.rect().center().x()) <= 1);
    const QImage image = card->grab().toImage();
    // One sample near the top edge and one near the bottom show that the card's background changes
    // from white to pale green.
    const QColor top = image.pixelColor(card->width() / 2, 2);
    const QColor bottom = image.pixelColor(card->width() - 30, card->height() - 4);
    QVERIFY2(top.red() > 240 && top.green() > 240, qPrintable(top.name())); // white
    QVERIFY2(bottom.green() > bottom.red() && bottom.green() > 220, qPrintable(bottom.name())); // pale green

    loader.resize(320, 600); // narrower than the card: it shrinks
    // The card must leave 48 pixels of the width free, so at 320 it may be at most 272 wide. The
    // new size may arrive only with a later layout pass, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(card->width() <= 320 - 48, test::kWorkDeadlineMs);
}

void TestDesktopWidgets::deleteLoader()
{
    DeleteLoader loader("Deleting invoice...");
    loader.show();
    QCOMPARE(loader.text(), QStringLiteral("Deleting invoice..."));
    auto *pill = loader.findChild<QWidget *>("deleteLoaderPill");
    // Three pixels below the top edge at the middle, the sample meets the pill's background above
    // its contents.
    const QColor inside = pill->grab().toImage().pixelColor(pill->width() / 2, 3);
    QCOMPARE(inside, QColor(0x1A, 0x1A, 0x1A));
}

void TestDesktopWidgets::focusRelease()
{
    QWidget screen;
    auto *layout = new QVBoxLayout(&screen);
    auto *name = new QLineEdit(&screen);
    auto *phone = new QLineEdit(&screen);
    auto *caption = new QLabel("Customer details", &screen);
    auto *save = new QPushButton("Save", &screen);
    layout->addWidget(name);
    layout->addWidget(caption);
    layout->addWidget(phone);
    layout->addWidget(save);
    installFocusRelease(&screen);
    installFocusRelease(&screen); // twice is harmless
    screen.show();
    QApplication::setActiveWindow(&screen);
    // A widget has keyboard focus only while its window is active, so the focus checks below would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&screen, test::kWorkDeadlineMs));

    name->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(name->hasFocus(), test::kWorkDeadlineMs);
    // A plain label does not take focus when clicked, so without the installed helper the name
    // field would keep it.
    QTest::mouseClick(caption, Qt::LeftButton);
    QVERIFY(!name->hasFocus());
    QCOMPARE(QApplication::focusWidget(), nullptr);

    QTest::mouseClick(phone, Qt::LeftButton);
    QVERIFY(phone->hasFocus()); // fields take the click as usual
    bool clicked = false;
    // The helper must let the press through to the button and not use it up for releasing focus.
    connect(save, &QPushButton::clicked, this, [&clicked] { clicked = true; });
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(clicked);
}

// One page for every screen a member may not use: the screen's bar on top,
// the heading unless the bar already says it, the screen's own reason.
void TestDesktopWidgets::accessDeniedPage()
{
    auto *bar = new QLabel("Add Item");
    AccessDeniedPage page(bar, "You don't have permission to add items.");
    // The page takes the bar as its child, so the bar is deleted together with the page and the
    // test does not delete it.
    QCOMPARE(bar->parentWidget(), &page);
    QCOMPARE(page.findChild<QLabel *>("accessDeniedTitle")->text(), QString("Access Denied"));
    QCOMPARE(page.findChild<QLabel *>("accessDeniedMessage")->text(),
        QString("You don't have permission to add items."));

    AccessDeniedPage inBar(new QLabel("Access Denied"), "You don't have permission to view settings.",
        AccessDeniedPage::Heading::InBar);
    // In this mode the bar already carries the heading, so the page must not create a title label
    // of its own.
    QVERIFY(!inBar.findChild<QLabel *>("accessDeniedTitle"));
    QCOMPARE(inBar.findChild<QLabel *>("accessDeniedMessage")->text(),
        QString("You don't have permission to view settings."));
}

// A warning shown while a save bar is at the bottom stacks above it, so the
// save stays in reach; without the bar it sits at the bottom again.
void TestDesktopWidgets::snackBarsStayAboveActionBars()
{
    QWidget window;
    window.resize(900, 600);
    auto *bar = new QFrame(&window);
    bar->setGeometry(0, 540, 900, 60);
    keepClearOfSnackBars(bar);
    window.show();

    showSnackBar(bar, "GSTIN is required", SnackKind::Warning, 60000);
    // Two messages are shown so that the check covers the height of the whole stack and not just a
    // single bar.
    showSnackBar(bar, "second", SnackKind::Warning, 60000);
    auto *host = window.findChild<QWidget *>("snackBarHost");
    QVERIFY(host && host->isVisible());
    QVERIFY2(host->geometry().bottom() < bar->geometry().top(),
        qPrintable(QStringLiteral("%1 >= %2").arg(host->geometry().bottom()).arg(bar->geometry().top())));

    bar->hide();
    // A hidden bar no longer reserves its space, even though it is still marked. The new message
    // gives the host a reason to work out its position again.
    showSnackBar(&window, "third", SnackKind::Info, 60000);
    QVERIFY(host->geometry().bottom() > window.height() - 40);
}

// A message about a field near the bottom of the window stacks above it,
// so the field stays in sight, and takes no clicks: what lies under it gets
// them, as if it were not there.
void TestDesktopWidgets::snackBarsLeaveFieldsInSightAndTakeNoClicks()
{
    QWidget window;
    window.resize(900, 600);
    auto *below = new QPushButton("under the message", &window);
    // The button covers the area from y 300 to 589, so it lies under the message once that has
    // moved above the field at y 540.
    below->setGeometry(150, 300, 600, 290);
    auto *price = new QLineEdit(&window);
    price->setObjectName("unitPriceField");
    price->setGeometry(300, 540, 300, 40);
    window.show();

    // The message is requested through the field itself, which is how the snack bar learns what to
    // keep in sight; the field was not marked with keepClearOfSnackBars.
    showSnackBar(price, "Unit Price must be a number", SnackKind::Warning, 60000);
    auto *host = window.findChild<QWidget *>("snackBarHost");
    QVERIFY(host && host->isVisible());
    QVERIFY2(!host->geometry().intersects(price->geometry()),
        qPrintable(QStringLiteral("the message ends at %1, the field starts at %2")
                       .arg(host->geometry().bottom())
                       .arg(price->geometry().top())));
    const QPoint middle = host->geometry().center();
    // childAt passes over widgets that are transparent to the mouse, so it finds the button
    // although the message is drawn on top of it.
    QCOMPARE(window.childAt(middle), below);
}

// The knob sits left when off and right when on, on a grey or green track.
void TestDesktopWidgets::switchShowsItsKnob()
{
    ui::ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    toggle.show();
    // Each call grabs the switch afresh, so a sample shows its present state. Near one end it
    // meets the knob and near the other the track, and the two change places after the click.
    const auto at = [&toggle](int x) { return toggle.grab().toImage().pixelColor(x, toggle.height() / 2); };
    QCOMPARE(at(10), sorvik::theme::white);
    QCOMPARE(at(toggle.width() - 10), sorvik::theme::grey400);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(toggle.isChecked());
    QCOMPARE(at(10), sorvik::theme::success);
    QCOMPARE(at(toggle.width() - 10), sorvik::theme::white);
}

void TestDesktopWidgets::numberFieldReplacesItsFigure_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("clicked") << true;
    QTest::newRow("tabbed") << false;
}

// A price filled in for the user (the MRP copied over) is replaced by what
// is typed, not appended to.
void TestDesktopWidgets::numberFieldReplacesItsFigure()
{
    QFETCH(bool, byMouse);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    QLineEdit *price = ui::makeNumberField(QStringLiteral("35.00"), &window);
    layout->addWidget(before);
    layout->addWidget(price);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, test::kWorkDeadlineMs));
    before->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(before->hasFocus(), test::kWorkDeadlineMs);

    if (byMouse)
        QTest::mouseClick(price, Qt::LeftButton, {}, QPoint(price->width() - 4, price->height() / 2));
    else
        QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(price->hasFocus(), test::kWorkDeadlineMs);
    // The selection may be made a little after focus arrives, so it is waited for before typing
    // begins.
    QTRY_COMPARE_WITH_TIMEOUT(price->selectedText(), QStringLiteral("35.00"), test::kWorkDeadlineMs);
    QCoreApplication::processEvents(); // what entering the field started has run
    QTest::keyClicks(price, QStringLiteral("30"));
    QCOMPARE(price->text(), QStringLiteral("30"));

    // Coming back to the window keeps the cursor where the user left it.
    QTest::keyClicks(price, QStringLiteral(".5"));
    // This imitates returning from another window: focus arrives with the window's reason and not
    // by click or Tab, so the figure must not be selected again.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(price, &back);
    // A selection made with a delay would be missed by an immediate check, so the test waits a
    // moment before it confirms that nothing is selected.
    test::stayQuietFor(20);
    QVERIFY(price->selectedText().isEmpty());
    QCOMPARE(price->text(), QStringLiteral("30.5"));
}

QTEST_MAIN(TestDesktopWidgets)
#include "test_desktop_widgets.moc"
