#pragma once

#include <QObject>

#include <memory>

namespace sorvik {

// Owns a QObject and deletes it from the event loop. A network reply awaited
// in a coroutine may still have events queued (an abort from its timeout, a
// finished signal) when the coroutine ends; deleting it there crashes.
struct LaterDeleter
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template <typename T> using LaterPtr = std::unique_ptr<T, LaterDeleter>;

} // namespace sorvik
