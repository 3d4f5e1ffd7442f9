// Every screen of the route table, opened at 1366x768 on a company with a
// few rows: each button's text must stand out from what is drawn behind it
// (contrast 3:1 at least), and no text on a button, tab or menu may hold a
// lone "&", which Qt would turn into a shortcut underline.
#include "app/app_routes.h"
#include "core/preferences.h"
#include "sales_fixture.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"
#include "support/backend_drain.h"
#include "support/still_drawing.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace sorvik;

namespace {

constexpr double kLeastContrast = 3.0;

// The contrast a button's text is drawn with: the window is drawn twice, with
// the text and with it made transparent; the pixel that changed most gives
// the text colour and, in the second drawing, what lies behind it. Text drawn
// in the colour of its background changes nothing and reads 1.
double drawnTextContrast(QAbstractButton *button)
{
    QWidget *top = button->window();
    const QRect seen = button->visibleRegion().boundingRect();
    const QRect area(button->mapTo(top, seen.topLeft()), seen.size());
    const QImage shown = top->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QString ownSheet = button->styleSheet();
    button->setStyleSheet(ownSheet + QStringLiteral("\n* { color: transparent; }"));
    const QImage bare = top->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    button->setStyleSheet(ownSheet);

    double best = 1.0;
    const int height = qMin(shown.height(), bare.height());
    const int width = qMin(shown.width(), bare.width());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (shown.pixel(x, y) != bare.pixel(x, y))
                best = qMax(best, theme::contrastRatio(shown.pixelColor(x, y), bare.pixelColor(x, y)));
    return best;
}

// A lone "&" (not doubled) is taken as a shortcut marker.
bool holdsShortcutMarker(QString text)
{
    return text.remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
}

QMenu *menuOf(QAbstractButton *button)
{
    if (auto *push = qobject_cast<QPushButton *>(button))
        return push->menu();
    if (auto *tool = qobject_cast<QToolButton *>(button))
        return tool->menu();
    return nullptr;
}

QString describe(const QWidget *widget, const QString &text)
{
    return QStringLiteral("%1 \"%2\"").arg(widget->objectName(), text);
}

// What a screen shows wrongly, one line each.
QStringList faultsOn(QWidget *top)
{
    QStringList faults;
    for (QAbstractButton *button : top->findChildren<QAbstractButton *>()) {
        const QString text = button->text();
        if (holdsShortcutMarker(text))
            faults << describe(button, text) + QStringLiteral(": a lone \"&\"");
        if (QMenu *menu = menuOf(button))
            for (const QAction *action : menu->actions())
                if (holdsShortcutMarker(action->text()))
                    faults << describe(button, action->text()) + QStringLiteral(": a lone \"&\" in its menu");
        const bool drawn = qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button);
        // A button scrolled out of sight, or mostly so, is looked at where it shows.
        if (!drawn || text.trimmed().isEmpty() || !button->isVisibleTo(top) || !button->isEnabled()
            || button->visibleRegion().boundingRect().height() < button->height())
            continue;
        const double contrast = drawnTextContrast(button);
        if (contrast < kLeastContrast)
            faults << describe(button, text) + QStringLiteral(": contrast %1").arg(contrast, 0, 'f', 2);
    }
    for (const QTabBar *tabs : top->findChildren<QTabBar *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (holdsShortcutMarker(tabs->tabText(i)))
                faults << describe(tabs, tabs->tabText(i)) + QStringLiteral(": a lone \"&\" on a tab");
    return faults;
}

// The main window with the root navigator, as the program has it.
struct Window
{
    QWidget window;
    Navigator *navigator = nullptr;
    Window()
    {
        window.resize(1366, 768);
        navigator = new Navigator(&window);
        routes::registerScreenRoutes(navigator->routes());
        navigator->pushAndRemoveAll(new QWidget);
        window.show();
    }
};

} // namespace

class TestScreenLooks : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prefsDir;

private slots:
    void initTestCase()
    {
        test::requireIsolatedHome();
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
        applyAppTheme(*qApp);
    }
    void everyScreenDrawsLegibleButtons();
    void filledButtonsOfEveryToneAreLegible();
};

void TestScreenLooks::everyScreenDrawsLegibleButtons()
{
    test::SalesFixture company;
    const QString customer = company.addCustomer(QStringLiteral("Asha Traders"), 500);
    company.addCustomer(QStringLiteral("Ravi Suppliers"), -300, QStringLiteral("Supplier"));
    const QString item = company.addItem(QStringLiteral("Paracetamol 500"), 0);
    company.addBatch(item, QStringLiteral("B-1"), 12, 25);

    Window main;
    ScreenRoutes &table = main.navigator->routes();
    // Routes that show one stored record, or a report by its name.
    const QHash<QString, QVariant> arguments {
        { routes::kSaleDetail, QJsonObject { { "id", "missing-sale" }, { "bill_number", "INV-9" } } },
        { routes::kPurchaseDetail, QJsonObject { { "id", "missing-bill" }, { "bill_number", "P-17" } } },
        { routes::kPartyLedger, company.row(QStringLiteral("parties"), customer) },
        { routes::kReportViewer, QStringLiteral("Party Wise Profit & Loss") },
    };
    // The gate decides where the program starts; it has no looks of its own.
    const QSet<QString> skipped { routes::kStartupGate };

    QStringList faults;
    int screens = 0;
    for (const QString &name : table.names()) {
        if (skipped.contains(name))
            continue;
        QWidget *screen = table.build(name, arguments.value(name));
        QVERIFY2(screen, qPrintable(name));
        main.navigator->pushAndRemoveAll(screen);
        test::waitForStillDrawing(&main.window);
        ++screens;
        // SORVIK_SCREENS_DIR=folder keeps a picture of each screen, as looked at.
        if (const QString folder = qEnvironmentVariable("SORVIK_SCREENS_DIR"); !folder.isEmpty())
            main.window.grab().save(folder + QLatin1Char('/')
                + QString(name).mid(1).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".png"));
        for (const QString &fault : faultsOn(&main.window))
            faults << name + QStringLiteral(": ") + fault;
    }
    main.navigator->pushAndRemoveAll(new QWidget);
    test::finishBackendWork(*company.client());
    QVERIFY(screens > 30);
    for (const QString &fault : faults)
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(),
        qPrintable(QString::number(faults.size()) + QStringLiteral(" faults, listed above")));
}

// Buttons made outside the route table (sheets, dialogs) come from the one
// button maker or the confirmation: every themed tone, and none, is legible.
void TestScreenLooks::filledButtonsOfEveryToneAreLegible()
{
    const QList<QColor> tones { theme::accent, theme::success, theme::text, theme::danger, theme::red600,
        theme::twRed600, theme::blue600, theme::redCoral, theme::warning, theme::grey100, theme::dangerStrong,
        theme::white };
    QWidget page;
    page.resize(900, 200);
    auto *row = new QHBoxLayout(&page);
    for (const QColor &tone : tones)
        row->addWidget(ui::makeFilledButton(QStringLiteral("SAVE"), tone, theme::cssColour(tone)));
    auto *plain = new QPushButton(QStringLiteral("Continue"));
    plain->setObjectName(QStringLiteral("noTone"));
    theme::setRole(plain, "filledButton");
    row->addWidget(plain);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, test::kWorkDeadlineMs));
    const QStringList pageFaults = faultsOn(&page);
    QVERIFY2(pageFaults.isEmpty(), qPrintable(pageFaults.join(QLatin1Char('\n'))));

    ConfirmDialog dialog(QStringLiteral("Confirm Import"), QStringLiteral("Import 3 items?"),
        QStringLiteral("Import"), theme::accent);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, test::kWorkDeadlineMs));
    const QStringList dialogFaults = faultsOn(&dialog);
    QVERIFY2(dialogFaults.isEmpty(), qPrintable(dialogFaults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestScreenLooks)
#include "test_screen_looks.moc"
