/*
 * Logs each address in call order and always reports success.
 */
#include "shared/platform/url_launcher_recording.h"

namespace sorvik::platform {

bool RecordingUrlLauncher::openUrl(const QUrl &url)
{
    m_opened.append(url);
    return true;
}

} // namespace sorvik::platform
