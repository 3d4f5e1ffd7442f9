#include "app/deep_link_relay.h"
#include "app/host_main_window.h"
#include "app/host_platform.h"
#include "app/host_services.h"
#include "shared/platform/desktop_share_service.h"
#include "shared/platform/share_service.h"
#include "shared/platform/url_launcher.h"
#include "shared/platform/url_launcher_desktop.h"
#include "support/test_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

using namespace sorvik;

// The host around the main window: its place, its title, the exit codes and
// the order the in-process services start in.
class TestHostWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test::requireIsolatedHome(); }

    // The test screen (offscreen, 800x600) is smaller than the window: the
    // window is no larger than the screen and starts inside it. On a larger
    // screen it keeps (10,10) and 1280x720 (test_host_helpers).
    void placedInsideTheScreen()
    {
        QWidget window;
        placeMainWindow(window);
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(free.contains(QRect(window.pos(), window.size())),
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(window.x())
                           .arg(window.y())
                           .arg(window.width())
                           .arg(window.height())));
        QCOMPARE(window.size(), QSize(std::min(1280, free.width()), std::min(720, free.height())));
    }

    void normalCloseExitsWithZero()
    {
        QString title;
        QTimer::singleShot(100, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible()) {
                    title = w->windowTitle();
                    w->close();
                }
            }
        });
        const int code = runMainWindow([] { return std::make_unique<QWidget>(); });
        QCOMPARE(code, 0);
        QCOMPARE(title, QStringLiteral("Sorvik ERP"));
    }

    void windowThatCannotBeCreatedExitsWithOne_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("nothing created") << false;
        QTest::newRow("creation threw") << true;
    }

    void windowThatCannotBeCreatedExitsWithOne()
    {
        QFETCH(bool, throws);
        const int code = runMainWindow([throws]() -> std::unique_ptr<QWidget> {
            if (throws)
                throw std::runtime_error("no window");
            return nullptr;
        });
        QCOMPARE(code, 1);
    }

    void servicesStartInOrder()
    {
        QTemporaryDir dir;
        DeepLinkRelay relay(dir.filePath(QStringLiteral("links")));
        platform::ShareService::setInstance(nullptr);
        platform::UrlLauncher::setInstance(nullptr);
        const HostServicesStarted started = startHostServices(relay);
        QVERIFY(started.linksListening);
        QCOMPARE(started.order,
            (std::vector<HostService> {
                HostService::DeepLinks, HostService::Printing, HostService::UrlLaunching }));
        QVERIFY(dynamic_cast<platform::DesktopShareService *>(&platform::ShareService::instance()));
        QVERIFY(dynamic_cast<platform::DesktopUrlLauncher *>(&platform::UrlLauncher::instance()));

        // A second instance finds the links already taken.
        DeepLinkRelay second(dir.filePath(QStringLiteral("links")));
        QVERIFY(!startHostServices(second).linksListening);
    }

    void entryArgumentsDropTheProgramPath()
    {
        const QString unpaired(QChar(0xD800));
        QCOMPARE(hostEntryArguments({ "/opt/sorvik/sorvik-erp", "alpha", unpaired, "beta gamma" }),
            QStringList({ "alpha", "", "beta gamma" }));
    }
};

QTEST_MAIN(TestHostWindow)
#include "test_host_window.moc"
