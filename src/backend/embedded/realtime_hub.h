#pragma once

#include "backend/realtime.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace sorvik::backend::embedded {

class EmbeddedChannel;

// Channels of the embedded backend. Changes are published after the write's
// reply (or after commit) and delivered from the event loop to each
// subscribed channel whose filter column matches the row.
class RealtimeHub
{
public:
    explicit RealtimeHub(QObject *context)
        : m_context(context)
    {
    }

    std::shared_ptr<Channel> channel(const QString &name);
    void remove(const std::shared_ptr<Channel> &channel);
    // Whether any channel listens to the table (the engine then reads old rows).
    bool wantsEvents(const QString &table) const;
    void publish(const QList<ChangeEvent> &events);
    // The connection that carries the changes came back: each subscribed
    // channel's reconnect callbacks run once, from the event loop.
    void announceReconnect();

    // Told of every binding a channel makes (its filter column and value),
    // so a server backend can listen for that company's changes alone.
    std::function<void(const QString &column, const QString &value)> onBinding;

private:
    QObject *m_context;
    // Weak: a channel its owner dropped stops, so no callback reaches a
    // destroyed screen.
    QList<std::weak_ptr<EmbeddedChannel>> m_channels;
};

} // namespace sorvik::backend::embedded
