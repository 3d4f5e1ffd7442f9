/*
 * Checks for an update in one coroutine: asks for the site, fetches an offer and shows a dialog if
 * there is one. The wait can outlast the prompt and its window, so both are tested again
 * afterwards.
 */
#include "app/shell/update_prompt.h"

#include "app/shell/update_dialog.h"
#include "core/update_check/update_site_setting.h"
#include "core/update_check/update_version.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"

namespace sorvik {

UpdatePromptOptions UpdatePromptOptions::fromSettings()
{
    UpdatePromptOptions options;
    // Kept as a call, so a site changed in the settings counts at the next check.
    options.site = [] { return update::updateSiteFromSettings(); };
    options.runningVersion = update::runningVersion();
    return options;
}

UpdatePrompt::UpdatePrompt(QWidget *mainWindow, UpdatePromptOptions options)
    : QObject(mainWindow)
    , m_window(mainWindow)
    , m_options(std::move(options))
{
}

QCoro::Task<void> UpdatePrompt::checkForUpdates()
{
    co_await checkForWindowsUpdate();
}

QCoro::Task<void> UpdatePrompt::checkForWindowsUpdate()
{
    const std::optional<QUrl> site = m_options.site ? m_options.site() : std::nullopt;
    if (!site)
        co_return; // no update site configured: no check

    update::UpdateFetchOptions fetch;
    fetch.site = *site;
    fetch.runningVersion = m_options.runningVersion;
    fetch.timeout = m_options.timeout;
    QPointer<UpdatePrompt> self(this);
    const std::optional<update::UpdateOffer> offer = co_await update::fetchUpdateOffer(fetch);
    // `self` is tested before m_window: once the prompt is destroyed, its members must not be
    // read.
    if (!offer || !self || !m_window || !stillShown(m_window))
        co_return;

    auto *dialog = new UpdateDialog(*offer);
    if (Navigator *navigator = Navigator::current()) {
        navigator->showDialog(dialog); // owned by the navigator; Esc closes it
    } else {
        // Qt::Dialog keeps it a window of its own instead of a child drawn inside the main window.
        dialog->setParent(m_window, Qt::Dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }
    emit dialogShown(dialog);
}

} // namespace sorvik
