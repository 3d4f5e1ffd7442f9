#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace sorvik::test {

// A throwaway PostgreSQL cluster for one test program: initdb into a
// temporary folder (as the `postgres` system user when run as root), the
// socket in that folder on a free port, no TCP listener, stopped and
// removed when the program ends. Nothing depends on a server already
// running.
class PostgresCluster
{
public:
    // The program's cluster, started on first use; null (with `why`) when
    // the server programs are missing or it would not start. Tests skip the
    // disk flushes; `durable` (benchmarks) keeps them, as a real server does.
    static PostgresCluster *shared(QString *why = nullptr, bool durable = false);

    ~PostgresCluster();

    // A new, empty database, and the connection URI that reaches it.
    QString createDatabase();
    QString uri(const QString &database) const;
    // Runs one statement as the superuser, e.g. to cut another session.
    void execute(const QString &database, const QString &sql);
    // The same, giving the first value of its result (empty for none).
    QString firstValue(const QString &database, const QString &sql);

    // Stops the whole server (SIGSTOP to its postmaster and every process it
    // started), as a machine that froze; thaw() lets it go on.
    void freeze();
    void thaw();
    // How many sessions on `database` wait for a lock another one holds.
    int sessionsWaitingForALock(const QString &database);

    // The server's log from `from` bytes on (its size is where the next
    // race's lines start): races look in it for "deadlock detected".
    QByteArray log(qint64 from = 0) const;

    QString socketDir() const { return m_dir.path(); }
    int port() const { return m_port; }

private:
    PostgresCluster() = default;
    bool start(QString *why, bool durable);

    // The postmaster and the processes it started.
    QList<int> serverProcesses() const;

    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    int m_databases = 0;
    bool m_running = false;
};

} // namespace sorvik::test
