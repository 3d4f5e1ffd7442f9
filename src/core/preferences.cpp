/*
 * Holds the settings as a JSON object in memory and brings changes to disk. The getters answer
 * from memory alone, without looking at the file. Edits go through change(), which takes the
 * file's present content as its base, runs the edit and calls save() only if the edit returns
 * true. Keys carry the prefix both in memory and on disk, so lookups must pass through
 * storedKey(). The setters return nothing; a failed write shows only in m_lastWriteOk and the log.
 */
#include "core/preferences.h"

#include "core/debug_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <cmath>

namespace sorvik {

namespace {

const QString kKeyPrefix = QStringLiteral("sorvik.");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString storedKey(const QString &key)
{
    return kKeyPrefix + key;
}

// As a function-local static the pointer is created on first use, whatever the order in which
// globals of other files are set up.
std::shared_ptr<Preferences> &processInstance()
{
    static std::shared_ptr<Preferences> preferences;
    return preferences;
}

} // namespace

Preferences::Preferences(QString filePath)
    : m_filePath(std::move(filePath))
{
    load();
}

Preferences &Preferences::instance()
{
    auto &preferences = processInstance();
    if (!preferences)
        qFatal("Preferences::instance() called before the data folder was opened");
    return *preferences;
}

// Replacing the store gives up this holder's share of the old one; a reference taken from
// instance() earlier stays valid only while someone else still owns that object.
void Preferences::setInstance(std::shared_ptr<Preferences> preferences)
{
    processInstance() = std::move(preferences);
}

bool Preferences::hasInstance()
{
    return processInstance() != nullptr;
}

void Preferences::load()
{
    if (const auto stored = readFile())
        m_values = *stored;
}

// A file that does not exist gives an empty object, while an unreadable or damaged one gives
// nullopt. change() depends on the difference: an empty object replaces the values in memory,
// nullopt keeps them.
std::optional<QJsonObject> Preferences::readFile() const
{
    QFile file(m_filePath);
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("Error reading preferences: "), file.errorString());
        return std::nullopt;
    }
    // Tighten a file left readable by others (e.g. copied in by hand).
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.permissions() & kOthers)
        file.setPermissions(kOwnerOnly);
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // An array is valid JSON and parses without an error, so the object test is needed besides the
    // error test.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        logError(QStringLiteral("Preferences file is damaged, starting empty: "),
            error.error != QJsonParseError::NoError ? error.errorString()
                                                    : QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    QJsonObject ours;
    const QJsonObject all = document.object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it.key().startsWith(kKeyPrefix))
            ours.insert(it.key(), it.value());
    }
    return ours;
}

void Preferences::change(const std::function<bool(QJsonObject &)> &edit)
{
    // Another program instance may have written keys since this one read the
    // file: start from what is on disk, so only the keys edited here change.
    // An unreadable file keeps this run's copy as the base.
    if (const auto stored = readFile())
        m_values = *stored;
    // An edit that returns false leaves both the file and m_lastWriteOk as they were.
    if (edit(m_values))
        save();
}

bool Preferences::save()
{
    const QFileInfo info(m_filePath);
    // QSaveFile does not create missing folders; mkpath() also succeeds when the folder is already
    // there.
    if (!QDir().mkpath(info.absolutePath())) {
        logError(QStringLiteral("Error saving preferences: "),
            QStringLiteral("cannot create folder ") + info.absolutePath());
        return m_lastWriteOk = false;
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        logError(QStringLiteral("Error saving preferences: "), file.errorString());
        return m_lastWriteOk = false;
    }
    // The temporary file becomes the real one, so restrict it before writing.
    file.setPermissions(kOwnerOnly);
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    // commit() also fails when an earlier write() failed, so the write needs no check of its own.
    // The previous file then stays in place.
    if (!file.commit()) {
        logError(QStringLiteral("Error saving preferences: "), file.errorString());
        return m_lastWriteOk = false;
    }
    return m_lastWriteOk = true;
}

void Preferences::set(const QString &key, const QJsonValue &value)
{
    // The edit reports a change even when the value is the same as before, so setting a key always
    // leads to a write.
    change([&](QJsonObject &values) {
        values.insert(storedKey(key), value);
        return true;
    });
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    // An absent key gives an undefined value, which fails the type test too, so one test covers
    // both a missing key and a wrong kind.
    const QJsonValue value = m_values.value(storedKey(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const QJsonValue value = m_values.value(storedKey(key));
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<double> Preferences::getDouble(const QString &key) const
{
    const QJsonValue value = m_values.value(storedKey(key));
    // JSON does not tell whole numbers from fractions, so a stored 5 passes this test and reads as
    // 5.0.
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

void Preferences::setString(const QString &key, const QString &value)
{
    set(key, value);
}
void Preferences::setBool(const QString &key, bool value)
{
    set(key, value);
}

void Preferences::setDouble(const QString &key, double value)
{
    // JSON has no NaN or infinity; such a value would be written as null.
    if (!std::isfinite(value)) {
        logError(
            QStringLiteral("Error saving preferences: "), QStringLiteral("not a finite number for ") + key);
        // save() is not reached on this path, so the flag is set by hand; the value stored earlier
        // remains.
        m_lastWriteOk = false;
        return;
    }
    set(key, value);
}

void Preferences::remove(const QString &key)
{
    change([&](QJsonObject &values) {
        // Returning false for an absent key spares a rewrite of the file.
        if (!values.contains(storedKey(key)))
            return false;
        values.remove(storedKey(key));
        return true;
    });
}

void Preferences::removeWithPrefix(const QString &keyPrefix)
{
    // An empty keyPrefix leaves just the store's own prefix, which matches every key and empties
    // the store.
    const QString stored = storedKey(keyPrefix);
    change([&](QJsonObject &values) {
        bool changed = false;
        for (auto it = values.begin(); it != values.end();) {
            if (it.key().startsWith(stored)) {
                // erase() returns the entry after the removed one, so only the other branch steps
                // forward; stepping here as well would skip a key.
                it = values.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        return changed;
    });
}

bool Preferences::contains(const QString &key) const
{
    return m_values.contains(storedKey(key));
}

QStringList Preferences::keys() const
{
    QStringList result;
    // readFile() lets in only prefixed keys and set() adds the prefix, so cutting off its length
    // gives back the caller's key.
    for (const QString &stored : m_values.keys())
        result << stored.mid(kKeyPrefix.size());
    return result;
}

QString Preferences::filePath() const
{
    return m_filePath;
}

} // namespace sorvik
