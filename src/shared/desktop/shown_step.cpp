/*
 * Runs a screen's coroutine step and turns a standard exception from it into a log entry and a
 * message. The exception goes to tellFailure, which makes the text with the failure's describe
 * function, logs it, and shows it only while the screen is still shown.
 */
#include "shared/desktop/shown_step.h"

#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/documents/document_numbers.h"
#include "shared/desktop/snack_bar.h"

#include <stdexcept>

namespace sorvik {

QString describeError(const std::exception &error)
{
    // The cast looks at the dynamic type, so callers can catch a plain std::exception and still
    // get the backend's own text.
    if (const auto *backendError = dynamic_cast<const backend::BackendError *>(&error)) {
        // A number another document holds is the owner's to change: the
        // message says what to do, a database code would only puzzle.
        if (documents::isNumberTaken(*backendError))
            return backendError->message();
        return backendError->toString();
    }
    return QString::fromUtf8(error.what());
}

QString messageOf(const std::exception &error)
{
    if (const auto *backendError = dynamic_cast<const backend::BackendError *>(&error))
        return backendError->message();
    return QString::fromUtf8(error.what());
}

void tellFailure(const QPointer<QWidget> &screen, const std::exception &error, const StepFailure &failure)
{
    const QString text = failure.describe(error);
    // Logged before the screen is checked, so a failure is recorded even when its screen has gone.
    if (!failure.logContext.isEmpty())
        logError(failure.logContext, text);
    if (!failure.showSnack || !stillShown(screen))
        return;
    // With the default prefix, the text "timeout" reads "Error: timeout"; a snackText replaces
    // both parts.
    const QString shown = failure.snackText.isEmpty() ? failure.snackPrefix + text : failure.snackText;
    if (failure.show)
        failure.show(shown);
    else
        showSnackBar(screen.data(), shown, SnackKind::Error);
}

QCoro::Task<bool> doneIfShown(QWidget *screen, QCoro::Task<void> step, StepFailure failure)
{
    // Taken before the co_await: the screen may be deleted while the step is suspended, and the
    // QPointer then turns null.
    const QPointer<QWidget> guard(screen);
    try {
        co_await std::move(step);
    } catch (const std::exception &error) {
        tellFailure(guard, error, failure);
        co_return false;
    }
    co_return stillShown(guard);
}

void tellUnexpectedFailure(const QPointer<QWidget> &screen, const StepFailure &failure)
{
    // Wrapped in a standard exception, so it takes the same describe, log and show path as the
    // others.
    tellFailure(screen, std::runtime_error("an unexpected failure"), failure);
}

} // namespace sorvik
