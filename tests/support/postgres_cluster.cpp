/*
 * Sets up and runs a private PostgreSQL server for a test program. shared() owns the one instance;
 * its start() finds the server programs, readies the folder, runs initdb and then pg_ctl, going
 * through the postgres user when root. Setup failures come back as text in `why`, while SQL goes
 * through firstValue(), which opens a connection from uri() for each call and ends the program on
 * an error.
 */
#include "support/postgres_cluster.h"
#include "support/deadlines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QUrl>

#include <libpq-fe.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace sorvik::test {

namespace {

QString serverBinaries()
{
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Names are sorted upwards and walked backwards, so with 15 and 16 installed 16 is tried
    // first. A version folder without initdb is passed over.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return {};
}

int freePort()
{
    QTcpServer probe;
    // Port 0 makes the system pick a free port; the probe closes on return and gives it up for the
    // server.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Runs a server program, as the postgres user when we are root (the
// server refuses to run as root).
bool runServerProgram(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (geteuid() == 0)
        process.start(QStringLiteral("runuser"),
            QStringList { QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program }
                + arguments);
    else
        process.start(program, arguments);
    if (!process.waitForFinished(test::kWorkDeadlineMs)) {
        *output = QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
        process.kill();
        return false;
    }
    *output = QString::fromLocal8Bit(process.readAll());
    // The exit code means something only after a normal exit, so a program ended by a signal
    // counts as failed.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// As root the server runs as the postgres user: the folder becomes its own,
// and that user must reach it. False, with the reason, when either fails.
bool handOverToPostgres(const QString &folder, QString *why)
{
    const passwd *postgres = getpwnam("postgres");
    if (!postgres) {
        *why = QStringLiteral("no postgres system user to run the server as (install postgresql)");
        return false;
    }
    if (::chown(QFile::encodeName(folder).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
        *why = QStringLiteral("could not hand %1 to the postgres user: %2")
                   .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    QString output;
    // Asking as the postgres user tests the whole path: owning the folder does not help when a
    // parent folder denies that user entry.
    if (!runServerProgram(QStringLiteral("test"), { QStringLiteral("-w"), folder }, &output)) {
        *why = QStringLiteral("the postgres user cannot write in %1: is a folder above it closed to that "
                              "user? (TMPDIR chooses where it is made)")
                   .arg(folder);
        return false;
    }
    return true;
}

} // namespace

PostgresCluster *PostgresCluster::shared(QString *why, bool durable)
{
    static std::unique_ptr<PostgresCluster> cluster;
    static bool tried = false;
    static QString failure;
    if (!tried) {
        // Set before the attempt, so a failed start is not repeated: later calls get null and the
        // same reason. `durable` therefore counts only in the first call.
        tried = true;
        std::unique_ptr<PostgresCluster> fresh(new PostgresCluster);
        if (fresh->start(&failure, durable))
            cluster = std::move(fresh);
        // Stopped before the application object goes, while Qt still runs.
        qAddPostRoutine([] { cluster.reset(); });
    }
    if (why)
        *why = failure;
    return cluster.get();
}

bool PostgresCluster::start(QString *why, bool durable)
{
    m_bin = serverBinaries();
    if (m_bin.isEmpty()) {
        *why = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql (install postgresql)");
        return false;
    }
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // Must come before initdb, which as root runs as postgres and creates the data folder inside
    // this one.
    if (geteuid() == 0 && !handOverToPostgres(m_dir.path(), why))
        return false;
    QString output;
    if (!runServerProgram(m_bin + QStringLiteral("/initdb"),
            { QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync") },
            &output)) {
        *why = QStringLiteral("initdb failed: ") + output;
        return false;
    }
    m_port = freePort();
    // With no TCP listener the port only names the socket file in the folder, but clients still
    // have to give it. The short deadlock timeout, against a default of one second, makes the
    // server break deadlocks sooner.
    QString options
        = QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c max_connections=100 -c deadlock_timeout=50ms")
              .arg(m_dir.path())
              .arg(m_port);
    if (!durable)
        options += QStringLiteral(" -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
    // Here -w waits until the server accepts connections, so tests may connect as soon as start()
    // returns true.
    if (!runServerProgram(m_bin + QStringLiteral("/pg_ctl"),
            { QStringLiteral("-D"), data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("-t"),
                QStringLiteral("60"), QStringLiteral("start") },
            &output)) {
        QFile log(m_dir.filePath(QStringLiteral("server.log")));
        log.open(QIODevice::ReadOnly);
        *why = QStringLiteral("the server did not start: ") + output + QString::fromLocal8Bit(log.readAll());
        return false;
    }
    m_running = true;
    return true;
}

PostgresCluster::~PostgresCluster()
{
    if (!m_running)
        return;
    QString output;
    // Immediate mode skips the closing checkpoint, as the data is thrown away. Waiting matters
    // because m_dir is destroyed after this body and deletes the folder the server was using.
    runServerProgram(m_bin + QStringLiteral("/pg_ctl"),
        { QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
            QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop") },
        &output);
}

QByteArray PostgresCluster::log(qint64 from) const
{
    QFile file(m_dir.filePath(QStringLiteral("server.log")));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return {};
    return file.readAll();
}

// The folder /tmp/x becomes %2Ftmp%2Fx, and libpq takes a host that starts with a slash as a
// socket folder. roleUri() replaces the user=postgres part, so its spelling must stay.
QString PostgresCluster::uri(const QString &database) const
{
    // Built by hand: the encoded folder holds "%2F", which arg() would take for a marker.
    return QStringLiteral("postgresql:///") + database + QStringLiteral("?host=")
        + QString::fromLatin1(QUrl::toPercentEncoding(m_dir.path())) + QStringLiteral("&port=")
        + QString::number(m_port) + QStringLiteral("&user=postgres");
}

void PostgresCluster::execute(const QString &database, const QString &sql)
{
    firstValue(database, sql);
}

QString PostgresCluster::firstValue(const QString &database, const QString &sql)
{
    // A new connection for each call means that SET, temporary tables and open transactions do not
    // carry over to the next one.
    PGconn *conn = PQconnectdb(uri(database).toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK)
        qFatal("cannot reach the test cluster: %s", PQerrorMessage(conn));
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        qFatal("%s failed: %s", qPrintable(sql), PQerrorMessage(conn));
    // No row, no column and an SQL NULL all give an empty string. The text is copied here because
    // PQclear() frees the result.
    const QString value = PQntuples(result) > 0 && PQnfields(result) > 0
        ? QString::fromUtf8(PQgetvalue(result, 0, 0))
        : QString();
    PQclear(result);
    PQfinish(conn);
    return value;
}

QList<int> PostgresCluster::serverProcesses() const
{
    QFile pidFile(QDir(m_dir.path()).filePath(QStringLiteral("data/postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly))
        return {};
    const int postmaster = pidFile.readLine().trimmed().toInt();
    QList<int> processes { postmaster };
    // Its children, from each process's status line ("pid (name) state ppid ...").
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The name may hold spaces or brackets, so the split starts after the last bracket: "4312
        // (postgres) S 4300 ..." leaves "S 4300 ...", whose second field, 4300, is the parent.
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after.at(1).toInt() == postmaster)
            processes << pid;
    }
    return processes;
}

// The postmaster comes first in the list, so it stops before its children and starts no new ones
// while they are being stopped. Call thaw() before the next query or the end of the cluster,
// because a stopped server answers neither.
void PostgresCluster::freeze()
{
    for (const int pid : serverProcesses())
        ::kill(pid, SIGSTOP);
}

void PostgresCluster::thaw()
{
    for (const int pid : serverProcesses())
        ::kill(pid, SIGCONT);
}

int PostgresCluster::sessionsWaitingForALock(const QString &database)
{
    return firstValue(database,
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' "
                       "AND wait_event_type = 'Lock'")
            .arg(database)) // a name of our own
        .toInt();
}

QString PostgresCluster::createDatabase()
{
    // The counter goes up before use, giving sorvik_test_1, then sorvik_test_2, so names do not
    // repeat within this cluster.
    const QString name = QStringLiteral("sorvik_test_%1").arg(++m_databases);
    execute(QStringLiteral("postgres"),
        QStringLiteral("CREATE DATABASE %1 STRATEGY = FILE_COPY").arg(name)); // a name of our own
    return name;
}

} // namespace sorvik::test
