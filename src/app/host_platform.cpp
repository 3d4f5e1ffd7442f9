/*
 * Connects the Qt program to the platform underneath it. On Windows the work goes to the functions
 * in host::windows, and an event filter keeps the title bar's theme current for as long as its
 * window lives. On other platforms only the argument conversion does anything, and it uses the
 * same host::entryArguments rules.
 */
#include "app/host_platform.h"

#include "app/host_arguments.h"
#include "backend/embedded_auth/reset_link.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#ifdef Q_OS_WIN
#include "app/windows/windows_host.h"
#endif

namespace sorvik {

#ifdef Q_OS_WIN

struct HostProcess::Parts
{
    // Members are constructed before this body runs, so the apartment exists before the console is
    // attached.
    Parts() { host::windows::attachOrCreateConsole(); }
    host::windows::ComApartment apartment;
};

namespace {

// Re-applies the chrome when the desktop's colours change.
class ChromeFilter : public QAbstractNativeEventFilter
{
public:
    explicit ChromeFilter(QWidget *window)
        : m_window(window)
    {
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        // The message pointer may be read as a MSG only for this event type. m_window turns null
        // once the window is destroyed.
        if (type != "windows_generic_MSG" || !m_window)
            return false;
        struct Message // the leading fields of MSG
        {
            void *window;
            unsigned message;
        };
        const auto *msg = static_cast<const Message *>(message);
        if (host::windows::isColorizationChange(msg->message)
            && msg->window == reinterpret_cast<void *>(m_window->winId()))
            host::windows::applyThemePreference(msg->window);
        // The message is only observed, so Qt still handles it.
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

#else

struct HostProcess::Parts
{
};

#endif

HostProcess::HostProcess()
    : m_parts(std::make_unique<Parts>())
{
}

// Defined here because unique_ptr can delete Parts only where the type is complete.
HostProcess::~HostProcess() = default;

QStringList hostEntryArguments(const QStringList &qtArguments)
{
    std::vector<std::string> arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(qtArguments);
    arguments = host::windows::readEntryArguments();
#else
    std::vector<std::u16string> argv;
    argv.reserve(static_cast<std::size_t>(qtArguments.size()));
    // The length is passed explicitly, so a null character inside an argument does not cut it
    // short.
    for (const QString &argument : qtArguments)
        argv.emplace_back(
            reinterpret_cast<const char16_t *>(argument.utf16()), static_cast<std::size_t>(argument.size()));
    arguments = host::entryArguments(argv);
#endif
    QStringList out;
    out.reserve(static_cast<qsizetype>(arguments.size()));
    for (const std::string &argument : arguments)
        out << QString::fromStdString(argument);
    return out;
}

void followWindowChrome(QWidget &window)
{
#ifdef Q_OS_WIN
    // winId creates the native window if there is none yet, so the theme can be set before the
    // window is shown.
    host::windows::applyThemePreference(reinterpret_cast<void *>(window.winId()));
    auto *filter = new ChromeFilter(&window);
    QCoreApplication::instance()->installNativeEventFilter(filter);
    // The filter is not a QObject and has no parent to delete it, so the end of the window does.
    // The application object may already be gone by then.
    QObject::connect(&window, &QObject::destroyed, [filter] {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(filter);
        delete filter;
    });
#else
    Q_UNUSED(window);
#endif
}

void registerLinkScheme()
{
#ifdef Q_OS_WIN
    const QString scheme = QString::fromLatin1(backend::kAppUrlScheme);
    // A failed registration is only a warning, and the start goes on.
    if (!host::windows::registerUrlScheme(scheme.toStdWString(), L"Sorvik ERP"))
        qWarning("Could not register the link scheme; reset links will not open the program.");
#endif
}

} // namespace sorvik
