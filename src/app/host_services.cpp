/*
 * Starts the host services one after another and notes each in the returned order. The share
 * service and URL launcher are installed as shared instances.
 */
#include "app/host_services.h"

#include "app/deep_link_relay.h"
#include "app/host_platform.h"
#include "shared/platform/desktop_share_service.h"
#include "shared/platform/share_service.h"
#include "shared/platform/url_launcher.h"
#include "shared/platform/url_launcher_desktop.h"

#include <memory>

namespace sorvik {

HostServicesStarted startHostServices(DeepLinkRelay &relay)
{
    HostServicesStarted started;
    registerLinkScheme();
    // DeepLinks is added to the order even when listening fails, so callers must check
    // linksListening for the result.
    started.linksListening = relay.listen();
    started.order.push_back(HostService::DeepLinks);

    platform::ShareService::setInstance(std::make_shared<platform::DesktopShareService>());
    started.order.push_back(HostService::Printing);

    platform::UrlLauncher::setInstance(std::make_shared<platform::DesktopUrlLauncher>());
    started.order.push_back(HostService::UrlLaunching);
    return started;
}

} // namespace sorvik
