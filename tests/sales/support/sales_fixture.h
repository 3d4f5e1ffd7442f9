#pragma once

#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "spy_backend.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace sorvik::test {

// A task's value, or the error it threw (QCoro::waitFor never returns from a
// task that throws, so tests wait through these).
template<typename T>
struct Outcome
{
    std::optional<T> value;
    std::optional<backend::BackendError> error;
};

template<typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (const backend::BackendError &error) {
        outcome.error = error;
    }
    co_return outcome;
}

template<typename T>
Outcome<T> await(QCoro::Task<T> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

inline QCoro::Task<std::optional<backend::BackendError>> captureVoid(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const backend::BackendError &error) {
        co_return error;
    }
    co_return std::nullopt;
}

inline std::optional<backend::BackendError> awaitVoid(QCoro::Task<void> task)
{
    return QCoro::waitFor(captureVoid(std::move(task)));
}

// The embedded backend with the program's schema on a temporary folder,
// installed as the process backend behind a spy, and one company chosen in
// owner mode.
class SalesFixture
{
public:
    SalesFixture();
    ~SalesFixture();

    QTemporaryDir dir;
    std::shared_ptr<backend::embedded::EmbeddedBackend> real;
    std::shared_ptr<SpyBackend> spy;
    QString company;

    QString insert(const QString &table, const backend::Record &row);
    backend::Record row(const QString &table, const QString &id);
    backend::Records rows(const QString &table, const QString &column, const QString &value);
    double number(const QString &table, const QString &id, const QString &column);
    void update(const QString &table, const QString &id, const backend::Record &changes);

    QString addCompany(const QString &name);
    QString addCustomer(const QString &name, double balance, const QString &type = QStringLiteral("Customer"));
    QString addItem(const QString &name, double stock);
    QString addBatch(const QString &itemId, const QString &batchNo, double stock, double salePrice = 0);
};

} // namespace sorvik::test
