/*
 * Redirects Qt's message output into a string list for the lifetime of one object. The constructor
 * installs a static handler that finds the object through a static pointer, and the destructor
 * puts the earlier handler back.
 */
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace sorvik::test {

// Collects every debug-console line while it lives (one at a time).
class LogCapture
{
public:
    LogCapture()
    {
        active() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        active() = nullptr;
    }

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QString text() const { return lines().join(QLatin1Char('\n')); }
    bool contains(const QString &part) const { return text().contains(part); }

private:
    static LogCapture *&active()
    {
        static LogCapture *current = nullptr;
        return current;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        // Messages are not passed on to the earlier handler. They may come from other threads, so
        // appending and copying share the mutex.
        if (LogCapture *self = active()) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines.append(message);
        }
    }

    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

} // namespace sorvik::test
