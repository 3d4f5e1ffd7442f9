#pragma once

#include <exception>
#include <optional>

#include <QCoro/QCoroTask>

namespace sorvik::documents {

// A read sent earlier in a transaction's flight, awaited with its failure
// kept: every read of a flight is awaited before a failure ends the save,
// so none outlives the transaction it was sent on.
template <typename T> struct Awaited
{
    std::optional<T> value;
    std::exception_ptr error;

    void rethrow() const
    {
        if (error)
            std::rethrow_exception(error);
    }
    T take()
    {
        rethrow();
        return std::move(*value);
    }
};

template <typename T> QCoro::Task<Awaited<T>> awaitKeepingFailure(QCoro::Task<T> task)
{
    Awaited<T> out;
    try {
        out.value.emplace(co_await std::move(task));
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

} // namespace sorvik::documents
