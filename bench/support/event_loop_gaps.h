#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace sorvik::bench {

// The longest time the event loop went without running a 1 ms timer while
// it watched: how long the window could not paint or take a key.
class EventLoopGaps : public QObject
{
public:
    EventLoopGaps();
    void start();
    // Stops watching; the longest gap seen since start(), in milliseconds.
    double stop();

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace sorvik::bench
