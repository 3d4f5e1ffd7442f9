// The embedded backend's timing: calls complete from the event loop,
// transactions hold other calls back, realtime follows the reply or commit.
#include "backend/deferred_write.h"
#include "backend_fixture.h"
#include "support/await.h"

#include <QtTest>

#include <sqlite3.h>

#include <atomic>
#include <random>

using namespace sorvik::backend;
using sorvik::test::BackendFixture;
using sorvik::test::failureOf;
using sorvik::test::outcomeOf;

namespace {

struct Received
{
    QList<ChangeEvent> events;
    void operator()(const ChangeEvent &event) { events << event; }
};

// A screen-style save: every step awaited, the whole rolled back on failure.
QCoro::Task<bool> saveWithLines(BackendClient &backend, QString company, QString badItem)
{
    // Rows are built before each co_await: g++ 12 refuses string literals
    // inside a co_await expression ("array used as initializer").
    auto transaction = co_await backend.begin();
    try {
        const Record newParty { { QStringLiteral("company_id"), company },
            { QStringLiteral("party_name"), QStringLiteral("Walk-in") } };
        const Record party = co_await transaction->from(QStringLiteral("parties"))
                                 .insert(newParty)
                                 .select(QStringLiteral("id"))
                                 .single();
        const Record newBill { { QStringLiteral("company_id"), company },
            { QStringLiteral("party_id"), party.value(QStringLiteral("id")) },
            { QStringLiteral("bill_number"), QStringLiteral("T-1") } };
        const Record bill = co_await transaction->from(QStringLiteral("sale_bills"))
                                .insert(newBill)
                                .select(QStringLiteral("id"))
                                .single();
        const Record line { { QStringLiteral("bill_id"), bill.value(QStringLiteral("id")) },
            { QStringLiteral("item_id"), badItem } };
        co_await transaction->from(QStringLiteral("sale_bill_items")).insert(line).execute();
        co_await transaction->commit();
        co_return true;
    } catch (const BackendError &) {
    }
    co_await transaction->rollback();
    co_return false;
}

} // namespace

class TestEmbeddedTransactions : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackendFixture> f;
    QString companyA, companyB;

    // Runs a call to its end; anything queued before it has run by then.
    void drain() { f->rows(f->backend->from("companies").select("id")); }

    int count(const QString &table) { return int(f->rows(f->backend->from(table).select("id")).size()); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<BackendFixture>();
        companyA = f->insert("companies", { { "name", "A" } });
        companyB = f->insert("companies", { { "name", "B" } });
    }
    void cleanup() { f.reset(); }

    void callsCompleteThroughTheEventLoop()
    {
        auto select = f->backend->from("companies").select().execute();
        QVERIFY(!select.isReady());
        auto write = f->backend->from("companies").insert(Record { { "name", "C" } }).execute();
        QVERIFY(!write.isReady());
        auto begin = f->backend->begin();
        QVERIFY(!begin.isReady());
        // The read runs on a reader beside the writer: asked before the
        // insert, it may or may not see it, but it sees both earlier rows.
        const qsizetype seen = outcomeOf(std::move(select)).value->size();
        QVERIFY2(seen == 2 || seen == 3, qPrintable(QString::number(seen)));
        QVERIFY(outcomeOf(std::move(write)).value);
        auto transaction = std::move(*outcomeOf(std::move(begin)).value);
        QVERIFY(!failureOf(transaction->commit()));
    }

    void failingStepRollsBackEverythingSilently()
    {
        Received received;
        auto channel = f->backend->channel("live");
        channel->on("parties", "company_id", companyA, std::ref(received))
            .on("sale_bills", "company_id", companyA, std::ref(received));
        channel->subscribe();

        QCOMPARE(sorvik::test::await(saveWithLines(*f->backend, companyA, "no-such-item")), false);
        drain();
        QCOMPARE(count("parties"), 0);
        QCOMPARE(count("sale_bills"), 0);
        QVERIFY(received.events.isEmpty());

        const QString item = f->insert("items", { { "company_id", companyA }, { "name", "Soap" } });
        QCOMPARE(sorvik::test::await(saveWithLines(*f->backend, companyA, item)), true);
        QVERIFY(received.events.isEmpty()); // not before the commit's own turn is over
        drain();
        QCOMPARE(received.events.size(), 2);
        QCOMPARE(received.events.at(0).table, QString("parties"));
        QCOMPARE(received.events.at(1).kind, ChangeKind::Insert);
        QCOMPARE(count("sale_bill_items"), 1);
    }

    void callsOutsideWaitForTheTransaction()
    {
        auto transaction = std::move(*outcomeOf(f->backend->begin()).value);
        auto outside = f->backend->from("parties")
                           .insert(Record { { "company_id", companyA }, { "party_name", "Outside" } })
                           .execute();
        auto read = f->backend->from("parties").select("party_name").execute();
        QVERIFY(outcomeOf(transaction->from("parties")
                              .insert(Record { { "company_id", companyA }, { "party_name", "Inside" } })
                              .execute())
                    .value);
        QVERIFY(!outside.isReady());
        if (sorvik::test::onServer()) {
            // The server answers reads on a connection of their own while the
            // transaction is open: what is committed, so neither name yet.
            QVERIFY(outcomeOf(std::move(read)).value->isEmpty());
            QVERIFY(!outside.isReady());
            QVERIFY(!failureOf(transaction->rollback()));
            QVERIFY(outcomeOf(std::move(outside)).value);
            const Records names
                = *outcomeOf(f->backend->from("parties").select("party_name").execute()).value;
            QCOMPARE(names, (Records { { { "party_name", "Outside" } } }));
            return;
        }
        QVERIFY(!read.isReady());
        QVERIFY(!failureOf(transaction->rollback()));
        QVERIFY(outcomeOf(std::move(outside)).value);
        // The outside write ran after the rollback, outside the transaction.
        const Records names = *outcomeOf(std::move(read)).value;
        QCOMPARE(names, (Records { { { "party_name", "Outside" } } }));
    }

    void secondTransactionWaitsForTheFirst()
    {
        auto first = std::move(*outcomeOf(f->backend->begin()).value);
        auto secondTask = f->backend->begin();
        QVERIFY(outcomeOf(
            first->from("items").insert(Record { { "company_id", companyA }, { "name", "x" } }).execute())
                    .value);
        QVERIFY(!secondTask.isReady());
        QVERIFY(!failureOf(first->commit()));
        auto second = std::move(*outcomeOf(std::move(secondTask)).value);
        QVERIFY(!failureOf(second->commit()));
        QCOMPARE(count("items"), 1);
    }

    void droppedHandleRollsBack()
    {
        {
            auto transaction = std::move(*outcomeOf(f->backend->begin()).value);
            QVERIFY(outcomeOf(transaction->from("items")
                                  .insert(Record { { "company_id", companyA }, { "name", "x" } })
                                  .execute())
                        .value);
        }
        QCOMPARE(count("items"), 0);
        f->insert("items", { { "company_id", companyA }, { "name", "after" } }); // the lock is free again
        QCOMPARE(count("items"), 1);
    }

    // A write that fails inside a transaction ends it: later calls and the
    // commit are refused and nothing of it is kept. A call refused before
    // any SQL (an unknown column) leaves the transaction usable.
    void failedWriteEndsTheTransaction()
    {
        const QString held = f->insert("items", { { "company_id", companyA }, { "name", "held" } });
        auto transaction = std::move(*outcomeOf(f->backend->begin()).value);
        QVERIFY(!failureOf(transaction->from("items")
                               .insert(Record { { "company_id", companyA }, { "name", "first" } })
                               .execute()));
        QVERIFY(failureOf(transaction->from("items")
                              .insert(Record { { "company_id", companyA }, { "no_such_column", 1 } })
                              .execute()));
        QVERIFY(!failureOf(transaction->from("items")
                               .insert(Record { { "company_id", companyA }, { "name", "second" } })
                               .execute()));
        const auto repeated = failureOf(
            transaction->from("items")
                .insert(Record { { "id", held }, { "company_id", companyA }, { "name", "again" } })
                .execute());
        QVERIFY(repeated);
        QCOMPARE(repeated->code(), QString("23505"));
        const auto later = failureOf(transaction->from("items").select("id").execute());
        QVERIFY(later);
        QCOMPARE(later->code(), QString("25P02"));
        QVERIFY(failureOf(transaction->commit()));
        transaction.reset();
        drain();
        QCOMPARE(count("items"), 1);
    }

    // Writes sent without waiting for their answer: the next call sees them
    // and the commit keeps them, with their events; a failed one is thrown
    // by the next call or the commit, and the transaction keeps nothing.
    void deferredWritesAreSeenAndTheirFailureEndsTheTransaction()
    {
        Received received;
        auto channel = f->backend->channel("live");
        channel->on("items", "company_id", companyA, std::ref(received));
        channel->subscribe();
        const auto sent = [](Transaction &tx, const Record &row) {
            return failureOf(executeDeferred(tx, tx.from("items").insert(row)));
        };
        const Record soap { { "company_id", companyA }, { "name", "soap" } };
        auto kept = std::move(*outcomeOf(f->backend->begin()).value);
        QVERIFY(!sent(*kept, soap));
        QCOMPARE(f->rows(kept->from("items").select("name")).size(), 1);
        QVERIFY(!failureOf(kept->commit()));
        drain();
        QCOMPARE(count("items"), 1);
        QCOMPARE(received.events.size(), 1);

        // Only the database finds it: the id is taken.
        const Record broken { { "id", f->rows(f->backend->from("items").select("id")).first().value("id") },
            { "company_id", companyA }, { "name", "again" } };
        auto failedBeforeARead = std::move(*outcomeOf(f->backend->begin()).value);
        QVERIFY(!sent(*failedBeforeARead, soap));
        sent(*failedBeforeARead, broken);
        QVERIFY(failureOf(failedBeforeARead->from("items").select("id").execute()));
        QVERIFY(failureOf(failedBeforeARead->commit()));
        failedBeforeARead.reset();

        auto failedBeforeTheCommit = std::move(*outcomeOf(f->backend->begin()).value);
        QVERIFY(!sent(*failedBeforeTheCommit, soap));
        sent(*failedBeforeTheCommit, broken);
        QVERIFY(failureOf(failedBeforeTheCommit->commit()));
        failedBeforeTheCommit.reset();

        // A row its columns refuse before any SQL, sent after one only the
        // database refuses: the database's refusal, the first, is thrown.
        const Record unknownColumn { { "company_id", companyA }, { "no_such_column", 1 } };
        auto refusedInTurn = std::move(*outcomeOf(f->backend->begin()).value);
        sent(*refusedInTurn, broken);
        sent(*refusedInTurn, unknownColumn);
        const auto first = failureOf(refusedInTurn->commit());
        QVERIFY(first);
        QCOMPARE(first->code(), QString("23505"));
        refusedInTurn.reset();
        drain();
        QCOMPARE(count("items"), 1);
        QCOMPARE(received.events.size(), 1);
    }

    // A BEGIN the file refuses (another program holds its write lock past
    // the busy wait) is thrown by the transaction's first call and by its
    // commit; once the lock is free the next write runs as ever.
    void aRefusedBeginIsThrownByTheFirstCall()
    {
        if (sorvik::test::onServer())
            QSKIP("the embedded backend's own file lock");
        sqlite3 *other = nullptr;
        QCOMPARE(
            sqlite3_open(QFile::encodeName(f->embedded().databasePath()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        auto refused = std::move(*outcomeOf(f->backend->begin()).value);
        const auto first = failureOf(refused->from("items").select("id").execute());
        QVERIFY(first);
        QCOMPARE(first->code(), QString("XX000"));
        QVERIFY(failureOf(refused->commit()));
        refused.reset();
        QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        f->insert("items", { { "company_id", companyA }, { "name", "after" } });
        QCOMPARE(count("items"), 1);
    }

    void endedTransactionRefusesCalls()
    {
        auto transaction = std::move(*outcomeOf(f->backend->begin()).value);
        QVERIFY(!failureOf(transaction->commit()));
        const auto late = outcomeOf(transaction->from("items").select().execute());
        QVERIFY(late.error);
        QCOMPARE(late.error->code(), QString("25P01"));
        QVERIFY(failureOf(transaction->commit()));
    }

    void realtimeReachesTheRightCompanyAfterTheReply()
    {
        Received forA, forB;
        auto channelA = f->backend->channel("sales_list_live_A");
        channelA->on("sale_bills", "company_id", companyA, std::ref(forA));
        channelA->subscribe();
        auto channelB = f->backend->channel("sales_list_live_B");
        channelB->on("sale_bills", "company_id", companyB, std::ref(forB));
        channelB->subscribe();

        // The writer sees its reply before the event.
        bool sawReplyFirst = false;
        const Record newBill { { "company_id", companyA }, { "bill_number", "1" }, { "total_amount", 5 } };
        const Query insert = f->backend->from("sale_bills").insert(newBill).select("id");
        auto writer = [&]() -> QCoro::Task<QString> {
            const Record row = co_await insert.single();
            sawReplyFirst = forA.events.isEmpty();
            co_return row.value(QStringLiteral("id")).toString();
        };
        const QString id = sorvik::test::await(writer());
        QVERIFY(sawReplyFirst);
        drain();
        QCOMPARE(forA.events.size(), 1);

        f->rows(f->backend->from("sale_bills").update({ { "total_amount", 7 } }).eq("id", id));
        f->rows(f->backend->from("sale_bills").remove().eq("id", id));
        drain();
        QCOMPARE(forA.events.size(), 3);
        QCOMPARE(forA.events.at(0).newRow.value("id").toString(), id);
        QCOMPARE(forA.events.at(1).kind, ChangeKind::Update);
        QCOMPARE(forA.events.at(1).newRow.value("company_id").toString(), companyA);
        QCOMPARE(forA.events.at(2).kind, ChangeKind::Delete);
        QCOMPARE(forA.events.at(2).oldRow.value("id").toString(), id);
        if (sorvik::test::onServer()) {
            // Every machine hears the server's changes: the keys alone.
            const Record keys { { "id", id }, { "company_id", companyA } };
            for (const ChangeEvent &event : forA.events)
                QCOMPARE(event.kind == ChangeKind::Delete ? event.oldRow : event.newRow, keys);
        } else {
            QCOMPARE(forA.events.at(0).newRow.value("total_amount"), QJsonValue(5));
            QCOMPARE(forA.events.at(1).oldRow.value("total_amount"), QJsonValue(5));
            QCOMPARE(forA.events.at(1).newRow.value("total_amount"), QJsonValue(7));
        }
        QVERIFY(forB.events.isEmpty());

        f->backend->removeChannel(channelA);
        f->insert("sale_bills", { { "company_id", companyA }, { "bill_number", "2" } });
        drain();
        QCOMPARE(forA.events.size(), 3);

        // A channel its owner dropped stops as well.
        channelB.reset();
        f->insert("sale_bills", { { "company_id", companyB }, { "bill_number", "3" } });
        drain();
        QVERIFY(forB.events.isEmpty());
    }

    // Calls sent one after another without waiting: a read sees every write
    // asked before it and none asked after, whichever connection answers it.
    void readsSeeTheWritesAskedBeforeThem()
    {
        if (sorvik::test::onServer())
            QSKIP("the server backend promises this only once the write has answered");
        std::mt19937 random(57);
        std::vector<QCoro::Task<Records>> reads;
        QList<int> expected;
        std::vector<QCoro::Task<Records>> writes;
        int written = 0;
        for (int step = 0; step < 200; ++step) {
            if (random() % 3 == 0) {
                reads.push_back(f->backend->from("items").select("id").eq("company_id", companyA).execute());
                expected << written;
            } else {
                writes.push_back(
                    f->backend->from("items")
                        .insert(Record { { "company_id", companyA }, { "name", QString::number(step) } })
                        .execute());
                ++written;
            }
        }
        for (size_t n = 0; n < reads.size(); ++n)
            QCOMPARE(int(outcomeOf(std::move(reads[n])).value->size()), expected.at(qsizetype(n)));
        for (auto &write : writes)
            QVERIFY(outcomeOf(std::move(write)).value);
        QCOMPARE(count("items"), written);
    }

    // No statement runs on the window's thread, reads and saves alike.
    void statementsRunOffTheCallersThread()
    {
        auto *embedded = dynamic_cast<sorvik::backend::embedded::EmbeddedBackend *>(f->backend.get());
        if (!embedded)
            QSKIP("the server backend's statements run on the server");
        std::atomic<int> onCaller = 0;
        std::atomic<int> seen = 0;
        QThread *caller = QThread::currentThread();
        embedded->traceStatements([&](const QString &) {
            ++seen;
            if (QThread::currentThread() == caller)
                ++onCaller;
        });
        f->insert("items", { { "company_id", companyA }, { "name", "x" } });
        QVERIFY(sorvik::test::await(saveWithLines(*f->backend, companyA, "no-such-item")) == false);
        count("items");
        embedded->traceStatements({});
        QVERIFY(seen > 3);
        QCOMPARE(onCaller.load(), 0);
    }

    void authMustBeGiven()
    {
        const auto outcome = [&]() -> std::optional<BackendError> {
            try {
                f->backend->auth();
            } catch (const BackendError &error) {
                return error;
            }
            return std::nullopt;
        }();
        QVERIFY(outcome);
    }
};

QTEST_GUILESS_MAIN(TestEmbeddedTransactions)
#include "test_embedded_transactions.moc"
