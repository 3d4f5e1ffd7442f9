#pragma once

#include "shared/platform/url_launcher.h"

#include <QList>

namespace sorvik::platform {

// A launcher for tests: keeps every address it is asked to open.
class RecordingUrlLauncher : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override;

    const QList<QUrl> &opened() const { return m_opened; }
    void clear() { m_opened.clear(); }

private:
    QList<QUrl> m_opened;
};

} // namespace sorvik::platform
