#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace sorvik {

// The per-machine key-value store (last company, remembered user, session,
// fund mirrors): one JSON file, every key kept under the "sorvik." prefix so
// that nothing else sharing the file can collide with ours. Each change
// re-reads the file, applies only its own key and rewrites the file atomically
// (QSaveFile) readable by its owner only. A damaged file is logged and read
// as empty; the next write replaces it.
// Used on the UI thread only.
class Preferences
{
public:
    explicit Preferences(QString filePath);

    // The process-wide store. Whoever opens the data folder creates it with
    // the folder's file and sets it before any screen runs; asking for it
    // earlier is a programming error that ends the process.
    static Preferences &instance();
    static void setInstance(std::shared_ptr<Preferences> preferences);
    static bool hasInstance();

    // A key that is absent or holds another kind of value gives nothing.
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setBool(const QString &key, bool value);
    void setDouble(const QString &key, double value);
    void remove(const QString &key);
    // Removes every key that starts with `keyPrefix`; one write.
    void removeWithPrefix(const QString &keyPrefix);

    bool contains(const QString &key) const;
    // Our keys, without the internal prefix.
    QStringList keys() const;
    QString filePath() const;

    // False when the last write could not be saved (it was logged; the
    // values stay in memory for this run).
    bool lastWriteSucceeded() const { return m_lastWriteOk; }

private:
    void load();
    // Our keys as stored on disk now; nullopt when the file cannot be read.
    std::optional<QJsonObject> readFile() const;
    // Re-reads the file, applies the edit and writes when it says it changed.
    void change(const std::function<bool(QJsonObject &)> &edit);
    void set(const QString &key, const QJsonValue &value);
    bool save();

    QString m_filePath;
    QJsonObject m_values; // stored keys, prefix included
    bool m_lastWriteOk = true;
};

} // namespace sorvik
