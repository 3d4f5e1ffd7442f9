/*
 * Forwards the address to Qt's desktop services and returns their answer unchanged.
 */
#include "shared/platform/url_launcher_desktop.h"

#include <QDesktopServices>

namespace sorvik::platform {

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace sorvik::platform
