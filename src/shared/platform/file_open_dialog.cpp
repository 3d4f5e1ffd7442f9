#include "shared/platform/file_open_dialog.h"

#include "shared/platform/file_open_dialog_desktop.h"

namespace sorvik::platform {

namespace {
std::shared_ptr<FileOpenDialog> &installed()
{
    static std::shared_ptr<FileOpenDialog> dialog;
    return dialog;
}
} // namespace

FileOpenDialog &FileOpenDialog::instance()
{
    std::shared_ptr<FileOpenDialog> &dialog = installed();
    if (!dialog)
        dialog = std::make_shared<DesktopFileOpenDialog>();
    return *dialog;
}

void FileOpenDialog::setInstance(std::shared_ptr<FileOpenDialog> dialog)
{
    installed() = std::move(dialog);
}

} // namespace sorvik::platform
