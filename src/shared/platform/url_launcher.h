#pragma once

#include <QUrl>

#include <memory>

namespace sorvik::platform {

// Opens an address in the user's default browser, or a local file in its
// default program.
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;

    // False when the desktop refused the address.
    virtual bool openUrl(const QUrl &url) = 0;

    // The process-wide launcher: set at start-up (tests install a recording
    // one); the desktop launcher when nothing was set.
    static UrlLauncher &instance();
    static void setInstance(std::shared_ptr<UrlLauncher> launcher);
};

} // namespace sorvik::platform
