#pragma once

#include "backend/embedded_auth/session_store.h"

#include <QHash>

namespace sorvik::backend {

// A session store that lives only as long as the process (tests, and runs
// that must not remember anyone).
class MemorySessionStore : public SessionStore
{
public:
    std::optional<QString> get(const QString &key) const override
    {
        const auto it = m_values.constFind(key);
        if (it == m_values.constEnd())
            return std::nullopt;
        return it.value();
    }
    void set(const QString &key, const QString &value) override { m_values.insert(key, value); }
    void remove(const QString &key) override { m_values.remove(key); }

private:
    QHash<QString, QString> m_values;
};

} // namespace sorvik::backend
