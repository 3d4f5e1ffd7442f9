#pragma once

#include "shared/platform/url_launcher.h"

namespace sorvik::platform {

// Hands the address to the desktop (QDesktopServices).
class DesktopUrlLauncher : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override;
};

} // namespace sorvik::platform
