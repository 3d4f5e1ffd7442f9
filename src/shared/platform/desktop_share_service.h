#pragma once

#include "shared/platform/share_service.h"

namespace sorvik::platform {

// Shows a small window for the finished document with "Save As...",
// "Open" (the system's default PDF viewer) and "Print".
class DesktopShareService : public ShareService
{
public:
    void share(const QByteArray &bytes, const QString &fileName, PrintCallback print = {}) override;
};

} // namespace sorvik::platform
