#pragma once

#include "backend/query.h"

#include <QObject>
#include <QString>

#include <functional>

namespace sorvik::backend {

enum class ChangeKind { Insert, Update, Delete };

struct ChangeEvent
{
    QString table;
    ChangeKind kind = ChangeKind::Insert;
    // Rely on `id` and `company_id` alone: the server backend sends only
    // these keys (a change reaches every machine), so a listener reads the
    // row again through its own reads.
    Record newRow; // empty for a delete
    Record oldRow; // empty for an insert
};

// A realtime channel: callbacks for a table's changes, filtered by one column
// (the company), delivered through the event loop after the write's reply.
class Channel
{
public:
    virtual ~Channel() = default;
    virtual QString name() const = 0;
    // filterColumn/filterValue: e.g. "company_id" = the current company.
    virtual Channel &on(const QString &table, const QString &filterColumn, const QString &filterValue,
        std::function<void(const ChangeEvent &)> callback)
        = 0;
    // Called once each time the backend's lost connection is made again:
    // changes made meanwhile were never announced, so a list reloads.
    virtual Channel &onReconnect(std::function<void()> callback) = 0;
    virtual void subscribe() = 0;
};

} // namespace sorvik::backend
