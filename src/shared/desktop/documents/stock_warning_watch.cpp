/*
 * Numbers each reading and announces its text only if no later reading has begun and the text
 * differs from the last one announced.
 */
#include "shared/desktop/documents/stock_warning_watch.h"

#include "core/documents/stock_shortfalls.h"

#include <QPointer>

namespace sorvik::documents {

QCoro::Task<void> StockWarningWatch::recheck(QCoro::Task<QString> reading)
{
    // The watch may be deleted during the co_await, so self is tested before any member is read.
    QPointer<StockWarningWatch> self(this);
    const quint64 mine = ++m_latest;
    const QString text = co_await stockWarningBeforeSave(std::move(reading));
    if (!self || mine != m_latest || text == m_text)
        co_return;
    m_text = text;
    Q_EMIT changed(text);
}

} // namespace sorvik::documents
