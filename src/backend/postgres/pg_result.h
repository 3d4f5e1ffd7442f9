#pragma once

#include "backend/backend_error.h"

#include <QByteArray>
#include <QString>

#include <libpq-fe.h>

#include <memory>

namespace sorvik::backend::postgres {

// One finished statement's rows, in text form.
class PgResult
{
public:
    PgResult() = default;
    explicit PgResult(PGresult *result)
        : m_result(result, &PQclear)
    {
    }

    int rows() const { return m_result ? PQntuples(m_result.get()) : 0; }
    int columns() const { return m_result ? PQnfields(m_result.get()) : 0; }
    bool isNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column); }
    QByteArray bytes(int row, int column) const
    {
        return QByteArray(PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column));
    }
    QString text(int row, int column) const { return QString::fromUtf8(bytes(row, column)); }
    // The command tag, e.g. "COMMIT" or "ROLLBACK".
    QByteArray commandStatus() const
    {
        return m_result ? QByteArray(PQcmdStatus(m_result.get())) : QByteArray();
    }

private:
    std::shared_ptr<PGresult> m_result;
};

// The server's error as the hosted service shapes it.
BackendError serverError(const PGresult *result, const QString &fallback);

} // namespace sorvik::backend::postgres
