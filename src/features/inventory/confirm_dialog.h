#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace sorvik::inventory {

// A dialog over the main window: a title, a text, "Cancel" and one action button. True only when the action
// button closed it; any other way of closing counts as false.
QCoro::Task<bool> askConfirmation(QString title, QString text, QString actionText, bool destructive);

} // namespace sorvik::inventory
