#pragma once

#include "app/startup_session.h"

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

// While the program opens (an upgrade of its data included), a second start
// brings `openingWindow` forward, and a link it hands over is kept in
// `heldLink` for the main window to open. Ends with the window.
void answerWhileOpening(DeepLinkRelay &relay, QWidget &openingWindow, std::optional<QUrl> &heldLink);

// Shows, restores and raises a window.
void bringForward(QWidget &window);
// Tells the user in the window that a reset link was refused.
void showRefusedLink(QWidget &window);
// Waits for a handed-over link's outcome and shows a refusal.
QCoro::Task<> showLinkOutcome(QWidget &window, QCoro::Task<bool> accepted);
// Waits for a staff link's outcome and shows it, accepted or refused.
QCoro::Task<> showStaffLinkOutcome(QWidget &window, QCoro::Task<StaffLinkAnswer> answer);

} // namespace sorvik
