#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace sorvik::backend {

// A failed backend call, shaped like the hosted service's errors. Thrown out of
// every backend task; screens catch it at each step.
class BackendError : public std::exception
{
public:
    BackendError(QString message, QString code = {}, QString details = {}, QString hint = {});

    const QString &message() const { return m_message; }
    const QString &code() const { return m_code; }
    const QString &details() const { return m_details; }
    const QString &hint() const { return m_hint; }

    // The text a screen shows after "Error: " and the debug log prints.
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    QString m_code;
    QString m_details;
    QString m_hint;
    std::string m_what;
};

// What a write the disk refused says about the disk, or nothing for any
// other failure: a full disk, a read-only folder or one that fails to
// write, as the embedded stores ("sqlite_<code>") and the shared server
// (53100) report them. Screens name that instead of guessing a cause.
std::optional<QString> diskProblemOf(const std::exception &error);

// The column a write was refused for, found in the message as "column 'X'",
// "'X' column", "column \"X\"" or "column T.X". Writers that drop an unknown
// column and retry use it.
std::optional<QString> rejectedColumnName(const BackendError &error);

} // namespace sorvik::backend
