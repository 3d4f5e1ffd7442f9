#pragma once

// QTest::qWait, from Qt Core: the header serves programs without Qt Test too.
#include <QtCore/qtestsupport_core.h>

namespace sorvik::test {

// How long a test waits for work it set going (a save, a reload, a PIN's
// hash, another program) before it fails. Far above what any of it needs,
// even under the sanitizers on a loaded two-core machine; every wait returns
// as soon as the work ends, so the deadline costs nothing when the work is
// done. Use it for every QTRY_*_WITH_TIMEOUT, QSignalSpy::wait, qWaitFor and
// QProcess wait (scripts/check-test-waits.sh refuses the others).
inline constexpr int kWorkDeadlineMs = 120'000;

// Lets `ms` pass with the event loop running, for a check that something did
// NOT happen meanwhile (a sheet stays open, no second reload). Never a wait
// for work: a slow machine can only make such a check easier to pass.
inline void stayQuietFor(int ms)
{
    QTest::qWait(ms);
}

} // namespace sorvik::test
