/*
 * Hands change events to the callbacks registered for them. A caller gets a channel from the hub,
 * adds bindings and then subscribes; the hub holds the channel weakly, so the caller's pointer
 * keeps it alive. Publishing queues a copy of the events and of the channel list on the context
 * object's event loop, where each live channel picks the bindings whose table and filter fit.
 */
#include "backend/embedded/realtime_hub.h"

#include <QLocale>
#include <QMetaObject>

namespace sorvik::backend::embedded {

class EmbeddedChannel : public Channel
{
public:
    EmbeddedChannel(QString name, std::function<void(const QString &, const QString &)> onBinding)
        : m_name(std::move(name))
        , m_onBinding(std::move(onBinding))
    {
    }

    QString name() const override { return m_name; }

    Channel &on(const QString &table, const QString &filterColumn, const QString &filterValue,
        std::function<void(const ChangeEvent &)> callback) override
    {
        m_bindings.append(Binding { table, filterColumn, filterValue, std::move(callback) });
        // The hub's listener hears of the binding here, whether or not the channel is subscribed
        // yet.
        if (m_onBinding)
            m_onBinding(filterColumn, filterValue);
        return *this;
    }

    Channel &onReconnect(std::function<void()> callback) override
    {
        m_reconnectCallbacks.append(std::move(callback));
        return *this;
    }

    void subscribe() override { m_subscribed = true; }

    void reconnected() const
    {
        if (!m_subscribed || m_removed)
            return;
        for (const auto &callback : m_reconnectCallbacks)
            callback();
    }

    bool listensTo(const QString &table) const
    {
        return std::any_of(m_bindings.cbegin(), m_bindings.cend(),
            [&](const Binding &binding) { return binding.table == table; });
    }

    void deliver(const ChangeEvent &event) const
    {
        // A channel removed while the delivery was queued is still in that delivery's list, so the
        // flags are read only now.
        if (!m_subscribed || m_removed)
            return;
        // A delete is matched by its old row and the other kinds by the new one, so an update is
        // filtered by the values it leaves, not those it replaced.
        const Record &row = event.kind == ChangeKind::Delete ? event.oldRow : event.newRow;
        for (const Binding &binding : m_bindings) {
            if (binding.table != event.table)
                continue;
            if (!binding.filterColumn.isEmpty()
                && textOf(row.value(binding.filterColumn)) != binding.filterValue)
                continue;
            binding.callback(event);
        }
    }

    void markRemoved() { m_removed = true; }

private:
    struct Binding
    {
        QString table;
        QString filterColumn;
        QString filterValue;
        std::function<void(const ChangeEvent &)> callback;
    };

    // Filter values are text, so a row's value is put in the same form first: the number 42.0
    // becomes 42. Null, arrays and objects give an empty text, which equals an empty filter value.
    static QString textOf(const QJsonValue &value)
    {
        if (value.isDouble())
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (value.isBool())
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return value.toString();
    }

    QString m_name;
    std::function<void(const QString &, const QString &)> m_onBinding;
    QList<Binding> m_bindings;
    QList<std::function<void()>> m_reconnectCallbacks;
    bool m_subscribed = false;
    bool m_removed = false;
};

std::shared_ptr<Channel> RealtimeHub::channel(const QString &name)
{
    m_channels.removeIf([](const std::weak_ptr<EmbeddedChannel> &channel) { return channel.expired(); });
    // The channel copies onBinding as it is now; setting it later reaches only channels made
    // afterwards.
    auto channel = std::make_shared<EmbeddedChannel>(name, onBinding);
    m_channels.append(channel);
    return channel;
}

void RealtimeHub::remove(const std::shared_ptr<Channel> &channel)
{
    // The mark is needed as well as the erasure: the caller may still hold the channel, and a
    // queued delivery has its own list with it in.
    m_channels.removeIf([&](const std::weak_ptr<EmbeddedChannel> &held) {
        const auto live = held.lock();
        if (live && live == channel)
            live->markRemoved();
        return !live || live == channel;
    });
}

bool RealtimeHub::wantsEvents(const QString &table) const
{
    // Bindings count even before subscribe(), so old rows may be read for a channel that is not
    // delivering yet.
    return std::any_of(m_channels.cbegin(), m_channels.cend(), [&](const auto &held) {
        const auto channel = held.lock();
        return channel && channel->listensTo(table);
    });
}

void RealtimeHub::publish(const QList<ChangeEvent> &events)
{
    if (events.isEmpty() || m_channels.isEmpty())
        return;
    // The channels as they are now; one removed or dropped before delivery stays silent.
    QMetaObject::invokeMethod(
        m_context,
        [channels = m_channels, events] {
            for (const ChangeEvent &event : events) {
                for (const auto &held : channels) {
                    if (const auto channel = held.lock())
                        channel->deliver(event);
                }
            }
        },
        Qt::QueuedConnection);
}

void RealtimeHub::announceReconnect()
{
    if (m_channels.isEmpty())
        return;
    QMetaObject::invokeMethod(
        m_context,
        [channels = m_channels] {
            for (const auto &held : channels) {
                if (const auto channel = held.lock())
                    channel->reconnected();
            }
        },
        Qt::QueuedConnection);
}

} // namespace sorvik::backend::embedded
