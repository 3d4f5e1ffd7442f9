#include "support/event_loop_gaps.h"

#include <algorithm>

namespace sorvik::bench {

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
}

} // namespace sorvik::bench
