/*
 * Shows no dialog: logs each proposed path, ignores the other arguments and returns the preset
 * answer.
 */
#include "shared/platform/save_file_chooser_recording.h"

namespace sorvik::platform {

QString RecordingSaveFileChooser::choosePath(
    QWidget *, const QString &, const QString &proposedPath, const QString &)
{
    m_proposed.append(proposedPath);
    return m_answer;
}

} // namespace sorvik::platform
