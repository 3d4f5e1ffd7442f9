#pragma once

#include <QString>

#include <optional>

namespace sorvik::backend {

// Where the auth client keeps the signed-in session between runs: one text
// value (JSON) under one key. The program wires it to the preferences store.
class SessionStore
{
public:
    virtual ~SessionStore() = default;
    virtual std::optional<QString> get(const QString &key) const = 0;
    virtual void set(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
};

} // namespace sorvik::backend
