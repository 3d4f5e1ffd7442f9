/*
 * Keeps each shared document in memory, noting only whether a print callback came with it.
 */
#include "shared/platform/recording_share_service.h"

namespace sorvik::platform {

void RecordingShareService::share(const QByteArray &bytes, const QString &fileName, PrintCallback print)
{
    m_documents.append({ bytes, fileName, bool(print) });
}

} // namespace sorvik::platform
