#pragma once

#include "shared/desktop/screen_guard.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

namespace sorvik {

// A failure's text: a backend error's message, code and details, or what().
QString describeError(const std::exception &error);

// A failure's message alone: a backend error's without its code, or what().
QString messageOf(const std::exception &error);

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
    // Shows the text the screen's own way, in place of the snack bar.
    std::function<void(const QString &)> show = {};
};

// Logs the failure and, while `screen` is still shown, puts it in a snack bar.
void tellFailure(const QPointer<QWidget> &screen, const std::exception &error, const StepFailure &failure);

// Runs a screen's step: its value when it succeeded and the screen is still
// shown; nothing when it failed (told as `failure` says) or the screen went
// meanwhile. Build the step and the failure before the co_await (g++ 12).
template <typename T>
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

// Tells a failure that is no exception of the standard library's.
void tellUnexpectedFailure(const QPointer<QWidget> &screen, const StepFailure &failure);

// Runs a screen's save whose button the screen took before it started.
// Every failure, not only the backend's, is told as `failure` says, and
// `giveBack` runs while the screen is shown, whatever happened, so the
// button never stays taken. True when the save succeeded and the screen is
// still shown.
template <typename T>
QCoro::Task<bool> savedIfShown(
    QWidget *screen, QCoro::Task<T> save, std::function<void()> giveBack, StepFailure failure = {})
{
    const QPointer<QWidget> guard(screen);
    bool saved = false;
    try {
        co_await std::move(save);
        saved = true;
    } catch (const std::exception &error) {
        tellFailure(guard, error, failure);
    } catch (...) {
        tellUnexpectedFailure(guard, failure);
    }
    if (!stillShown(guard))
        co_return false;
    if (giveBack)
        giveBack();
    co_return saved;
}

} // namespace sorvik
