// Writing a row to a database that refuses some of its columns by name.
#include "backend/backend_error.h"
#include "core/column_fallback.h"
#include "support/await.h"

#include <QCoreApplication>
#include <QSet>
#include <QTest>

using namespace sorvik;
using backend::BackendError;
using backend::Record;

namespace {

// A database that knows only `known` and refuses the first unknown column
// as the hosted service words it; records every attempt.
struct OlderDatabase
{
    // Columns the pretend table has; writing any other key is refused.
    QSet<QString> known;
    // Rows in the order they were tried, refused ones included, because the writer appends before
    // it checks.
    QList<Record> attempts;

    // The lambda works on this object through `this`, so the database must outlive the writer and
    // the tasks it starts.
    WriteAttempt writer()
    {
        return [this](Record values) -> QCoro::Task<void> {
            attempts.append(values);
            // Stops at the first unknown column, so each attempt reveals just one. A row with two
            // unknown columns needs two refused attempts before a third can succeed.
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (!known.contains(it.key()))
                    throw BackendError(
                        QStringLiteral("Could not find the '%1' column of 't' in the schema cache")
                            .arg(it.key()),
                        QStringLiteral("PGRST204"));
            }
            co_return;
        };
    }
};

} // namespace

class TestColumnFallback : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusedColumnIsReadFromEitherWording()
    {
        QCOMPARE(
            refusedColumn("Could not find the 'bill_prefix' column of 'bill_settings' in the schema cache"),
            std::optional<QString>("bill_prefix"));
        QCOMPARE(refusedColumn("column 'font_size' of relation 'print_settings' does not exist"),
            std::optional<QString>("font_size"));
        // An error that names no column gives an empty optional, not an empty name.
        QCOMPARE(refusedColumn("duplicate key value"), std::optional<QString>());
    }

    void unknownColumnsAreDroppedAndTheRestWritten()
    {
        // Four columns are tried, then three, then two: logo and theme each cost one refusal, and
        // the third attempt, the last the limit of 3 allows, goes through.
        OlderDatabase db { { "id", "name" }, {} };
        test::await(writeWithColumnFallback(
            Record { { "id", "1" }, { "name", "A" }, { "logo", "x" }, { "theme", 2 } }, 3, db.writer(),
            QStringLiteral("companies")));
        QCOMPARE(db.attempts.size(), 3);
        QCOMPARE(db.attempts.last(), (Record { { "id", "1" }, { "name", "A" } }));
    }

    void reachingTheLimitIsAFailureNeverASuccess()
    {
        // Three columns are unknown but only two attempts are allowed, so one unknown column is
        // still left when the limit is reached. The caller must get an exception, since nothing
        // was written.
        OlderDatabase db { { "id" }, {} };
        try {
            test::await(writeWithColumnFallback(Record { { "id", "1" }, { "a", 1 }, { "b", 2 }, { "c", 3 } },
                2, db.writer(), QStringLiteral("bill_settings")));
            QFAIL("the write reported success");
        } catch (const ColumnFallbackExhausted &e) {
            QCOMPARE(
                e.message(), QString("bill_settings was not saved: the database refused 2 of its columns"));
        }
        QCOMPARE(db.attempts.size(), 2);
    }

    void aRefusalNamingNoColumnOfTheRowIsPassedOn()
    {
        const WriteAttempt refuse = [](Record) -> QCoro::Task<void> {
            throw BackendError(
                QStringLiteral("permission denied for table companies"), QStringLiteral("42501"));
            // Never reached, but it makes the lambda a coroutine: the exception then travels in
            // the task and surfaces when awaited, instead of leaving the call itself.
            co_return;
        };
        try {
            test::await(
                writeWithColumnFallback(Record { { "id", "1" } }, 5, refuse, QStringLiteral("companies")));
            QFAIL("the write reported success");
        } catch (const BackendError &e) {
            // The original error arrives with its code intact, not wrapped as an exhausted
            // fallback.
            QCOMPARE(e.code(), QString("42501"));
        }
    }
};

QTEST_GUILESS_MAIN(TestColumnFallback)
#include "test_column_fallback.moc"
