#pragma once

#include "shared/desktop/screen_guard.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

namespace sorvik {

// A failure's text: a backend error's message, code and details, or what().
QString describeError(const std::exception &error);

// How a screen tells a step that failed.
struct StepFailure
{
    // Logged before the error's text; nothing is logged when empty.
    QString logContext = {};
    // The error snack bar says `snackText`, or when that is empty the prefix
    // and the error's text.
    QString snackPrefix = QStringLiteral("Error: ");
    QString snackText = {};
    bool showSnack = true;
    // How the error reads in the log and the default snack bar.
    QString (*describe)(const std::exception &) = describeError;
};

// Logs the failure and, while `screen` is still shown, puts it in a snack bar.
void tellFailure(const QPointer<QWidget> &screen, const std::exception &error, const StepFailure &failure);

// Runs a screen's step: its value when it succeeded and the screen is still
// shown; nothing when it failed (told as `failure` says) or the screen went
// meanwhile. Build the step and the failure before the co_await (g++ 12).
template<typename T>
QCoro::Task<std::optional<T>> resultIfShown(QWidget *screen, QCoro::Task<T> step, StepFailure failure = {})
{
    const QPointer<QWidget> guard(screen);
    std::optional<T> result;
    try {
        result.emplace(co_await std::move(step));
    } catch (const std::exception &error) {
        tellFailure(guard, error, failure);
        co_return std::nullopt;
    }
    if (!stillShown(guard))
        co_return std::nullopt;
    co_return result;
}

// The same for a step without a value: true when it succeeded and the screen
// is still shown.
QCoro::Task<bool> doneIfShown(QWidget *screen, QCoro::Task<void> step, StepFailure failure = {});

} // namespace sorvik
