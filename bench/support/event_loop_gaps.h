#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace sorvik::bench {

// The longest time the event loop went without running a 1 ms timer while
// it watched: how long the window could not paint or take a key. Beside it,
// the processor time the window's thread spent in that gap and in all: on
// a busy machine the wall-clock gap holds the time other programs took,
// the processor time only the window's own work.
class EventLoopGaps : public QObject
{
public:
    EventLoopGaps();
    void start();
    // Stops watching; the longest gap seen since start(), in milliseconds.
    double stop();
    // After stop(): the window thread's processor time in its longest gap
    // (by processor time), and since start(), in milliseconds.
    double longestBusyMs() const { return double(m_longestBusy) / 1e6; }
    double busyMs() const { return double(m_lastBusy - m_firstBusy) / 1e6; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_firstBusy = 0;
    qint64 m_lastBusy = 0;
    qint64 m_longestBusy = 0;
};

// The calling thread's processor time, in nanoseconds.
qint64 threadBusyNs();

} // namespace sorvik::bench
