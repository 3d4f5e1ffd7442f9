/*
 * Wraps a waiting indicator in a dialog and later takes that dialog down, by popping it from the
 * navigator that holds it or else by closing it directly.
 */
#include "shared/desktop/loader_dialog.h"

#include "shared/desktop/navigator.h"

#include <QDialog>
#include <QVBoxLayout>

namespace sorvik {

QPointer<QDialog> showLoaderDialog(QWidget *loader)
{
    Navigator *navigator = Navigator::current();
    auto *dialog
        = new QDialog(navigator ? navigator->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setObjectName(QStringLiteral("loaderDialog"));
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(loader);
    // Tracks the dialog from before it is shown, so the caller's copy turns null once the dialog
    // is deleted.
    QPointer<QDialog> guard(dialog);
    if (navigator) {
        // Nobody awaits the result: the loader is closed by its caller.
        navigator->showDialog(dialog, false);
    } else {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setModal(true);
        dialog->show();
    }
    return guard;
}

void closeLoaderDialog(const QPointer<QDialog> &dialog)
{
    if (!dialog)
        return;
    // A dialog shown as not dismissible ignores close() while the navigator holds it, so it has to
    // be popped.
    if (Navigator *navigator = Navigator::current();
        navigator && navigator->openOverlays().contains(dialog.data()))
        navigator->pop(dialog.data());
    else
        dialog->close();
}

} // namespace sorvik
