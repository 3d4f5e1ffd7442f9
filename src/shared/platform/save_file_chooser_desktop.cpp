/*
 * Passes title, proposed path and filter unchanged to Qt's save dialog; a cancelled dialog answers
 * with an empty string.
 */
#include "shared/platform/save_file_chooser_desktop.h"

#include <QFileDialog>

namespace sorvik::platform {

QString DesktopSaveFileChooser::choosePath(
    QWidget *parent, const QString &title, const QString &proposedPath, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, title, proposedPath, filter);
}

} // namespace sorvik::platform
