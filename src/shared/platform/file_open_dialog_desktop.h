#pragma once

#include "shared/platform/file_open_dialog.h"

namespace sorvik::platform {

// The platform's own open dialog (QFileDialog), filtered to the extensions.
class DesktopFileOpenDialog : public FileOpenDialog
{
public:
    QCoro::Task<std::optional<QString>> pickFile(
        QWidget *parent, QString title, QStringList extensions) override;
};

} // namespace sorvik::platform
