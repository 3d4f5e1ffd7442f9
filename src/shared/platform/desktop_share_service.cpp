#include "shared/platform/desktop_share_service.h"

#include "shared/desktop/navigator.h"
#include "shared/platform/share_dialog.h"

#include <QApplication>

namespace sorvik::platform {

void DesktopShareService::share(const QByteArray &bytes, const QString &fileName, PrintCallback print)
{
    if (Navigator *navigator = Navigator::current()) {
        // Owned by the navigator: modal over the main window, Esc closes it.
        navigator->showDialog(new ShareDialog(bytes, fileName, std::move(print)));
        return;
    }
    auto *dialog = new ShareDialog(bytes, fileName, std::move(print), QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace sorvik::platform
