#pragma once

#include "backend/embedded_auth/session_store.h"
#include "core/preferences.h"

namespace sorvik {

// Keeps the session in the preferences file (owner-only, written atomically),
// as the hosted client keeps it in its local storage.
class PreferencesSessionStore : public backend::SessionStore
{
public:
    explicit PreferencesSessionStore(Preferences &preferences)
        : m_preferences(preferences)
    {
    }

    std::optional<QString> get(const QString &key) const override { return m_preferences.getString(key); }
    void set(const QString &key, const QString &value) override { m_preferences.setString(key, value); }
    void remove(const QString &key) override { m_preferences.remove(key); }

private:
    Preferences &m_preferences;
};

} // namespace sorvik
