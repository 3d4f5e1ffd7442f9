// Document numbers unique within a company and kind, on the backend under
// test (the embedded one, or a throwaway PostgreSQL database): what is
// proposed after numbers typed out of order or beyond 64 bits, two editors
// that proposed the same number, a typed number another document holds
// (refused, nothing written), edits, and the schema step meeting numbers
// already repeated; counters saving, editing and deleting at once (on the
// server each its own process); on the server also a save meeting a row lock
// that another counter holds (bounded by the lock timeout).
#include "backend/schema.h"
#include "backend_fixture.h"
#include "core/documents/document_delete.h"
#include "core/documents/document_numbers.h"
#include "core/documents/document_save.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "core/expenses/expense_writes.h"
#include "core/payments/payment_save.h"
#include "core/preferences.h"
#include "support/backend_drain.h"
#include "support/kept_totals.h"
#include "support/owner_session.h"
#include "support/query_plans.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <vector>

#include <sqlite3.h>

using namespace sorvik;
using namespace sorvik::documents;
using namespace sorvik::test;
using backend::Record;
using backend::Records;

namespace {

const QString kTaken = QStringLiteral("This bill number already exists. Please use a unique bill number.");

NumberSeries invoices(const QString &prefix = QStringLiteral("INV"), qint64 start = 1)
{
    return NumberSeries { QStringLiteral("sale_bills"), QStringLiteral("bill_number"), prefix, start };
}

// The program's schema on the backend under test, installed as the
// process-wide client, with one company, customer and item (and for the
// counters a supplier and a batch of the item).
// Payments and expenses keep this machine's funds copy in the preferences.
void usePreferences()
{
    static QTemporaryDir folder;
    if (!Preferences::hasInstance())
        Preferences::setInstance(std::make_shared<Preferences>(folder.filePath("preferences.json")));
}

struct NumbersEnv
{
    QTemporaryDir dir;
    std::shared_ptr<backend::BackendClient> client;
    QString company;
    QString customer;
    QString item;
    QString supplier;
    QString batch; // the item's batch that debit notes send back from

    explicit NumbersEnv(std::shared_ptr<backend::BackendClient> on = {})
        : client(on ? std::move(on) : openTestBackend(dir.path(), backend::schemaSteps()))
    {
        backend::setBackend(client);
        usePreferences();
        company = insert(
            "companies", Record { { "name", "Sharma Traders" }, { "company_name", "Sharma Traders" } });
        customer = insert("parties",
            Record { { "company_id", company }, { "party_name", "Ravi" }, { "party_type", "Customer" },
                { "balance", 0.0 } });
        item = insert(
            "items", Record { { "company_id", company }, { "name", "Soap" }, { "current_stock", 100.0 } });
    }
    // Joins rows another process made: a counter process on the same database.
    NumbersEnv(std::shared_ptr<backend::BackendClient> on, const QStringList &rows)
        : client(std::move(on))
        , company(rows.value(0))
        , customer(rows.value(1))
        , item(rows.value(2))
        , supplier(rows.value(3))
        , batch(rows.value(4))
    {
        backend::setBackend(client);
        usePreferences();
    }
    ~NumbersEnv() { backend::setBackend(nullptr); }

    QStringList rows() const { return { company, customer, item, supplier, batch }; }

    QString addParty(const QString &name, const char *type)
    {
        return insert("parties",
            Record { { "company_id", company }, { "party_name", name }, { "party_type", type },
                { "balance", 0.0 } });
    }

    // The item's stock as one batch, so it holds the sum of its batches.
    void addPurchaseRoles()
    {
        supplier = addParty(QStringLiteral("Mehta Distributors"), "Supplier");
        batch = insert("batches",
            Record { { "company_id", company }, { "item_id", item }, { "batch_no", "B1" },
                { "batch_stock", 100.0 } });
    }

    QString insert(const char *table, const Record &row)
    {
        return awaitOrFail(
            client->from(QString::fromLatin1(table)).insert(row).select("id").single(), "insert")
            .value("id")
            .toString();
    }

    DocumentDraft draft(const QString &number, std::optional<QString> proposedPrefix = {})
    {
        DocumentDraft d;
        d.companyId = company;
        d.partyId = customer;
        d.number = number;
        if (proposedPrefix)
            d.proposedNumber = ProposedNumber { number, *proposedPrefix };
        d.date = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        DocumentLine line;
        line.itemId = item;
        line.quantity = Decimal::fromInt(1);
        line.unitPrice = Decimal::fromInt(10);
        line.total = lineTotal(line.quantity, line.unitPrice);
        d.lines = { line };
        return d;
    }

    SavedDocument save(const DocumentDraft &d, const DocumentKind &kind = invoiceKind())
    {
        // Saved by the owner at work in the draft's company.
        return awaitOrFail(saveDocument(ownerIn(d.companyId.value_or(company)), kind, d), "save");
    }

    QStringList numbers(const QString &table = QStringLiteral("sale_bills"),
        const QString &column = QStringLiteral("bill_number"))
    {
        QStringList out;
        const Records rows
            = awaitOrFail(client->from(table).select(column).order("created_at").execute(), "read");
        for (const Record &row : rows)
            out << row.value(column).toString();
        return out;
    }

    double stock()
    {
        return awaitOrFail(client->from("items").select("current_stock").eq("id", item).single(), "stock")
            .value("current_stock")
            .toDouble();
    }
    double balance(const QString &party = {})
    {
        return awaitOrFail(
            client->from("parties").select("balance").eq("id", party.isEmpty() ? customer : party).single(),
            "balance")
            .value("balance")
            .toDouble();
    }
    double batchesHeld()
    {
        return awaitOrFail(
            client->from("batches").select("batch_stock.sum()").eq("item_id", item).execute(), "batches")
            .first()
            .value("sum")
            .toDouble();
    }
};

// A document, payment or expense a counter leaves standing.
struct CounterDocument
{
    enum Kind { Invoice, Credit, Payment, Expense, Purchase, Debit };
    Kind kind = Invoice;
    int units = 0;
    Money total;
};

const DocumentKind &counterKind(CounterDocument::Kind kind)
{
    switch (kind) {
    case CounterDocument::Credit:
        return creditNoteKind();
    case CounterDocument::Purchase:
        return purchaseBillKind();
    case CounterDocument::Debit:
        return debitNoteKind();
    default:
        return invoiceKind();
    }
}

QString counterPrefix(CounterDocument::Kind kind)
{
    switch (kind) {
    case CounterDocument::Credit:
        return QStringLiteral("CN");
    case CounterDocument::Purchase:
        return QStringLiteral("PUR");
    case CounterDocument::Debit:
        return QStringLiteral("DN");
    default:
        return QStringLiteral("INV");
    }
}

// One counter's seeded mix on its own client: invoices and credit notes to
// the customer, purchase bills (each line a batch of its own) and debit
// notes (from the shared batch) of the supplier, all on the one item, saved,
// edited and deleted; payments of the customer and expenses recorded,
// edited and deleted; each on the counter's own rows. What stands at the end
// is added to `live`.
QCoro::Task<void> counterRun(NumbersEnv &env, std::shared_ptr<backend::BackendClient> on, quint32 seed,
    int opsEach, std::vector<CounterDocument> *live, qint64 *slowestMs = nullptr)
{
    struct Own
    {
        CounterDocument::Kind kind;
        QString id;
        QString number;
        int units;
        Money total;
    };
    QRandomGenerator rng(seed);
    std::vector<Own> own;
    QElapsedTimer clock;
    for (int op = 0; op < opsEach; ++op) {
        if (slowestMs && op > 0)
            *slowestMs = std::max(*slowestMs, clock.elapsed());
        clock.start();
        backend::setBackend(on); // each step begins on its own counter's connection
        const auto kind = CounterDocument::Kind(rng.bounded(6));
        const int action = int(rng.bounded(3)); // 0 new, 1 edit, 2 delete
        std::vector<Own>::iterator target = own.end();
        for (auto it = own.begin(); it != own.end(); ++it) {
            if (it->kind == kind)
                target = it;
        }
        const int units = 1 + int(rng.bounded(4));
        const Money amount = Money::fromPaise(units * 1234);
        const bool document = kind != CounterDocument::Payment && kind != CounterDocument::Expense;
        const DocumentKind &documentKind = counterKind(kind);
        if (action == 2 && target != own.end()) {
            if (document) {
                Record row { { "id", target->id } };
                co_await deleteDocument(ownerIn(env.company), documentKind, row);
            } else if (kind == CounterDocument::Payment) {
                co_await payments::deletePartyPayment(ownerIn(env.company), target->id);
            } else {
                co_await expenses::deleteExpense(ownerIn(env.company), target->id);
            }
            own.erase(target);
            continue;
        }
        const bool edit = action == 1 && target != own.end();
        if (document) {
            const QString prefix = counterPrefix(kind);
            DocumentDraft draft
                = edit ? env.draft(target->number) : env.draft(prefix + QStringLiteral("-1"), prefix);
            if (edit)
                draft.id = target->id;
            DocumentLine &line = draft.lines.first();
            line.quantity = Decimal::fromInt(units);
            line.total = lineTotal(line.quantity, line.unitPrice);
            if (kind == CounterDocument::Purchase || kind == CounterDocument::Debit)
                draft.partyId = env.supplier;
            if (kind == CounterDocument::Debit)
                line.batchId = env.batch;
            if (kind == CounterDocument::Purchase) {
                ReceivedBatch received;
                received.itemName = QStringLiteral("Soap");
                received.batchNo = QStringLiteral("C%1-%2").arg(seed).arg(op);
                draft.received = { received };
            }
            const SavedDocument saved = co_await saveDocument(ownerIn(env.company), documentKind, draft);
            if (edit) {
                target->units = units;
                target->total = saved.totals.grandTotal;
            } else {
                own.push_back(Own { kind, saved.id, saved.number, units, saved.totals.grandTotal });
            }
        } else if (kind == CounterDocument::Payment) {
            payments::PaymentDraft draft;
            draft.companyId = env.company;
            draft.partyId = env.customer;
            draft.amount = amount;
            draft.paymentDate = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
            if (edit)
                draft.receiptNumber = target->number; // kept as stored
            const std::optional<QString> id = edit ? std::optional(target->id) : std::nullopt;
            const payments::SavedPayment saved
                = co_await payments::savePayment(ownerIn(env.company), draft, QStringLiteral("Ravi"), id);
            if (edit)
                target->total = amount;
            else
                own.push_back(Own { kind, saved.payment.id, saved.receiptNumber, 0, amount });
        } else {
            expenses::Expense expense;
            expense.id = edit ? target->id : QString();
            expense.companyId = env.company;
            expense.category = QStringLiteral("Tea");
            expense.amount = amount;
            expense.expenseDate = QStringLiteral("2026-12-14T11:00:00.000");
            expense.paymentMode = QStringLiteral("Cash");
            const expenses::Expense saved = co_await expenses::saveExpense(ownerIn(env.company), expense);
            if (edit)
                target->total = amount;
            else
                own.push_back(Own { kind, saved.id, {}, 0, amount });
        }
    }
    if (slowestMs && opsEach > 0)
        *slowestMs = std::max(*slowestMs, clock.elapsed());
    for (const Own &doc : own)
        live->push_back(CounterDocument { doc.kind, doc.units, doc.total });
}

// How a counter's row moves the customer's balance, the supplier's and the
// item's stock.
Money balanceMove(const CounterDocument &doc)
{
    switch (doc.kind) {
    case CounterDocument::Invoice:
        return doc.total;
    case CounterDocument::Credit:
    case CounterDocument::Payment: // money in from the customer
        return -doc.total;
    default:
        return Money();
    }
}

Money supplierMove(const CounterDocument &doc)
{
    return doc.kind == CounterDocument::Purchase ? -doc.total
        : doc.kind == CounterDocument::Debit     ? doc.total
                                                 : Money();
}

int stockMove(const CounterDocument &doc)
{
    switch (doc.kind) {
    case CounterDocument::Invoice:
    case CounterDocument::Debit:
        return -doc.units;
    case CounterDocument::Credit:
    case CounterDocument::Purchase:
        return doc.units;
    default:
        return 0;
    }
}

// The counters as processes of this test program (counterProcess), all at
// once on the server database `uri`; returns the documents they left.
std::vector<CounterDocument> runCounterProcesses(
    NumbersEnv &env, const QString &uri, int counters, int opsEach, bool ownCustomers = false)
{
    QTemporaryDir outputs;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int c = 0; c < counters; ++c) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SORVIK_COUNTER_URI", uri);
        environment.insert("SORVIK_COUNTER_ROWS", env.rows().join(','));
        environment.insert("SORVIK_COUNTER_SEED", QString::number(29 + c));
        environment.insert("SORVIK_COUNTER_OPS", QString::number(opsEach));
        environment.insert("SORVIK_COUNTER_OUT", outputs.filePath(QString::number(c)));
        if (ownCustomers)
            environment.insert("SORVIK_COUNTER_OWN_CUSTOMER", "1");
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(
            QCoreApplication::applicationFilePath(), { "test_document_numbers", "counterProcess" });
        running.push_back(std::move(process));
    }
    std::vector<CounterDocument> live;
    for (int c = 0; c < counters; ++c) {
        QProcess &process = *running[size_t(c)];
        if (!process.waitForFinished(240'000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            qWarning("counter %d: %s", c, process.readAllStandardOutput().right(2000).constData());
            return {};
        }
        QFile file(outputs.filePath(QString::number(c)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QJsonValue doc : QJsonDocument::fromJson(file.readAll()).array())
            live.push_back(CounterDocument { CounterDocument::Kind(doc["kind"].toInt()), doc["units"].toInt(),
                Money::fromPaise(doc["paise"].toString().toLongLong()) });
    }
    return live;
}

// The deadlocks logged in `log`, each with the lines the server wrote
// about it (who waited for whom, in which statement).
QStringList deadlocksIn(const QByteArray &log)
{
    QStringList found;
    const QList<QByteArray> lines = log.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains("deadlock detected"))
            continue;
        QByteArray report = lines.at(i);
        for (qsizetype j = i + 1; j < lines.size() && j <= i + 12 && !lines.at(j).contains(" LOG: ")
             && !lines.at(j).contains("deadlock detected");
             ++j)
            report += '\n' + lines.at(j);
        found << QString::fromUtf8(report);
    }
    return found;
}

} // namespace

class TestDocumentNumbers : public QObject
{
    Q_OBJECT

private slots:
    // Numbers saved by hand in this order, then the proposal.
    void proposalFollowsTheHighestNumber_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("none yet") << QStringList {} << "INV"
                                  << "INV-1";
        QTest::newRow("typed out of order") << QStringList { "INV-20", "INV-8", "INV-7" } << "INV"
                                            << "INV-21";
        QTest::newRow("no 64-bit successor") << QStringList { "INV-1", "INV-9223372036854775807" } << "INV"
                                             << "INV-2";
        QTest::newRow("only the 64-bit number") << QStringList { "INV-9223372036854775807" } << "INV"
                                                << "INV-1";
        QTest::newRow("the next one held in another form")
            << QStringList { "INV-1", "2024/9", "INV-2x", "INV-2" } << "INV"
            << "INV-3";
        QTest::newRow("other prefix only: after the newest") << QStringList { "OLD-9" } << "SHOP"
                                                             << "SHOP-10";
        QTest::newRow("prefix taken literally") << QStringList { "A_B-4", "AXB-9" } << "A_B"
                                                << "A_B-5";
    }
    void proposalFollowsTheHighestNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, prefix);
        QFETCH(QString, proposed);
        NumbersEnv env;
        for (const QString &number : stored)
            env.save(env.draft(number));
        QCOMPARE(awaitOrFail(proposeNumber(invoices(prefix), env.company), "propose"), proposed);
    }

    // Both editors opened before either saved, so both showed INV-1: the
    // second save moves on and says which number it took.
    void twoEditorsWithOneProposal()
    {
        for (const DocumentKind *kind : { &invoiceKind(), &creditNoteKind() }) {
            NumbersEnv env;
            const QString prefix = kind == &invoiceKind() ? QStringLiteral("INV") : QStringLiteral("CR");
            NumberSeries series { kind->headerTable, kind->numberColumn, prefix, 1 };
            const QString first = awaitOrFail(proposeNumber(series, env.company), "propose");
            const QString second = awaitOrFail(proposeNumber(series, env.company), "propose");
            QCOMPARE(first, prefix + "-1");
            QCOMPARE(second, first);

            QCOMPARE(env.save(env.draft(first, prefix), *kind).number, prefix + "-1");
            QCOMPARE(env.save(env.draft(second, prefix), *kind).number, prefix + "-2");
            QCOMPARE(env.numbers(kind->headerTable, kind->numberColumn),
                (QStringList { prefix + "-1", prefix + "-2" }));
        }
    }

    // Typed, the same number is refused with the message and nothing is
    // written: no header, no stock, no balance.
    void aTypedNumberHeldIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("proposedSomethingElse");
        QTest::newRow("typed over a proposal") << "INV-8" << true;
        QTest::newRow("numbering off") << "INV-8" << false;
        QTest::newRow("spaces around it") << " INV-8 " << false;
    }
    void aTypedNumberHeldIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, proposedSomethingElse);
        NumbersEnv env;
        env.save(env.draft("INV-20"));
        env.save(env.draft("INV-8"));
        const double stock = env.stock();
        const double balance = env.balance();

        DocumentDraft d = env.draft(typed);
        if (proposedSomethingElse)
            d.proposedNumber = ProposedNumber { "INV-21", "INV" };
        const std::optional<backend::BackendError> failure
            = failureOf(saveDocument(ownerIn(env.company), invoiceKind(), d));
        QVERIFY(failure);
        QCOMPARE(failure->message(), kTaken);
        QCOMPARE(env.numbers(), (QStringList { "INV-20", "INV-8" }));
        QCOMPARE(env.stock(), stock);
        QCOMPARE(env.balance(), balance);
    }

    void numbersAreUniquePerCompanyAndKind()
    {
        NumbersEnv env;
        env.save(env.draft("DOC-1"));
        // A credit note and another company's invoice may carry it.
        env.save(env.draft("DOC-1"), creditNoteKind());
        DocumentDraft other = env.draft("DOC-1");
        other.companyId
            = env.insert("companies", Record { { "name", "Other" }, { "company_name", "Other" } });
        other.partyId = env.insert("parties",
            Record { { "company_id", *other.companyId }, { "party_name", "Asha" },
                { "party_type", "Customer" }, { "balance", 0.0 } });
        other.lines.first().itemId = env.insert("items",
            Record { { "company_id", *other.companyId }, { "name", "Oil" }, { "current_stock", 5.0 } });
        env.save(other);
        QCOMPARE(env.numbers().size(), 2);
    }

    void editsKeepTheirNumberAndMayNotTakeAnother()
    {
        NumbersEnv env;
        const QString first = env.save(env.draft("INV-1")).id;
        const QString second = env.save(env.draft("INV-2")).id;

        DocumentDraft same = env.draft("INV-2");
        same.id = second;
        QCOMPARE(env.save(same).number, QString("INV-2"));

        DocumentDraft renamed = env.draft("INV-9");
        renamed.id = second;
        QCOMPARE(env.save(renamed).number, QString("INV-9"));

        DocumentDraft clash = env.draft("INV-1");
        clash.id = second;
        const std::optional<backend::BackendError> failure
            = failureOf(saveDocument(ownerIn(env.company), invoiceKind(), clash));
        QVERIFY(failure);
        QCOMPARE(failure->message(), kTaken);
        QCOMPARE(env.numbers(), (QStringList { "INV-1", "INV-9" }));
        Q_UNUSED(first);
    }

    // The unique index itself, behind any save: a second row with a number
    // held is refused by the database.
    void theDatabaseRefusesARepeat()
    {
        NumbersEnv env;
        env.save(env.draft("INV-1"));
        const std::optional<backend::BackendError> failure
            = failureOf(env.client->from("sale_bills")
                            .insert(Record { { "company_id", env.company }, { "bill_number", "INV-1" } })
                            .execute());
        QVERIFY(failure);
        QCOMPARE(failure->code(), QString("23505"));
        // Bills without a number are not numbers held.
        for (int i = 0; i < 2; ++i)
            awaitOrFail(env.client->from("sale_bills")
                            .insert(Record { { "company_id", env.company }, { "bill_number", "" } })
                            .execute(),
                "empty number");
    }

    // A number only a marked repeat holds (its older holder deleted, or the
    // repeat's number edited since) still counts as taken, for every kind
    // of number: typed, it is refused; proposed, the claim moves past it.
    // The unique index still refuses a repeat of a number held.
    void aNumberOnlyAMarkedRepeatHoldsIsTaken_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("bySupplier");
        QTest::newRow("invoice") << "sale_bills"
                                 << "bill_number" << false;
        QTest::newRow("credit note") << "sales_returns"
                                     << "return_number" << false;
        QTest::newRow("purchase bill") << "purchase_bills"
                                       << "bill_number" << true;
        QTest::newRow("debit note") << "purchase_returns"
                                    << "return_number" << false;
        QTest::newRow("receipt") << "party_payments"
                                 << "receipt_number" << false;
    }
    void aNumberOnlyAMarkedRepeatHoldsIsTaken()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, bySupplier);
        NumbersEnv env;
        const QString supplier = env.addParty(QStringLiteral("Mehta Distributors"), "Supplier");
        const auto row = [&](const QString &number, bool marked) {
            Record values { { "company_id", env.company }, { column, number },
                { "duplicate_number", marked } };
            if (bySupplier) {
                values.insert("party_id", supplier);
                values.insert("bill_date", "2026-12-14");
            }
            return failureOf(env.client->from(table).insert(values).execute());
        };
        QVERIFY(!row("N-5", true));
        NumberSeries series { table, column, "N", 1, bySupplier ? QStringLiteral("party_id") : QString() };
        // What the claim gave, or why it refused, inside its own transaction.
        const auto claim = [&](const QString &number, bool proposed) {
            auto tx = await(env.client->begin());
            NumberRequest request;
            request.companyId = env.company;
            request.number = number;
            request.scopeValue = supplier;
            if (proposed)
                request.proposed = ProposedNumber { number, "N" };
            return outcomeOf(claimNumber(*tx, series, request));
        };
        const auto typed = claim("N-5", false);
        QVERIFY(typed.error);
        QCOMPARE(typed.error->message(), kTaken);
        const auto proposed = claim("N-5", true);
        QVERIFY2(!proposed.error, qPrintable(proposed.error ? proposed.error->message() : QString()));
        QCOMPARE(proposed.value, std::optional<QString>("N-6"));

        QVERIFY(!row("N-7", false));
        const std::optional<backend::BackendError> repeat = row("N-7", false);
        QVERIFY(repeat);
        QCOMPARE(repeat->code(), QString("23505"));
        // Named after the index, as the server names it.
        QCOMPARE(repeat->message(),
            QStringLiteral("duplicate key value violates unique constraint \"uq_%1_%2\"").arg(table, column));
    }

    // Every look-up by number (a typed number's holders, the free ones
    // among a run of proposals, the supplier's own) reads the unique
    // index, whatever the history's size, never the table.
    void numberLookUpsReadTheUniqueIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("scope");
        QTest::newRow("invoice") << "sale_bills"
                                 << "bill_number"
                                 << "";
        QTest::newRow("credit note") << "sales_returns"
                                     << "return_number"
                                     << "";
        QTest::newRow("purchase bill") << "purchase_bills"
                                       << "bill_number"
                                       << "";
        QTest::newRow("purchase bill of a supplier") << "purchase_bills"
                                                     << "bill_number"
                                                     << "party_id";
        QTest::newRow("debit note") << "purchase_returns"
                                    << "return_number"
                                    << "";
        QTest::newRow("receipt") << "party_payments"
                                 << "receipt_number"
                                 << "";
    }
    void numberLookUpsReadTheUniqueIndex()
    {
        if (onServer())
            QSKIP("the plans read here are the embedded database's");
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, scope);
        NumbersEnv env;
        const QString company = QStringLiteral("\"company_id\" = ? AND ");
        const QString scoped = scope.isEmpty() ? QString() : QStringLiteral(" AND \"%1\" = ?").arg(scope);
        const QStringList lookUps {
            QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2\"%3\" = ?%4")
                .arg(table, company, column, scoped),
            QStringLiteral("SELECT \"%3\", count(*) FROM \"%1\" WHERE %2\"%3\" IN (SELECT value FROM "
                           "json_each(?)) GROUP BY \"%3\"")
                .arg(table, company, column),
        };
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(QDir(env.dir.path()).filePath("sorvik.db")).constData(),
                     &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        const QString index = QStringLiteral("INDEX uq_%1_%2 ").arg(table, column);
        for (const QString &lookUp : lookUps) {
            sqlite3_stmt *plan = nullptr;
            QCOMPARE(sqlite3_prepare_v2(
                         db, ("EXPLAIN QUERY PLAN " + lookUp).toUtf8().constData(), -1, &plan, nullptr),
                SQLITE_OK);
            QStringList steps;
            while (sqlite3_step(plan) == SQLITE_ROW)
                steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
            sqlite3_finalize(plan);
            const QString read = steps.filter(QStringLiteral(" %1").arg(table)).join(QLatin1Char(';'));
            QVERIFY2(read.startsWith(QStringLiteral("SEARCH ")) && read.contains(index),
                qPrintable(lookUp + QStringLiteral(": ") + steps.join(QStringLiteral("; "))));
        }
        sqlite3_close_v2(db);
    }

    // A series counted the first time (no counter yet) is read through
    // indexes whatever the history: whether the prefix is held at all in the
    // number index, then the company's newest numbers by date, never every
    // number with the prefix sorted by date; the same for a prefix nobody
    // holds, and for credit notes.
    void aFirstCountReadsThroughIndexes()
    {
        if (onServer())
            QSKIP("the plans read here are the embedded database's");
        NumbersEnv env;
        for (int n = 1; n <= 30; ++n) {
            env.save(env.draft(QStringLiteral("INV-%1").arg(n)));
            env.save(env.draft(QStringLiteral("CR-%1").arg(n)), creditNoteKind());
        }
        env.save(env.draft(QStringLiteral("OLD-77")));
        auto embedded = std::dynamic_pointer_cast<backend::embedded::EmbeddedBackend>(env.client);
        QVERIFY(embedded);
        QMutex lock;
        QStringList reads;
        embedded->traceStatements([&](const QString &sql) {
            if (!sql.startsWith(QLatin1String("SELECT"))
                || sql.contains(QLatin1String("document_number_counters")))
                return;
            QMutexLocker locked(&lock);
            reads << sql;
        });
        NumberSeries notes = invoices(QStringLiteral("CR"));
        notes.table = QStringLiteral("sales_returns");
        notes.numberColumn = QStringLiteral("return_number");
        QCOMPARE(awaitOrFail(proposeNumber(invoices(), env.company), "propose"), QString("INV-31"));
        QCOMPARE(awaitOrFail(proposeNumber(invoices(QStringLiteral("NEW")), env.company), "propose"),
            QString("NEW-78"));
        QCOMPARE(awaitOrFail(proposeNumber(notes, env.company), "propose"), QString("CR-31"));
        sorvik::test::finishBackendWork(*embedded);
        embedded->traceStatements({});

        QVERIFY2(reads.size() >= 5, qPrintable(reads.join(QLatin1Char('\n'))));
        for (const QString &sql : std::as_const(reads)) {
            const QStringList plan = sorvik::test::queryPlan(env.dir.path(), sql);
            const QString shown = sql + QLatin1Char('\n') + plan.join(QLatin1Char('\n'));
            QVERIFY2(!shown.contains(QLatin1String("TEMP B-TREE FOR ORDER BY")), qPrintable(shown));
            for (const QString &step : std::as_const(plan))
                QVERIFY2(
                    !step.startsWith(QLatin1String("SCAN ")) || step.contains(QLatin1String("VIRTUAL TABLE")),
                    qPrintable(shown));
        }
    }

    // Two counters on one server save the same proposal at the same moment:
    // the one that loses at the unique index runs again with the next number.
    void twoCountersAtOnce()
    {
        if (!onServer())
            QSKIP("two connections need the server");
        QString why;
        PostgresCluster *cluster = PostgresCluster::shared(&why);
        const QString database = emptiedServerDatabase(backend::schemaSteps());
        const auto first = await(backend::postgres::PostgresBackend::connect(cluster->uri(database)));
        const auto second = await(backend::postgres::PostgresBackend::connect(cluster->uri(database)));
        NumbersEnv env(first);
        for (const DocumentKind *kind : { &invoiceKind(), &creditNoteKind() }) {
            std::vector<QCoro::Task<SavedDocument>> saves;
            for (int counter = 0; counter < 4; ++counter) {
                // Each save begins on the connection installed when it starts.
                backend::setBackend(counter % 2 ? std::shared_ptr<backend::BackendClient>(second)
                                                : std::shared_ptr<backend::BackendClient>(first));
                saves.push_back(
                    saveDocument(ownerIn(env.company), *kind, env.draft("N-1", QStringLiteral("N"))));
            }
            backend::setBackend(first);
            QStringList taken;
            for (QCoro::Task<SavedDocument> &save : saves)
                taken << awaitOrFail(std::move(save), "save").number;
            taken.sort();
            QCOMPARE(taken, (QStringList { "N-1", "N-2", "N-3", "N-4" }));
            QCOMPARE(env.numbers(kind->headerTable, kind->numberColumn).size(), 4);
        }
        QCOMPARE(env.stock(), 100.0 - 4 + 4);
        QCOMPARE(env.balance(), 0.0);
    }

    // A new ten-line document on the server: every write of the save goes in
    // one flight with the next read or the commit, and the reads that need
    // nothing from one another go in one flight, counted at the client. A
    // purchase bill's items are read once, its new batches (and an item's
    // "OPENING" batch) written in one statement.
    void aTenLineDocumentTakesFewRoundTrips_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<quint64>("mostTrips");
        QTest::addColumn<quint64>("mostStatements");
        QTest::newRow("invoice") << false << quint64(6) << quint64(20);
        QTest::newRow("purchase bill") << true << quint64(6) << quint64(20);
    }
    void aTenLineDocumentTakesFewRoundTrips()
    {
        QFETCH(bool, purchase);
        QFETCH(quint64, mostTrips);
        QFETCH(quint64, mostStatements);
        if (!onServer())
            QSKIP("round trips belong to the server");
        const QString database = emptiedServerDatabase(backend::schemaSteps());
        const auto server
            = await(backend::postgres::PostgresBackend::connect(PostgresCluster::shared()->uri(database)));
        NumbersEnv env(server);
        if (purchase)
            env.addPurchaseRoles(); // the first item holds its 100 in a batch
        const DocumentKind &kind = purchase ? purchaseBillKind() : invoiceKind();
        // A purchase bill carries its supplier's number as typed.
        DocumentDraft draft = purchase ? env.draft("PUR-1") : env.draft("INV-1", QStringLiteral("INV"));
        if (purchase)
            draft.partyId = env.supplier;
        const DocumentLine first = draft.lines.first();
        draft.lines.clear();
        for (int i = 0; i < 10; ++i) {
            DocumentLine line = first;
            // The others hold 50 outside batches, which their first batch
            // makes "OPENING" on a purchase.
            line.itemId = i == 0
                ? env.item
                : env.insert("items",
                    Record { { "company_id", env.company }, { "name", QStringLiteral("Item %1").arg(i) },
                        { "current_stock", 50.0 } });
            line.quantity = Decimal::fromInt(i + 1);
            line.total = lineTotal(line.quantity, line.unitPrice);
            draft.lines << line;
            if (purchase) {
                ReceivedBatch received;
                received.itemName = QStringLiteral("Item %1").arg(i);
                received.batchNo = QStringLiteral("P%1").arg(i);
                received.hsn = QStringLiteral("3004");
                draft.received << received;
            }
        }
        const quint64 before = server->roundTrips();
        const quint64 statementsBefore = server->statementsSent();
        const SavedDocument saved = env.save(draft, kind);
        const quint64 trips = server->roundTrips() - before;
        const quint64 statements = server->statementsSent() - statementsBefore;
        qInfo("a ten-line %s save: %llu round trips, %llu statements", QTest::currentDataTag(),
            static_cast<unsigned long long>(trips), static_cast<unsigned long long>(statements));
        QVERIFY2(trips <= mostTrips, qPrintable(QStringLiteral("%1 round trips").arg(trips)));
        // The ten items' stock goes in one statement.
        QVERIFY2(statements <= mostStatements, qPrintable(QStringLiteral("%1 statements").arg(statements)));
        QCOMPARE(saved.number, QString(purchase ? "PUR-1" : "INV-1"));
        QCOMPARE(awaitOrFail(
                     env.client->from(kind.lineTable).select("id").eq(kind.parentColumn, saved.id).execute(),
                     "lines")
                     .size(),
            qsizetype(10));
        QCOMPARE(env.stock(), purchase ? 101.0 : 99.0);
        if (purchase) {
            QCOMPARE(env.batchesHeld(), 101.0);
            const Records openings = awaitOrFail(
                env.client->from("batches").select("batch_stock").eq("batch_no", "OPENING").execute(),
                "openings");
            QCOMPARE(openings.size(), qsizetype(9));
        }
        QCOMPARE(env.balance(purchase ? env.supplier : QString()), purchase ? -550.0 : 550.0);
    }

    // Counters at once on one item, one customer and one supplier (on the
    // server once more, each with its own customer and supplier), each a
    // seeded mix of invoices, credit notes, purchase bills, debit notes,
    // payments and expenses saved, edited and deleted: nothing fails, no
    // number repeats, no deadlock, and stock (the item's and its batches'),
    // balances, expenses, fund entries and every kept total match what is
    // left. On the server each counter is its own process with its
    // own connection, as counters of a shop are; the embedded file belongs to
    // one program, so there the counters share it.
    void countersWithMixedOperations()
    {
        // Small here; scripts/run-counters.sh runs it at full size.
        const int counterCount = qEnvironmentVariableIntValue("SORVIK_COUNTERS") > 0
            ? qEnvironmentVariableIntValue("SORVIK_COUNTERS")
            : 2;
        const int opsEach = qEnvironmentVariableIntValue("SORVIK_COUNTER_OPS") > 0
            ? qEnvironmentVariableIntValue("SORVIK_COUNTER_OPS")
            : 12;
        // On the server: once all on one customer, once each on its own.
        for (const bool ownCustomers : onServer() ? QList<bool> { false, true } : QList<bool> { false }) {
            std::vector<CounterDocument> live;
            QElapsedTimer clock;
            clock.start();
            std::unique_ptr<NumbersEnv> env;
            qint64 logBefore = 0;
            if (onServer()) {
                logBefore = PostgresCluster::shared()->log().size();
                const QString uri
                    = PostgresCluster::shared()->uri(emptiedServerDatabase(backend::schemaSteps()));
                env = std::make_unique<NumbersEnv>(await(backend::postgres::PostgresBackend::connect(uri)));
                env->addPurchaseRoles();
                live = runCounterProcesses(*env, uri, counterCount, opsEach, ownCustomers);
                QVERIFY(!live.empty());
            } else {
                env = std::make_unique<NumbersEnv>();
                env->addPurchaseRoles();
                std::vector<QCoro::Task<void>> running;
                for (quint32 c = 0; c < quint32(counterCount); ++c)
                    running.push_back(counterRun(*env, env->client, 29 + c, opsEach, &live));
                for (QCoro::Task<void> &task : running)
                    awaitOrFail(std::move(task), "counter");
                backend::setBackend(env->client);
            }

            double stock = 100.0;
            Money balance;
            Money owed;
            Money spent;
            for (const CounterDocument &doc : live) {
                stock += stockMove(doc);
                balance = balance + balanceMove(doc);
                owed = owed + supplierMove(doc);
                if (doc.kind == CounterDocument::Expense)
                    spent = spent + doc.total;
            }
            const auto standing = [&live](CounterDocument::Kind kind) {
                return qsizetype(std::count_if(
                    live.begin(), live.end(), [kind](const CounterDocument &d) { return d.kind == kind; }));
            };
            for (const auto kind : { CounterDocument::Invoice, CounterDocument::Credit,
                     CounterDocument::Purchase, CounterDocument::Debit }) {
                const DocumentKind &of = counterKind(kind);
                QStringList numbers; // within the number's scope: a supplier's bills are its own
                const QString scope
                    = of.numberScopeColumn.isEmpty() ? QString() : of.numberScopeColumn + ", ";
                for (const Record &row :
                    awaitOrFail(env->client->from(of.headerTable).select(scope + of.numberColumn).execute(),
                        "numbers"))
                    numbers << row.value(of.numberScopeColumn).toString() + '/'
                            + row.value(of.numberColumn).toString();
                QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
                QCOMPARE(numbers.size(), standing(kind));
            }
            const QStringList receipts = env->numbers("party_payments", "receipt_number");
            QCOMPARE(QSet<QString>(receipts.begin(), receipts.end()).size(), receipts.size());
            QCOMPARE(receipts.size(), standing(CounterDocument::Payment));
            QCOMPARE(env->stock(), stock);
            QCOMPARE(env->batchesHeld(), stock);
            const QString totals
                = kept_totals::everyTotalOutOfStep(*env->client, QStringLiteral("the counters"));
            QVERIFY2(totals.isEmpty(), qPrintable(totals));
            // Every payment (cash) and expense stands with its one fund entry.
            const Record expenseSum = awaitOrFail(
                env->client->from("expenses").select("amount.sum(), count()").execute(), "expenses")
                                          .first();
            QCOMPARE(Money::fromStored(expenseSum.value("sum").toDouble()), spent);
            QCOMPARE(qsizetype(expenseSum.value("count").toInteger()), standing(CounterDocument::Expense));
            QCOMPARE(qsizetype(awaitOrFail(env->client->from("company_fund_entries").count(), "entries")),
                standing(CounterDocument::Expense) + standing(CounterDocument::Payment));
            // Each counter checked its own customer's balance itself.
            if (!ownCustomers) {
                QCOMPARE(Money::fromStored(env->balance()), balance);
                QCOMPARE(Money::fromStored(env->balance(env->supplier)), owed);
            }
            if (onServer()) {
                const QStringList deadlocks = deadlocksIn(PostgresCluster::shared()->log(logBefore));
                QVERIFY2(deadlocks.isEmpty(),
                    qPrintable(QStringLiteral("%1 deadlocks, the first:\n").arg(deadlocks.size())
                        + deadlocks.mid(0, 3).join(u'\n')));
            }
            qInfo("%d counters x %d operations%s: %d documents stand, %lld ms", counterCount, opsEach,
                ownCustomers ? " (each its own customer)" : "", int(live.size()), qint64(clock.elapsed()));
        }
    }

    // One counter of the test above, run as its own process: it joins the
    // database and rows named in its environment, runs its mix and writes
    // the documents it leaves standing to a file. Skipped when run alone.
    void counterProcess()
    {
        const QString uri = qEnvironmentVariable("SORVIK_COUNTER_URI");
        if (uri.isEmpty())
            QSKIP("run by countersWithMixedOperations");
        const QStringList ids = qEnvironmentVariable("SORVIK_COUNTER_ROWS").split(QLatin1Char(','));
        QCOMPARE(ids.size(), 5);
        NumbersEnv env(await(backend::postgres::PostgresBackend::connect(uri)), ids);
        if (qEnvironmentVariableIsSet("SORVIK_COUNTER_OWN_CUSTOMER")) {
            env.customer = env.addParty(QStringLiteral("Counter customer"), "Customer");
            env.supplier = env.addParty(QStringLiteral("Counter supplier"), "Supplier");
        }
        std::vector<CounterDocument> live;
        qint64 slowest = 0;
        awaitOrFail(counterRun(env, env.client, quint32(qEnvironmentVariableIntValue("SORVIK_COUNTER_SEED")),
                        qEnvironmentVariableIntValue("SORVIK_COUNTER_OPS"), &live, &slowest),
            "counter");
        fprintf(stderr, "counter %s: slowest operation %lld ms\n",
            qPrintable(qEnvironmentVariable("SORVIK_COUNTER_SEED")), static_cast<long long>(slowest));
        if (qEnvironmentVariableIsSet("SORVIK_COUNTER_OWN_CUSTOMER")) {
            Money balance;
            Money owed;
            for (const CounterDocument &doc : live) {
                balance = balance + balanceMove(doc);
                owed = owed + supplierMove(doc);
            }
            QCOMPARE(Money::fromStored(env.balance()), balance);
            QCOMPARE(Money::fromStored(env.balance(env.supplier)), owed);
        }
        QJsonArray out;
        for (const CounterDocument &doc : live)
            out.append(QJsonObject { { "kind", int(doc.kind) }, { "units", doc.units },
                { "paise", QString::number(doc.total.paise()) } });
        QFile file(qEnvironmentVariable("SORVIK_COUNTER_OUT"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(out).toJson());
    }

    // A counter froze mid-save holding the customer's row: this save ends
    // within the lock timeout with a plain message and writes nothing, and
    // the frozen counter's transaction is unharmed.
    void aLockHeldElsewhereEndsTheSaveInTime()
    {
        if (!onServer())
            QSKIP("row locks between connections need the server");
        PostgresCluster *cluster = PostgresCluster::shared();
        const QString database = emptiedServerDatabase(backend::schemaSteps());
        qputenv("SORVIK_PG_LOCK_TIMEOUT_MS", "300");
        const auto saving = await(backend::postgres::PostgresBackend::connect(cluster->uri(database)));
        qunsetenv("SORVIK_PG_LOCK_TIMEOUT_MS");
        const auto frozen = await(backend::postgres::PostgresBackend::connect(cluster->uri(database)));
        NumbersEnv env(saving);

        auto held = await(frozen->begin());
        awaitOrFail(held->from("parties").select("id, balance").eq("id", env.customer).execute(), "lock");
        QElapsedTimer clock;
        clock.start();
        const std::optional<backend::BackendError> failure
            = failureOf(saveDocument(ownerIn(env.company), invoiceKind(), env.draft("INV-1")));
        QVERIFY(failure);
        QCOMPARE(failure->code(), QString("55P03"));
        QVERIFY(failure->message().contains("another counter"));
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!failureOf(held->commit()));
        QVERIFY(env.numbers().isEmpty());
        QCOMPARE(env.stock(), 100.0);
    }

    // The proposal is the series' kept last number plus one, not a read of
    // the history: a number typed over a proposal moves it on, and the row
    // alone decides what comes next.
    void theProposalFollowsTheSeriesCounter()
    {
        NumbersEnv env;
        for (int i = 0; i < 3; ++i) {
            const QString proposal = awaitOrFail(proposeNumber(invoices(), env.company), "propose");
            env.save(env.draft(proposal, QStringLiteral("INV")));
        }
        const auto counter = [&] {
            return awaitOrFail(env.client->from("document_number_counters")
                                   .select("id, last_number")
                                   .eq("company_id", env.company)
                                   .eq("series", "sale_bills")
                                   .eq("prefix", "INV")
                                   .single(),
                "counter");
        };
        QCOMPARE(counter().value("last_number").toInteger(), 3);

        DocumentDraft typed = env.draft("INV-100");
        typed.proposedNumber = ProposedNumber { "INV-4", "INV" };
        env.save(typed);
        QCOMPARE(counter().value("last_number").toInteger(), 100);
        QCOMPARE(awaitOrFail(proposeNumber(invoices(), env.company), "propose"), QString("INV-101"));

        const Record moved { { "last_number", 41 } };
        awaitOrFail(env.client->from("document_number_counters")
                        .update(moved)
                        .eq("id", counter().value("id").toString())
                        .execute(),
            "move");
        QCOMPARE(awaitOrFail(proposeNumber(invoices(), env.company), "propose"), QString("INV-42"));
        QCOMPARE(env.save(env.draft("INV-42", QStringLiteral("INV"))).number, QString("INV-42"));
        QCOMPARE(counter().value("last_number").toInteger(), 42);
    }

    // A number typed in another form than "<prefix>-<n>", or typed while
    // numbering is off, moves its series as a proposal reads it (the digits
    // right after the prefix), so the next proposal never walks back over it.
    void everyNumberStoredMovesItsSeries_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("numberingOn");
        QTest::addColumn<qint64>("next");
        const std::pair<CounterDocument::Kind, const char *> kinds[]
            = { { CounterDocument::Invoice, "invoice" }, { CounterDocument::Credit, "credit note" },
                  { CounterDocument::Purchase, "purchase bill" }, { CounterDocument::Debit, "debit note" } };
        for (const auto &[kind, name] : kinds) {
            QTest::addRow("%s, leading zero", name) << int(kind) << "-011" << true << qint64(12);
            QTest::addRow("%s, letters after", name) << int(kind) << "-203A" << true << qint64(204);
            QTest::addRow("%s, zero and letters", name) << int(kind) << "-0206x" << true << qint64(207);
            QTest::addRow("%s, numbering off", name) << int(kind) << "-222" << false << qint64(223);
        }
    }
    void everyNumberStoredMovesItsSeries()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(bool, numberingOn);
        QFETCH(qint64, next);
        NumbersEnv env;
        env.addPurchaseRoles();
        const auto documentKind = CounterDocument::Kind(kind);
        const DocumentKind &of = counterKind(documentKind);
        const QString prefix = counterPrefix(documentKind);
        NumberSeries series { of.headerTable, of.numberColumn, prefix, 1 };
        series.scopeColumn = of.numberScopeColumn;
        const auto draftOf = [&](const QString &number, std::optional<QString> proposed) {
            DocumentDraft draft = env.draft(number);
            if (proposed)
                draft.proposedNumber = ProposedNumber { *proposed, prefix };
            if (documentKind == CounterDocument::Purchase || documentKind == CounterDocument::Debit)
                draft.partyId = env.supplier;
            if (documentKind == CounterDocument::Debit)
                draft.lines.first().batchId = env.batch;
            if (documentKind == CounterDocument::Purchase) {
                ReceivedBatch received;
                received.itemName = QStringLiteral("Soap");
                received.batchNo = QStringLiteral("B-") + number;
                draft.received = { received };
            }
            return draft;
        };
        const auto proposal = [&] { return awaitOrFail(proposeNumber(series, env.company), "propose"); };

        const QString first = proposal();
        QCOMPARE(env.save(draftOf(first, first), of).number, prefix + QStringLiteral("-1"));
        const QString shown = proposal();
        const QString number = prefix + typed;
        QCOMPARE(
            env.save(draftOf(number, numberingOn ? std::optional(shown) : std::nullopt), of).number, number);
        QCOMPARE(proposal(), prefix + QLatin1Char('-') + QString::number(next));
    }

    // A purchase bill carries the supplier's number: two suppliers may both
    // use "101", one supplier only once; proposals count only our prefix.
    void purchaseBillNumbersAreTheSuppliers()
    {
        NumbersEnv env;
        const auto supplier = [&](const char *name) {
            return env.insert("parties",
                Record { { "company_id", env.company }, { "party_name", name }, { "party_type", "Supplier" },
                    { "balance", 0.0 } });
        };
        const QString first = supplier("Mehta Distributors");
        const QString second = supplier("Shree Agencies");
        const auto bill = [&](const QString &party, const QString &number) {
            return failureOf(env.client->from("purchase_bills")
                                 .insert(Record { { "company_id", env.company }, { "party_id", party },
                                     { "bill_number", number }, { "bill_date", "2026-12-14" } })
                                 .execute());
        };
        QVERIFY(!bill(first, "101"));
        QVERIFY(!bill(second, "101"));
        const std::optional<backend::BackendError> again = bill(first, "101");
        QVERIFY(again);
        QCOMPARE(again->code(), QString("23505"));

        NumberSeries series { "purchase_bills", "bill_number", "PUR", 1, "party_id" };
        const auto claim
            = [&](const QString &party, const QString &number) -> std::optional<backend::BackendError> {
            auto tx = await(env.client->begin());
            NumberRequest request;
            request.companyId = env.company;
            request.number = number;
            request.scopeValue = party;
            return failureOf(claimNumber(*tx, series, request));
        };
        QVERIFY(!claim(supplier("Third Supplier"), "101"));
        const std::optional<backend::BackendError> taken = claim(second, "101");
        QVERIFY(taken);
        QCOMPARE(taken->message(), kTaken);

        // Each prefix is counted from the bills the first time it is asked for.
        struct Case
        {
            QStringList stored; // oldest first
            const char *prefix;
            const char *proposed;
        };
        for (const Case &c :
            { Case { { "MD/2026/0457" }, "PUR", "PUR-1" }, Case { { "BUY-7", "SPA-1150" }, "BUY", "BUY-8" },
                Case { { "SPA-1151" }, "OWN", "OWN-1" } }) {
            for (const QString &number : c.stored)
                QVERIFY(!bill(first, number));
            NumberSeries own = series;
            own.prefix = QString::fromLatin1(c.prefix);
            QCOMPARE(
                awaitOrFail(proposeNumber(own, env.company), "propose"), QString::fromLatin1(c.proposed));
        }
    }

    // The server froze (SIGSTOP) under a save: the save ends within its one
    // reply deadline with a plain message; a COMMIT left unanswered says the
    // save may or may not have been kept; after SIGCONT the program carries
    // on.
    void aFrozenServerEndsTheSaveInTime()
    {
        if (!onServer())
            QSKIP("a frozen server needs the server");
        const QString database = emptiedServerDatabase(backend::schemaSteps());
        qputenv("SORVIK_PG_REPLY_TIMEOUT_MS", "1500");
        const auto server
            = await(backend::postgres::PostgresBackend::connect(PostgresCluster::shared()->uri(database)));
        qunsetenv("SORVIK_PG_REPLY_TIMEOUT_MS");
        NumbersEnv env(server);
        struct Frozen
        {
            int pid;
            explicit Frozen(int pid)
                : pid(pid)
            {
                ::kill(pid, SIGSTOP);
            }
            ~Frozen() { ::kill(pid, SIGCONT); }
        };

        QElapsedTimer clock;
        {
            Frozen frozen(server->serverProcessId());
            clock.start();
            const std::optional<backend::BackendError> failure
                = failureOf(saveDocument(ownerIn(env.company), invoiceKind(), env.draft("INV-1", "INV")));
            QVERIFY(failure);
            QVERIFY2(
                failure->message().contains("did not answer within 2 s"), qPrintable(failure->message()));
            QVERIFY2(clock.elapsed() < 1500 + 1000, qPrintable(QString::number(clock.elapsed())));
        }
        QCOMPARE(env.save(env.draft("INV-1", "INV")).number, QString("INV-1"));

        auto tx = await(server->begin());
        awaitOrFail(tx->from("parties")
                        .update(Record { { "balance", 5.0 } })
                        .eq("id", env.customer)
                        .select("id")
                        .execute(),
            "write");
        {
            Frozen frozen(server->serverProcessId());
            clock.restart();
            const std::optional<backend::BackendError> failure = failureOf(tx->commit());
            QVERIFY(failure);
            QCOMPARE(failure->code(), QString("08007"));
            QVERIFY2(failure->message().contains("may or may not have been saved"),
                qPrintable(failure->message()));
            QVERIFY2(clock.elapsed() < 1500 + 1000, qPrintable(QString::number(clock.elapsed())));
        }
        tx.reset();
        QCOMPARE(env.save(env.draft("INV-2", "INV")).number, QString("INV-2"));
        QCOMPARE(env.numbers(), (QStringList { "INV-1", "INV-2" }));
    }

    // The whole server froze while a save's COMMIT was on its way: the save
    // gives up on the COMMIT, cannot look the document up on a new session
    // either, and says it may or may not have been kept, all within the one
    // deadline of the save, not one deadline per answer and another for
    // the look-up.
    void aFrozenServerHoldsTheWholeSaveToOneDeadline()
    {
        if (!onServer())
            QSKIP("a frozen server needs the server");
        PostgresCluster *cluster = PostgresCluster::shared();
        const QString database = emptiedServerDatabase(backend::schemaSteps());
        constexpr int deadlineMs = 3000;
        qputenv("SORVIK_PG_REPLY_TIMEOUT_MS", QByteArray::number(deadlineMs));
        const auto server = await(backend::postgres::PostgresBackend::connect(cluster->uri(database)));
        qunsetenv("SORVIK_PG_REPLY_TIMEOUT_MS");
        NumbersEnv env(server);
        // The COMMIT takes a while on the server, so the test can freeze it there.
        cluster->execute(database,
            QStringLiteral("CREATE OR REPLACE FUNCTION slow_commit() RETURNS trigger LANGUAGE plpgsql AS "
                           "$fn$ BEGIN PERFORM pg_sleep(2); RETURN NULL; END $fn$; "
                           "CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT ON sale_bills "
                           "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION slow_commit()"));
        const QString sleeping = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 "
                                                "AND wait_event = 'PgSleep'")
                                     .arg(server->serverProcessId());
        bool frozen = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!frozen && cluster->firstValue(database, sleeping) == QLatin1String("1")) {
                cluster->freeze();
                frozen = true;
            }
        });
        watch.start(20);
        QElapsedTimer clock;
        clock.start();
        const std::optional<backend::BackendError> failure
            = failureOf(saveDocument(ownerIn(env.company), invoiceKind(), env.draft("FROZEN-1")));
        const qint64 waited = clock.elapsed();
        watch.stop();
        cluster->thaw();
        QVERIFY(frozen);
        QVERIFY(failure);
        QCOMPARE(failure->code(), QString("08007"));
        QVERIFY2(
            failure->message().contains("may or may not have been saved"), qPrintable(failure->message()));
        QVERIFY2(
            waited >= deadlineMs - 200 && waited < deadlineMs + 1000, qPrintable(QString::number(waited)));
        cluster->execute(database, QStringLiteral("DROP TRIGGER slow_commit ON sale_bills"));
        QCOMPARE(env.save(env.draft("AFTER-1")).number, QString("AFTER-1"));
    }

    // A COMMIT that outlives the client's reply deadline (the server is busy
    // at commit, not gone): once it is answered again the new document is
    // looked up, and the save says whether it was kept.
    void aCommitLeftUnansweredIsLookedUpAgain()
    {
        if (!onServer())
            QSKIP("an unanswered commit needs the server");
        PostgresCluster *cluster = PostgresCluster::shared();
        const QString database = cluster->createDatabase();
        // The save has 6 s in all: the client gives up on the commit after
        // 4 s (leaving a third for the look-up) and the server ends it at
        // 5 s, so the look-up that follows waits about 1 s of the 2 s left
        // for that end: a busy machine has a second either side.
        qputenv("SORVIK_PG_REPLY_TIMEOUT_MS", "6000");
        const auto server = await(backend::postgres::PostgresBackend::connect(cluster->uri(database)));
        qunsetenv("SORVIK_PG_REPLY_TIMEOUT_MS");
        NumbersEnv env(server);
        const struct
        {
            const char *fate; // what the server does at commit, after the client gave up
            bool kept;
        } cases[] = { { "PERFORM pg_sleep(5)", true },
            { "PERFORM pg_sleep(5); RAISE EXCEPTION 'refused late'", false } };
        int number = 0;
        for (const auto &c : cases) {
            cluster->execute(database,
                QStringLiteral("CREATE OR REPLACE FUNCTION late_commit() RETURNS trigger "
                               "LANGUAGE plpgsql AS $fn$ BEGIN %1; RETURN NULL; END $fn$")
                    .arg(QString::fromLatin1(c.fate)));
            cluster->execute(database,
                QStringLiteral("DROP TRIGGER IF EXISTS late_commit ON sale_bills; "
                               "CREATE CONSTRAINT TRIGGER late_commit AFTER INSERT ON sale_bills "
                               "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION late_commit()"));
            const QString typed = QStringLiteral("LATE-%1").arg(++number);
            const auto outcome
                = outcomeOf(saveDocument(ownerIn(env.company), invoiceKind(), env.draft(typed)));
            QVERIFY2(bool(outcome.error) == !c.kept,
                outcome.error ? qPrintable(outcome.error->message()) : "kept");
            if (outcome.error)
                QVERIFY2(
                    outcome.error->message().contains("was not kept"), qPrintable(outcome.error->message()));
            else
                QCOMPARE(outcome.value->number, typed);
            QCOMPARE(env.numbers().contains(typed), c.kept);
        }
        cluster->execute(database, QStringLiteral("DROP TRIGGER late_commit ON sale_bills"));
        QCOMPARE(env.save(env.draft("INV-1")).number, QString("INV-1"));

        // An edit too: the document is read again, and the save says
        // whether the edit was kept; stock and balance follow what is stored.
        DocumentDraft edit = env.draft("EDIT-1");
        edit.id = env.save(edit).id;
        const double stockBefore = env.stock();
        int quantity = 1;
        for (const auto &c : cases) {
            cluster->execute(database,
                QStringLiteral("CREATE OR REPLACE FUNCTION late_commit() RETURNS trigger "
                               "LANGUAGE plpgsql AS $fn$ BEGIN %1; RETURN NULL; END $fn$")
                    .arg(QString::fromLatin1(c.fate)));
            cluster->execute(database,
                // On the new lines: the old ones' delete checks what is deferred before it.
                QStringLiteral("DROP TRIGGER IF EXISTS late_commit ON sale_bill_items; "
                               "CREATE CONSTRAINT TRIGGER late_commit AFTER INSERT ON sale_bill_items "
                               "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION late_commit()"));
            const int stored = quantity;
            const int wanted = quantity + 1;
            edit.lines[0].quantity = Decimal::fromInt(wanted);
            edit.lines[0].total = lineTotal(edit.lines[0].quantity, edit.lines[0].unitPrice);
            edit.notes = QStringLiteral("edit %1").arg(wanted);
            const auto outcome = outcomeOf(saveDocument(ownerIn(env.company), invoiceKind(), edit));
            QVERIFY2(bool(outcome.error) == !c.kept,
                outcome.error ? qPrintable(outcome.error->message()) : "kept");
            if (outcome.error)
                QVERIFY2(
                    outcome.error->message().contains("was not kept"), qPrintable(outcome.error->message()));
            if (c.kept)
                quantity = wanted;
            const Record header = awaitOrFail(
                server->from("sale_bills").select("total_amount, notes").eq("id", *edit.id).single(), "read");
            QCOMPARE(header.value("total_amount").toDouble(), 10.0 * quantity);
            QCOMPARE(env.stock(), stockBefore + 1 - quantity);
            if (!c.kept)
                QCOMPARE(header.value("notes").toString(), QStringLiteral("edit %1").arg(stored));
        }
        cluster->execute(database, QStringLiteral("DROP TRIGGER late_commit ON sale_bill_items"));
    }

    // Machines starting together on a new database all start: the schema
    // and the storage table are made under one lock.
    void clientsStartingTogetherOnANewDatabase()
    {
        if (!onServer())
            QSKIP("several machines need the server");
        PostgresCluster *cluster = PostgresCluster::shared();
        const QString uri = cluster->uri(cluster->createDatabase());
        std::vector<QCoro::Task<std::shared_ptr<backend::postgres::PostgresBackend>>> starting;
        for (int i = 0; i < 6; ++i)
            starting.push_back(backend::postgres::PostgresBackend::connect(uri));
        for (auto &start : starting) {
            const auto started = outcomeOf(std::move(start));
            QVERIFY2(!started.error, qPrintable(started.error ? started.error->message() : QString()));
        }
    }

    // Numbers repeated before the step stay readable; the oldest keeps its
    // number inside the index, the others are marked and left outside.
    void theStepKeepsRepeatsAlreadyStored()
    {
        QList<backend::SchemaStep> before = backend::schemaSteps();
        while (!before.isEmpty() && before.last().version >= 7)
            before.removeLast();
        QTemporaryDir dir;
        QString company;
        QString database;
        {
            std::shared_ptr<backend::BackendClient> old;
            if (onServer()) {
                PostgresCluster *cluster = PostgresCluster::shared();
                database = cluster->createDatabase();
                old = await(backend::postgres::PostgresBackend::connect(cluster->uri(database), before));
            } else {
                old = std::make_shared<backend::embedded::EmbeddedBackend>(dir.path(), before);
            }
            auto insert = [&](const char *table, const Record &row) {
                return awaitOrFail(
                    old->from(QString::fromLatin1(table)).insert(row).select("id").single(), "insert")
                    .value("id")
                    .toString();
            };
            company = insert("companies", Record { { "name", "Old shop" }, { "company_name", "Old shop" } });
            insert("sale_bills",
                Record { { "company_id", company }, { "bill_number", "INV-2" },
                    { "created_at", "2026-01-01T10:00:00.000Z" } });
            insert("sale_bills",
                Record { { "company_id", company }, { "bill_number", "INV-2" },
                    { "created_at", "2026-01-02T10:00:00.000Z" } });
            insert("sale_bills",
                Record { { "company_id", company }, { "bill_number", "INV-2" },
                    { "created_at", "2026-01-02T10:00:00.000Z" } });
            insert("sale_bills", Record { { "company_id", company }, { "bill_number", "INV-3" } });
            insert("sales_returns", Record { { "company_id", company }, { "return_number", "CR-1" } });
            insert("sales_returns", Record { { "company_id", company }, { "return_number", "CR-1" } });
            insert("purchase_returns", Record { { "company_id", company }, { "return_number", "DR-1" } });
            insert("purchase_returns", Record { { "company_id", company }, { "return_number", "DR-1" } });
        }
        std::shared_ptr<backend::BackendClient> now;
        if (onServer())
            now = await(
                backend::postgres::PostgresBackend::connect(PostgresCluster::shared()->uri(database)));
        else
            now = std::make_shared<backend::embedded::EmbeddedBackend>(dir.path(), backend::schemaSteps());

        const Records bills = awaitOrFail(now->from("sale_bills")
                                              .select("bill_number, duplicate_number, created_at")
                                              .eq("company_id", company)
                                              .order("created_at")
                                              .execute(),
            "read");
        QCOMPARE(bills.size(), 4);
        QCOMPARE(bills[0].value("bill_number").toString(), QString("INV-2"));
        QCOMPARE(bills[0].value("duplicate_number").toBool(), false);
        QCOMPARE(bills[1].value("duplicate_number").toBool(), true);
        QCOMPARE(bills[2].value("duplicate_number").toBool(), true);
        QCOMPARE(awaitOrFail(
                     now->from("sales_returns").select("id").eq("duplicate_number", true).execute(), "read")
                     .size(),
            1);
        QCOMPARE(
            awaitOrFail(
                now->from("purchase_returns").select("id").eq("duplicate_number", true).execute(), "read")
                .size(),
            1);
        // From now on the number is held.
        const std::optional<backend::BackendError> failure
            = failureOf(now->from("sale_bills")
                            .insert(Record { { "company_id", company }, { "bill_number", "INV-3" } })
                            .execute());
        QVERIFY(failure);
        QCOMPARE(failure->code(), QString("23505"));
        const std::optional<backend::BackendError> debitFailure
            = failureOf(now->from("purchase_returns")
                            .insert(Record { { "company_id", company }, { "return_number", "DR-1" } })
                            .execute());
        QVERIFY(debitFailure);
        QCOMPARE(debitFailure->code(), QString("23505"));
    }
};

QTEST_GUILESS_MAIN(TestDocumentNumbers)
#include "test_document_numbers.moc"
