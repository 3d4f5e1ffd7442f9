#pragma once

#include "shared/platform/share_service.h"

namespace sorvik::platform {

// Shows the share dialog for the finished document over the main window.
class DesktopShareService : public ShareService
{
public:
    void share(const QByteArray &bytes, const QString &fileName, PrintCallback print = {}) override;
};

} // namespace sorvik::platform
