#pragma once

#include "core/update_check/update_feed.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace sorvik {

class UpdateDialog;

struct UpdatePromptOptions
{
    // The update site; nothing means no check. Read at each check.
    std::function<std::optional<QUrl>()> site;
    QString runningVersion;
    std::chrono::milliseconds timeout = update::kUpdateFeedTimeout;

    // The settings, the build's version and the standard time limit.
    static UpdatePromptOptions fromSettings();
};

// The main window's update check: reads the feed and, when it names a newer
// version and the main window is still shown, shows the update dialog over
// it. It never blocks the window and never shows a failure.
class UpdatePrompt : public QObject
{
    Q_OBJECT
public:
    explicit UpdatePrompt(
        QWidget *mainWindow, UpdatePromptOptions options = UpdatePromptOptions::fromSettings());

    // Started when the main window opens; nothing waits for it.
    QCoro::Task<void> checkForUpdates();
    // The whole check; "Check Updates" runs it directly.
    QCoro::Task<void> checkForWindowsUpdate();

signals:
    void dialogShown(sorvik::UpdateDialog *dialog);

private:
    QPointer<QWidget> m_window;
    UpdatePromptOptions m_options;
};

} // namespace sorvik
