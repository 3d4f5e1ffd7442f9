/*
 * Finds the longest stretches between ticks of a 1 ms timer, in wall-clock time and in processor
 * time. start() sets both baselines, tick() compares and moves them on, stop() ends the run. Call
 * both on the thread whose loop is watched, because threadBusyNs() reads the calling thread's
 * clock.
 */
#include "support/event_loop_gaps.h"

#include <algorithm>

#include <time.h>

namespace sorvik::bench {

qint64 threadBusyNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

EventLoopGaps::EventLoopGaps()
{
    m_timer.setInterval(1);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &EventLoopGaps::tick);
}

void EventLoopGaps::start()
{
    m_clock.start();
    m_last = 0;
    m_longest = 0;
    m_firstBusy = threadBusyNs();
    m_lastBusy = m_firstBusy;
    m_longestBusy = 0;
    m_timer.start();
}

double EventLoopGaps::stop()
{
    tick(); // a gap still open at the end counts too
    m_timer.stop();
    return double(m_longest) / 1e6;
}

void EventLoopGaps::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
    const qint64 busy = threadBusyNs();
    // Kept apart from m_longest: the two maxima may come from different ticks.
    m_longestBusy = std::max(m_longestBusy, busy - m_lastBusy);
    m_lastBusy = busy;
}

} // namespace sorvik::bench
