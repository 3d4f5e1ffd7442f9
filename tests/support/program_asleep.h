#pragma once

#include "support/deadlines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace sorvik::test {

// Whether every thread of process `pid` sleeps: none runs, waits for a
// processor or waits for the disk.
inline bool asleep(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return false;
    for (const QString &thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) S ...": the state follows the name's closing bracket.
        const QByteArray line = stat.readAll();
        const qsizetype state = line.lastIndexOf(')') + 2;
        if (state <= 1 || state >= line.size() || line.at(state) != 'S')
            return false;
    }
    return true;
}

// Waits until program `pid` has slept `quietMs` in a row, its start-up work
// done however slow the machine (a program starved of the processor is not
// asleep). False when the work deadline passed first.
inline bool waitUntilAsleep(qint64 pid, int quietMs)
{
    QElapsedTimer quiet;
    return QTest::qWaitFor(
        [&] {
            if (!asleep(pid)) {
                quiet.invalidate();
                return false;
            }
            if (!quiet.isValid())
                quiet.start();
            return quiet.elapsed() >= quietMs;
        },
        kWorkDeadlineMs);
}

} // namespace sorvik::test
