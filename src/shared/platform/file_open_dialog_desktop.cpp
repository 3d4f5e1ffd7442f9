#include "shared/platform/file_open_dialog_desktop.h"

#include <QFileDialog>

namespace sorvik::platform {

QCoro::Task<std::optional<QString>> DesktopFileOpenDialog::pickFile(
    QWidget *parent, QString title, QStringList extensions)
{
    const QString filter = fileFilterFor(extensions);
    // The native dialog runs its own loop; nothing to await.
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filter);
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

} // namespace sorvik::platform
