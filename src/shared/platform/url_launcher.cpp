/*
 * Keeps the one launcher the process uses, making the desktop launcher when instance() finds none.
 * Installing a null pointer therefore brings that default back at the next call.
 */
#include "shared/platform/url_launcher.h"

#include "shared/platform/url_launcher_desktop.h"

namespace sorvik::platform {

namespace {
std::shared_ptr<UrlLauncher> &installedUrlLauncher()
{
    static std::shared_ptr<UrlLauncher> launcher;
    return launcher;
}
} // namespace

UrlLauncher &UrlLauncher::instance()
{
    std::shared_ptr<UrlLauncher> &launcher = installedUrlLauncher();
    if (!launcher)
        launcher = std::make_shared<DesktopUrlLauncher>();
    return *launcher;
}

void UrlLauncher::setInstance(std::shared_ptr<UrlLauncher> launcher)
{
    installedUrlLauncher() = std::move(launcher);
}

} // namespace sorvik::platform
