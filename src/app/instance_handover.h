#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

#include <optional>

class QWidget;

namespace sorvik {

class DeepLinkRelay;

// A second start on a data folder in use: hands its reset link to the running
// instance, or asks it to bring its window forward. False when nothing
// answered in time: the program the user asked for is not there.
bool handOverToRunningInstance(const DeepLinkRelay &relay, const std::optional<QUrl> &link);

// Shows, restores and raises the main window.
void bringForward(QWidget &window);
// Tells the user in the window that a reset link was refused.
void showRefusedLink(QWidget &window);
// Waits for a handed-over link's outcome and shows a refusal.
QCoro::Task<> showLinkOutcome(QWidget &window, QCoro::Task<bool> accepted);

} // namespace sorvik
