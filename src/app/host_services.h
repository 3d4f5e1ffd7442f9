#pragma once

#include <vector>

namespace sorvik {

class DeepLinkRelay;

// The program's in-process services, in the order they start.
enum class HostService { DeepLinks, Printing, UrlLaunching };

struct HostServicesStarted
{
    std::vector<HostService> order;
    // False when another instance already receives links (or the socket
    // could not be opened).
    bool linksListening = false;
};

// Starts deep links (the link scheme registered where the platform needs it
// at run time, and the relay listening), then printing and sharing of PDFs
// (the desktop share service), then URL launching (the desktop launcher).
HostServicesStarted startHostServices(DeepLinkRelay &relay);

} // namespace sorvik
