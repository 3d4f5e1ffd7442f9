/*
 * Carries a failed backend call as an exception and reads facts back out of it. The constructor
 * fixes the printable text once, so what() can hand out a stable pointer. Two free functions then
 * classify a caught error: one by its code, to tell a disk problem from other failures, and one by
 * searching the message for a column name.
 */
#include "backend/backend_error.h"

namespace sorvik::backend {

// Members are initialised in the order the class declares them, and m_what comes last because
// toString() reads the message, code and details. Moving it up in the class would build the text
// from members not yet constructed. The hint never enters that text.
BackendError::BackendError(QString message, QString code, QString details, QString hint)
    : m_message(std::move(message))
    , m_code(std::move(code))
    , m_details(std::move(details))
    , m_hint(std::move(hint))
    , m_what(toString().toStdString())
{
}

QString BackendError::toString() const
{
    // The rejected column's name stays inside the message, where the
    // column-tolerant writers look for it.
    QString text = m_message;
    if (!m_code.isEmpty())
        text += QStringLiteral(" (code: %1)").arg(m_code);
    if (!m_details.isEmpty())
        text += QStringLiteral(" ") + m_details;
    return text;
}

} // namespace sorvik::backend

#include <QRegularExpression>

namespace sorvik::backend {

std::optional<QString> diskProblemOf(const std::exception &error)
{
    const auto *backendError = dynamic_cast<const BackendError *>(&error);
    if (!backendError)
        return std::nullopt;
    const QString &code = backendError->code();
    const QString full = QStringLiteral("The disk is full. Free some space and try again.");
    if (code == QLatin1String("53100"))
        return full;
    if (!code.startsWith(QLatin1String("sqlite_")))
        return std::nullopt;
    bool ok = false;
    // The prefix "sqlite_" is seven characters long, so "sqlite_778" gives 778, and 778 & 0xff is
    // 10, the I/O error case below. A suffix that is no number leaves ok false.
    const int primary = code.mid(7).toInt(&ok) & 0xff; // extended codes keep the primary in their low byte
    if (!ok)
        return std::nullopt;
    switch (primary) {
    case 13: // SQLITE_FULL
        return full;
    case 8: // SQLITE_READONLY
        return QStringLiteral("The data folder is read-only, so nothing can be saved.");
    case 10: // SQLITE_IOERR
        return QStringLiteral("The disk could not be written (%1).").arg(backendError->message().left(200));
    default:
        return std::nullopt;
    }
}

std::optional<QString> rejectedColumnName(const BackendError &error)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("'([^']+)' column")),
        QRegularExpression(QStringLiteral("column '([^']+)'")),
        QRegularExpression(QStringLiteral("column \"([^\"]+)\"")),
        QRegularExpression(QStringLiteral("column (?:[A-Za-z_][A-Za-z0-9_]*\\.)+([A-Za-z_][A-Za-z0-9_]*)")),
    };
    // The first pattern that matches wins, and its only capture is the column: "column
    // bills.notes" gives "notes". An unquoted name without a table prefix matches none of them.
    for (const auto &pattern : patterns) {
        const auto match = pattern.match(error.message());
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

} // namespace sorvik::backend
