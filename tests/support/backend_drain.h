#pragma once

#include "backend/embedded/embedded_backend.h"
#include "support/deadlines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace sorvik::test {

// Turns the event loop until no connection of the backend has work and a
// hundred turns went by quietly: reads run on the backend's own threads, and
// what they started must end before the backend or its folder goes. Work
// still running at the work deadline ends the program, named.
inline void finishBackendWork(const backend::embedded::EmbeddedBackend &backend)
{
    QElapsedTimer waited;
    waited.start();
    for (int quiet = 0; quiet < 100;) {
        if (waited.elapsed() > kWorkDeadlineMs)
            qFatal("the backend still had work after %d s", kWorkDeadlineMs / 1000);
        QCoreApplication::processEvents();
        if (backend.workInFlight()) {
            quiet = 0;
            QThread::msleep(1);
        } else {
            ++quiet;
        }
    }
}

} // namespace sorvik::test
