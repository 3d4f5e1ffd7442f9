// The server backend with two clients on one database, as two machines of a
// shop: realtime between them, concurrent saves of the same stock, a session
// cut mid-save, reconnects, storage, and an unreachable server.
#include "backend_fixture.h"
#include "support/deadlines.h"

#include "backend/conflict_retry.h"
#include "backend/deferred_write.h"
#include "backend/postgres/pg_connection.h"
#include "backend/postgres/pg_schema_sql.h"
#include "backend/postgres/pg_storage.h"
#include "shared/pdf/logo_fetcher.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

using namespace sorvik::backend;
using sorvik::backend::postgres::PostgresBackend;
using sorvik::test::await;
using sorvik::test::failureOf;
using sorvik::test::PostgresCluster;

namespace {

// A counter's save as the screens write it: read the stock, compute, write
// it back, all inside one transaction.
QCoro::Task<void> sellOne(
    BackendClient &backend, QString company, QString item, QString batch, QString number)
{
    auto tx = co_await backend.begin();
    const QString stockOfItem = QStringLiteral("stock");
    const Record itemRow = co_await tx->from(QStringLiteral("items"))
                               .select(stockOfItem)
                               .eq(QStringLiteral("id"), item)
                               .single();
    const QString batchColumns = QStringLiteral("batch_stock");
    const Record batchRow = co_await tx->from(QStringLiteral("batches"))
                                .select(batchColumns)
                                .eq(QStringLiteral("id"), batch)
                                .single();
    const Record bill { { QStringLiteral("company_id"), company },
        { QStringLiteral("bill_number"), number } };
    const Record made
        = co_await tx->from(QStringLiteral("sale_bills")).insert(bill).select(QStringLiteral("id")).single();
    const Record line { { QStringLiteral("bill_id"), made.value(QStringLiteral("id")) },
        { QStringLiteral("item_id"), item }, { QStringLiteral("batch_id"), batch },
        { QStringLiteral("quantity"), 1 } };
    co_await tx->from(QStringLiteral("sale_bill_items")).insert(line).execute();
    const Record batchStock { { QStringLiteral("batch_stock"),
        batchRow.value(QStringLiteral("batch_stock")).toDouble() - 1 } };
    co_await tx->from(QStringLiteral("batches")).update(batchStock).eq(QStringLiteral("id"), batch).execute();
    const Record itemStock { { QStringLiteral("stock"),
        itemRow.value(QStringLiteral("stock")).toDouble() - 1 } };
    co_await tx->from(QStringLiteral("items")).update(itemStock).eq(QStringLiteral("id"), item).execute();
    co_await tx->commit();
}

// A save of two items that takes them in the given order: two such saves
// in opposite orders on two machines can deadlock.
QCoro::Task<void> sellPair(BackendClient &backend, QString firstItem, QString secondItem, int *attempts)
{
    ++*attempts;
    auto tx = co_await backend.begin();
    for (const QString &item : { firstItem, secondItem }) {
        const QString column = QStringLiteral("stock");
        const Record row = co_await tx->from(QStringLiteral("items"))
                               .select(column)
                               .eq(QStringLiteral("id"), item)
                               .single();
        const Record stock { { QStringLiteral("stock"), row.value(QStringLiteral("stock")).toDouble() - 1 } };
        co_await tx->from(QStringLiteral("items")).update(stock).eq(QStringLiteral("id"), item).execute();
    }
    co_await tx->commit();
}

QCoro::Task<void> both(QCoro::Task<void> first, QCoro::Task<void> second)
{
    co_await first;
    co_await second;
}

} // namespace

class TestServerBackend : public QObject
{
    Q_OBJECT

    PostgresCluster *cluster = nullptr;
    QString database;
    std::shared_ptr<PostgresBackend> first, second;
    QString company;

    std::shared_ptr<PostgresBackend> client()
    {
        return await(PostgresBackend::connect(cluster->uri(database), sorvik::test::fixtureSchemaSteps()));
    }

    QString insert(BackendClient &backend, const QString &table, const Record &row)
    {
        return await(backend.from(table).insert(row).select("id").single()).value("id").toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        cluster = PostgresCluster::shared(&why);
        QVERIFY2(cluster, qPrintable(why));
    }

    void init()
    {
        database = cluster->createDatabase();
        first = client();
        second = client(); // the schema is applied once; the second finds it done
        company = insert(*first, "companies", { { "name", "Shop" } });
    }

    void cleanup()
    {
        first.reset();
        second.reset();
    }

    void insertByOneReachesTheOthersChannel()
    {
        QList<ChangeEvent> seen;
        auto channel = first->channel("sales_list_live_shop");
        channel->on("sale_bills", "company_id", company, [&](const ChangeEvent &event) { seen << event; });
        channel->subscribe();
        const QString other = insert(*second, "companies", { { "name", "Elsewhere" } });

        insert(*second, "sale_bills", { { "company_id", other }, { "bill_number", "X-1" } });
        const QString id = insert(*second, "sale_bills",
            { { "company_id", company }, { "bill_number", "S-1" }, { "is_paid", true } });
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, sorvik::test::kWorkDeadlineMs);
        QCOMPARE(seen.at(0).kind, ChangeKind::Insert);
        // The keys alone; the listener reads the row through the normal reads.
        const Record keys { { "id", id }, { "company_id", company } };
        QCOMPARE(seen.at(0).newRow, keys);
        QVERIFY(seen.at(0).oldRow.isEmpty());
        QCOMPARE(await(first->from("sale_bills")
                           .select("is_paid")
                           .eq("id", seen.at(0).newRow.value("id").toString())
                           .single())
                     .value("is_paid"),
            QJsonValue(true));

        // Nothing before the commit, everything after it.
        auto tx = await(second->begin());
        await(tx->from("sale_bills").update({ { "total_amount", 9 } }).eq("id", id).execute());
        sorvik::test::stayQuietFor(300);
        QCOMPARE(seen.size(), 1);
        await(tx->commit());
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, sorvik::test::kWorkDeadlineMs);
        QCOMPARE(seen.at(1).kind, ChangeKind::Update);
        QCOMPARE(seen.at(1).oldRow, keys);
        QCOMPARE(seen.at(1).newRow, keys);
        QCOMPARE(await(first->from("sale_bills").select("total_amount").eq("id", id).single())
                     .value("total_amount"),
            QJsonValue(9));

        await(second->from("sale_bills").remove().eq("id", id).execute());
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 3, sorvik::test::kWorkDeadlineMs);
        QCOMPARE(seen.at(2).kind, ChangeKind::Delete);
        QCOMPARE(seen.at(2).oldRow, keys);
        QVERIFY(seen.at(2).newRow.isEmpty());
    }

    // A company's changes go out on its own channel: what goes over the wire
    // is the table, the kind, the row id and the company, never a value, and
    // a listener of one company hears nothing of another.
    void notificationsCarryKeysOnly()
    {
        // A database an older program made, whose notifier sent whole rows,
        // gets the keys-only one when a client connects.
        cluster->execute(database,
            QStringLiteral("CREATE OR REPLACE FUNCTION sorvik_notify_change() RETURNS trigger LANGUAGE "
                           "plpgsql AS $fn$ BEGIN "
                           "PERFORM pg_notify('sorvik_changes', jsonb_build_object('table', TG_TABLE_NAME, "
                           "'event', TG_OP, "
                           "'new', to_jsonb(NEW), 'old', to_jsonb(OLD))::text); RETURN NULL; END $fn$"));
        const auto upgraded = client();
        QStringList payloads;
        // The company's channel, as the server listens to it for a session
        // (this schema has no boundary, so for any session).
        postgres::PgConnection listener(cluster->uri(database));
        listener.sessionSetup = QStringLiteral("LISTEN sorvik_changes;");
        listener.onNotification = [&](const QString &, const QString &payload) { payloads << payload; };
        QCOMPARE(await(listener.run(QStringLiteral("SELECT sorvik_listen_company($1)"), { company.toUtf8() }))
                     .text(0, 0),
            QStringLiteral("t"));
        const QString elsewhere = insert(*second, "companies", { { "name", "Elsewhere" } });
        insert(*second, "parties", { { "company_id", elsewhere }, { "party_name", "Other Traders" } });
        const QString party = insert(*second, "parties",
            { { "company_id", company }, { "party_name", "Secret Traders" }, { "balance", 4321 } });
        await(second->from("parties").update({ { "balance", 1234 } }).eq("id", party).execute());
        await(second->from("parties").remove().eq("id", party).execute());
        QTRY_COMPARE_WITH_TIMEOUT(payloads.size(), 3, sorvik::test::kWorkDeadlineMs);
        sorvik::test::stayQuietFor(200);
        QCOMPARE(payloads.size(), 3);
        const QStringList events { "INSERT", "UPDATE", "DELETE" };
        for (int i = 0; i < payloads.size(); ++i) {
            const QJsonObject message = QJsonDocument::fromJson(payloads.at(i).toUtf8()).object();
            QStringList fields = message.keys();
            fields.sort();
            QCOMPARE(fields, QStringList({ "at", "company_id", "event", "id", "table" }));
            QCOMPARE(message.value("table").toString(), QString("parties"));
            QCOMPARE(message.value("event").toString(), events.at(i));
            QCOMPARE(message.value("id").toString(), party);
            QCOMPARE(message.value("company_id").toString(), company);
            // The fields above are all there is, each a key or the time, so
            // no balance can ride along; the name is looked for as well (the
            // figures are not: the time's digits may hold them).
            QVERIFY2(!payloads.at(i).contains("Secret"), qPrintable(payloads.at(i)));
        }
    }

    void concurrentSavesOfOneItemBothCount()
    {
        const int rounds = 200;
        const QString item
            = insert(*first, "items", { { "company_id", company }, { "name", "Soap" }, { "stock", 1000 } });
        const QString batch = insert(*first, "batches",
            { { "company_id", company }, { "item_id", item }, { "batch_no", "B1" },
                { "batch_stock", 1000 } });
        for (int round = 0; round < rounds; ++round) {
            auto a = sellOne(*first, company, item, batch, QStringLiteral("A-%1").arg(round));
            auto b = sellOne(*second, company, item, batch, QStringLiteral("B-%1").arg(round));
            QVERIFY(!failureOf(both(std::move(a), std::move(b))));
        }
        QCOMPARE(await(first->from("items").select("stock").eq("id", item).single()).value("stock"),
            QJsonValue(1000 - 2 * rounds));
        QCOMPARE(await(second->from("batches").select("batch_stock").eq("id", batch).single())
                     .value("batch_stock"),
            QJsonValue(1000 - 2 * rounds));
        QCOMPARE(await(first->from("sale_bill_items").select("id").execute()).size(), 2 * rounds);
    }

    void deadlockedSavesRunAgainWhole()
    {
        const QString x
            = insert(*first, "items", { { "company_id", company }, { "name", "X" }, { "stock", 500 } });
        const QString y
            = insert(*first, "items", { { "company_id", company }, { "name", "Y" }, { "stock", 500 } });
        const int rounds = 30;
        int attempts = 0;
        const std::function<QCoro::Task<void>()> forward = [&] { return sellPair(*first, x, y, &attempts); };
        const std::function<QCoro::Task<void>()> backward
            = [&] { return sellPair(*second, y, x, &attempts); };
        for (int round = 0; round < rounds; ++round) {
            const auto failure = failureOf(both(retryOnConflict(forward), retryOnConflict(backward)));
            QVERIFY2(!failure, qPrintable(failure ? failure->toString() : QString()));
        }
        QVERIFY2(attempts > 2 * rounds, "no save ever met a deadlock: the test shows nothing");
        for (const QString &item : { x, y })
            QCOMPARE(await(first->from("items").select("stock").eq("id", item).single()).value("stock"),
                QJsonValue(500 - 2 * rounds));
    }

    void conflictRetriesAreBounded()
    {
        int calls = 0;
        const std::function<QCoro::Task<int>()> alwaysLoses = [&]() -> QCoro::Task<int> {
            ++calls;
            throw BackendError("deadlock detected", "40P01");
            co_return 0;
        };
        const auto failure = failureOf(retryOnConflict(alwaysLoses));
        QVERIFY(failure);
        QCOMPARE(calls, kSaveAttempts);
        QVERIFY(failure->message().contains("nothing was saved"));
        calls = 0;
        const std::function<QCoro::Task<int>()> refused = [&]() -> QCoro::Task<int> {
            ++calls;
            throw BackendError("duplicate key value", "23505");
            co_return 0;
        };
        QCOMPARE(failureOf(retryOnConflict(refused))->code(), QString("23505"));
        QCOMPARE(calls, 1);
    }

    // A counter's save waits for a row another counter holds: it ends by its
    // deadline with the plain message, nothing written, and meanwhile another
    // screen of the same machine gets its list.
    void readsAreAnsweredWhileASaveWaits()
    {
        qputenv("SORVIK_PG_LOCK_TIMEOUT_MS", "1500");
        const auto counter = client();
        qunsetenv("SORVIK_PG_LOCK_TIMEOUT_MS");
        const QString item
            = insert(*first, "items", { { "company_id", company }, { "name", "Rice" }, { "stock", 10 } });
        auto held = await(second->begin());
        await(held->from("items").update({ { "stock", 9 } }).eq("id", item).execute());

        bool saveEnded = false;
        std::optional<BackendError> saveFailure;
        const auto save = [&]() -> QCoro::Task<void> {
            try {
                auto tx = co_await counter->begin();
                const Record change { { "stock", 8 } };
                co_await tx->from("items").update(change).eq("id", item).execute();
                co_await tx->commit();
            } catch (const BackendError &error) {
                saveFailure = error;
            }
            saveEnded = true;
        };
        QElapsedTimer clock;
        clock.start();
        auto saving = save();
        // The save waits for the row now.
        QTRY_COMPARE_WITH_TIMEOUT(
            cluster->sessionsWaitingForALock(database), 1, sorvik::test::kWorkDeadlineMs);
        QVERIFY(!saveEnded);
        const Records list
            = await(counter->from("items").select("name, stock").eq("company_id", company).execute());
        QVERIFY2(!saveEnded, "the read was answered only after the save ended");
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).value("stock"), QJsonValue(10));

        QTRY_VERIFY_WITH_TIMEOUT(saveEnded, sorvik::test::kWorkDeadlineMs);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(saveFailure);
        QCOMPARE(saveFailure->code(), QString("55P03"));
        QVERIFY(saveFailure->message().contains("another counter"));
        await(held->rollback());
        QCOMPARE(await(counter->from("items").select("stock").eq("id", item).single()).value("stock"),
            QJsonValue(10));
        // The connection that waited is free again for the next save.
        auto tx = await(counter->begin());
        await(tx->from("items").update({ { "stock", 7 } }).eq("id", item).execute());
        await(tx->commit());
        QCOMPARE(await(first->from("items").select("stock").eq("id", item).single()).value("stock"),
            QJsonValue(7));
    }

    // A write needing no answer, made while the transaction's earlier reads
    // still wait for the connection, reaches the server behind them: a read
    // made before it does not see it, and its row locks come after theirs,
    // in the one lock order every save keeps (else two counters deadlock).
    void aDeferredWriteKeepsItsPlaceBehindWaitingReads()
    {
        const QString item
            = insert(*first, "items", { { "company_id", company }, { "name", "Rice" }, { "stock", 10 } });
        auto held = await(second->begin());
        await(held->from("items").update({ { "stock", 9 } }).eq("id", item).execute());

        auto tx = await(first->begin());
        auto blocked = tx->from("items").select("id").eq("id", item).execute(); // waits for the held row
        auto before = tx->from("items").select("id").eq("name", "Late").execute();
        auto write = executeDeferred(*tx,
            tx->from("items").insert(
                Record { { "company_id", company }, { "name", "Late" }, { "stock", 1 } }));
        // All three are made and wait now, the first for the row.
        QTRY_COMPARE_WITH_TIMEOUT(
            cluster->sessionsWaitingForALock(database), 1, sorvik::test::kWorkDeadlineMs);
        await(held->commit());
        QCOMPARE(await(std::move(blocked)).size(), 1);
        QCOMPARE(await(std::move(before)).size(), 0);
        await(std::move(write));
        await(tx->commit());
        QCOMPARE(await(first->from("items").select("id").eq("name", "Late").execute()).size(), 1);
    }

    void sessionCutMidSaveLeavesNoHalfBill()
    {
        const QString item = insert(*first, "items", { { "company_id", company }, { "name", "Oil" } });
        auto tx = await(first->begin());
        const QString bill
            = await(tx->from("sale_bills")
                        .insert(Record { { "company_id", company }, { "bill_number", "CUT-1" } })
                        .select("id")
                        .single())
                  .value("id")
                  .toString();
        cluster->execute(
            database, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(first->serverProcessId()));

        const auto line = failureOf(tx->from("sale_bill_items")
                                        .insert(Record { { "bill_id", bill }, { "item_id", item } })
                                        .execute());
        QVERIFY(line);
        QVERIFY2(line->code().startsWith("08"), qPrintable(line->toString()));
        QVERIFY(line->message().contains(cluster->socketDir()));
        QVERIFY(failureOf(tx->commit()));
        tx.reset();

        QVERIFY(
            await(second->from("sale_bills").select("id").eq("bill_number", "CUT-1").execute()).isEmpty());
        // The client connects again by itself for the next call.
        QCOMPARE(await(first->from("items").select("name").eq("id", item).single()).value("name").toString(),
            QString("Oil"));
    }

    void channelSurvivesADroppedConnection()
    {
        QList<ChangeEvent> seen;
        int reconnects = 0;
        auto channel = first->channel("items_live");
        channel->on("items", "company_id", company, [&](const ChangeEvent &event) { seen << event; });
        channel->onReconnect([&] { ++reconnects; });
        channel->subscribe();
        auto quiet = first->channel("not_subscribed");
        int quietReconnects = 0;
        quiet->onReconnect([&] { ++quietReconnects; });
        const int before = first->serverProcessId();
        cluster->execute(database, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(before));
        // Saved by another counter while this one is cut off: never announced,
        // so the listener is told to read again once the link is back.
        QTRY_COMPARE_WITH_TIMEOUT(first->serverProcessId(), 0, sorvik::test::kWorkDeadlineMs);
        const QString missed
            = insert(*second, "items", { { "company_id", company }, { "name", "Meanwhile" } });
        // The client notices while idle and listens again on a new session.
        QTRY_VERIFY_WITH_TIMEOUT(first->serverProcessId() != 0 && first->serverProcessId() != before,
            sorvik::test::kWorkDeadlineMs);
        QTRY_COMPARE_WITH_TIMEOUT(reconnects, 1, sorvik::test::kWorkDeadlineMs);
        QCOMPARE(
            await(first->from("items").select("name").eq("id", missed).single()).value("name").toString(),
            QString("Meanwhile"));
        sorvik::test::stayQuietFor(200); // no second reconnect
        const QString item = insert(*second, "items", { { "company_id", company }, { "name", "After" } });
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, sorvik::test::kWorkDeadlineMs);
        QCOMPARE(seen.at(0).newRow.value("id").toString(), item);
        QCOMPARE(reconnects, 1); // once per reconnect, not per change
        QCOMPARE(quietReconnects, 0);
    }

    void storageKeepsObjectsInTheDatabase()
    {
        StorageClient &storage = first->storage();
        const QByteArray logo("\x89PNG\0\1\2\xff", 8);
        QVERIFY(!failureOf(storage.upload("logos", "shop/logo.png", logo, "image/png", false)));
        QCOMPARE(await(second->storage().download("logos", "shop/logo.png")), logo);
        QCOMPARE(failureOf(storage.upload("logos", "shop/logo.png", logo, "image/png", false))->code(),
            QString("409"));
        QVERIFY(!failureOf(storage.upload("logos", "shop/logo.png", QByteArray("new"), "image/png", true)));
        QCOMPARE(await(storage.download("logos", "shop/logo.png")), QByteArray("new"));
        QCOMPARE(failureOf(storage.download("logos", "none.png"))->code(), QString("404"));
        for (const QString path : { "../x", "/abs", "a//b", "a\\b" })
            QCOMPARE(
                failureOf(storage.upload("logos", path, logo, "image/png", true))->code(), QString("400"));
        const QByteArray tooLarge(postgres::PgStorage::kMaxObjectBytes + 1, 'x');
        QCOMPARE(
            failureOf(storage.upload("logos", "big.bin", tooLarge, "application/octet-stream", true))->code(),
            QString("413"));
        QCOMPARE(storage.publicUrl("logos", "shop/logo.png").toString(),
            QString("sorvik-object:logos/shop/logo.png"));

        // A printed document finds a logo kept in the database by its address.
        QImage red(4, 3, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        QVERIFY(!failureOf(storage.upload("logos", "shop/logo.png", png, "image/png", true)));
        setBackend(second);
        QUrl address = storage.publicUrl("logos", "shop/logo.png");
        address.setQuery("t=1");
        const QImage fetched = await(sorvik::pdf::fetchLogo(address.toString()));
        setBackend(nullptr);
        QCOMPARE(fetched.size(), QSize(4, 3));
    }

    void unreachableServerIsNamedQuickly()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 closedPort = probe.serverPort();
        probe.close();
        QElapsedTimer timer;
        timer.start();
        const auto refused = failureOf(PostgresBackend::connect(
            QStringLiteral("postgresql://someone:s3cret@127.0.0.1:%1/shop?connect_timeout=3")
                .arg(closedPort)));
        QVERIFY(refused);
        QCOMPARE(refused->code(), QString("08001"));
        QVERIFY2(refused->message().contains("127.0.0.1"), qPrintable(refused->message()));
        QVERIFY(!refused->toString().contains("s3cret"));
        QVERIFY(timer.elapsed() < 10000);
    }

    // A database that is not there is told apart from a server that is not
    // reached, and the server's own words stay out of the message.
    void aMissingDatabaseIsNamedAsSuch()
    {
        const auto missing
            = failureOf(PostgresBackend::connect(PostgresCluster::shared()->uri("no_such_shop")));
        QVERIFY(missing);
        QCOMPARE(missing->code(), QString("3D000"));
        QVERIFY2(missing->message().contains("has no such database"), qPrintable(missing->message()));
        QVERIFY2(!missing->message().contains("FATAL"), qPrintable(missing->message()));
    }

    void refusesWhatMayNeverEnter()
    {
        const QString item
            = insert(*first, "items", { { "company_id", company }, { "name", "Tea" }, { "stock", 5 } });
        for (const double bad : { qInf(), -qInf(), qQNaN() }) {
            const Record change { { "stock", bad } };
            QCOMPARE(failureOf(first->from("items").update(change).eq("id", item).execute())->code(),
                QString("22P02"));
        }
        QCOMPARE(
            failureOf(first->from("items").update({ { "stock", 0 } }).execute())->code(), QString("21000"));
        QCOMPARE(failureOf(first->from("items").remove().execute())->code(), QString("21000"));
        QCOMPARE(await(first->from("items").select("stock").eq("id", item).single()).value("stock"),
            QJsonValue(5));
    }

    void addressIsShownWithoutItsPassword()
    {
        postgres::PgConnection connection(
            QStringLiteral("postgresql://clerk:s3cret@db.shop.example:6432/sorvik?sslmode=require"));
        const QString shown = connection.describeServer();
        QVERIFY(!shown.contains("s3cret"));
        QVERIFY(shown.contains("db.shop.example"));
        QVERIFY(shown.contains("6432"));
    }
};

QTEST_GUILESS_MAIN(TestServerBackend)
#include "test_server_backend.moc"
