#pragma once

#include "shared/platform/save_file_chooser.h"

namespace sorvik::platform {

// The desktop's own save dialog.
class DesktopSaveFileChooser : public SaveFileChooser
{
public:
    QString choosePath(
        QWidget *parent, const QString &title, const QString &proposedPath, const QString &filter) override;
};

} // namespace sorvik::platform
