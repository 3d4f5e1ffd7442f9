#include "shared/platform/file_open_dialog.h"

#include "shared/platform/file_open_dialog_desktop.h"

namespace sorvik::platform {

namespace {
std::shared_ptr<FileOpenDialog> &installedFileOpenDialog()
{
    static std::shared_ptr<FileOpenDialog> dialog;
    return dialog;
}
} // namespace

FileOpenDialog &FileOpenDialog::instance()
{
    std::shared_ptr<FileOpenDialog> &dialog = installedFileOpenDialog();
    if (!dialog)
        dialog = std::make_shared<DesktopFileOpenDialog>();
    return *dialog;
}

void FileOpenDialog::setInstance(std::shared_ptr<FileOpenDialog> dialog)
{
    installedFileOpenDialog() = std::move(dialog);
}

} // namespace sorvik::platform
