#include "shared/platform/file_open_dialog_recording.h"

namespace sorvik::platform {

QCoro::Task<std::optional<QString>> RecordingFileOpenDialog::pickFile(
    QWidget *, QString, QStringList extensions)
{
    m_offered.append(extensions);
    co_return std::optional<QString>(m_answer); // a copy: every call gives the answer
}

} // namespace sorvik::platform
