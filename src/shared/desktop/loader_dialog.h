#pragma once

#include <QPointer>

class QDialog;
class QWidget;

namespace sorvik {

// Shows a waiting indicator (AnimatedLoader, DeleteLoader) in a modal,
// frameless dialog that neither a click outside nor Esc closes, until
// closeLoaderDialog(). Uses the navigator when there is one.
QPointer<QDialog> showLoaderDialog(QWidget *loader);
void closeLoaderDialog(const QPointer<QDialog> &dialog);

} // namespace sorvik
