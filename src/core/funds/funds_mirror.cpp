/*
 * Keeps a company's opening balances and fund entries in a local journal of JSON lines. Each
 * change is appended as an operation, and a read rebuilds the state by replaying the operations in
 * file order. A whole rewrite puts down one openings line and then the entries from oldest to
 * newest, because a replayed add goes to the front. The paged rebuild uses the same line format
 * but gathers its pages in a scratch file and copies them out in reverse. File errors are logged
 * or returned as false, not thrown, so a failed copy does not undo the caller's own save.
 */
#include "core/funds/funds_mirror.h"

#include "core/debug_log.h"
#include "core/preferences.h"
#include "core/records/record_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <unistd.h>

namespace sorvik {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// These words are stored in the journals on disk. If one is renamed, applyLine() no longer knows
// the older lines and passes over them without a message.
const QString kOp = QStringLiteral("op");
const QString kOpenings = QStringLiteral("openings");
const QString kAdd = QStringLiteral("add");
const QString kRemove = QStringLiteral("remove");
const QString kRemoveSource = QStringLiteral("remove_source");
const QString kEntry = QStringLiteral("entry");
const QString kCash = QStringLiteral("cash");
const QString kBank = QStringLiteral("bank");

// Amounts keep the number form of the older lines: JSON numbers.
QJsonObject openingsLine(Money openingBank, Money openingCash)
{
    return { { kOp, kOpenings }, { kCash, openingCash.toStored() }, { kBank, openingBank.toStored() } };
}

QJsonObject addLine(const FundEntry &entry)
{
    return { { kOp, kAdd }, { kEntry, entry.toRecord() } };
}

// An id that matches nothing leaves the list as it is; the values are not tried as a second
// chance. Of two identical entries without ids, one call drops one and the other stays.
void removeOne(QList<FundEntry> &entries, const FundEntry &entry)
{
    if (!entry.id.isEmpty()) {
        entries.removeIf([&](const FundEntry &kept) { return kept.id == entry.id; });
        return;
    }
    const qsizetype index = entries.indexOf(entry);
    if (index >= 0)
        entries.removeAt(index);
}

// One journal line onto the copy. Throws RecordValueError for an amount
// that is no number, before anything changed.
void applyLine(FundsSnapshot &snapshot, const QJsonObject &line)
{
    const QString op = line.value(kOp).toString();
    if (op == kOpenings) {
        // Cash waits in a local until the bank amount has been read too. Stored at once, it would
        // stand beside the old bank figure if reading the bank amount threw.
        const Money cash = records::moneyField(line, kCash);
        snapshot.openingBank = records::moneyField(line, kBank);
        snapshot.openingCash = cash;
    } else if (op == kAdd) {
        // Lines run from oldest to newest, so adds of A, B and C leave the list as C, B, A.
        snapshot.entries.prepend(FundEntry::fromRecord(line.value(kEntry).toObject()));
    } else if (op == kRemove) {
        removeOne(snapshot.entries, FundEntry::fromRecord(line.value(kEntry).toObject()));
    } else if (op == kRemoveSource) {
        const QString sourceId = line.value(fund_keys::kSourceId).toString();
        const QString sourceType = line.value(fund_keys::kSourceType).toString();
        snapshot.entries.removeIf(
            [&](const FundEntry &entry) { return isFromSource(entry, sourceId, sourceType); });
    }
}

// Replays the journal's lines onto an empty copy.
FundsSnapshot replay(const QString &path, const QString &companyId)
{
    FundsSnapshot snapshot;
    QFile file(path);
    if (!file.exists())
        return snapshot;
    // A missing file is the normal state of a new company and gives an empty copy silently; a file
    // that exists but cannot be opened gives the same empty copy, with a log entry.
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("Error reading the funds copy: "), file.errorString());
        return snapshot;
    }
    // One flag for the whole file, so a journal with many bad lines logs one message per replay.
    bool damaged = false;
    while (!file.atEnd()) {
        const QByteArray text = file.readLine().trimmed();
        // Blank lines are expected, since append() starts each write with a newline. They do not
        // count as damage.
        if (text.isEmpty())
            continue;
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            damaged = true;
            continue;
        }
        try {
            applyLine(snapshot, document.object());
        } catch (const records::RecordValueError &) {
            damaged = true; // an amount that is no number: the line counts for nothing
        }
    }
    if (damaged)
        logError(QStringLiteral("Fund entries mirror is damaged, skipping unreadable lines: "), companyId);
    return snapshot;
}

} // namespace

QString FundsMirror::openingCashKey(const QString &companyId)
{
    return QStringLiteral("fund_opening_cash_") + companyId;
}

QString FundsMirror::openingBankKey(const QString &companyId)
{
    return QStringLiteral("fund_opening_bank_") + companyId;
}

QString FundsMirror::entriesKey(const QString &companyId)
{
    return QStringLiteral("fund_entries_") + companyId;
}

FundsMirror::FundsMirror(Preferences &preferences, QString companyId)
    : m_companyId(std::move(companyId))
{
    // The company id names the file: keep only characters a file name may hold.
    QString safeName;
    // Letters and digits of other scripts pass isLetterOrNumber(), hence the extra limit to ASCII.
    // An id such as "ab/1 é" becomes "ab_1__"; no slash or dot gets through, so the file stays
    // directly inside the funds folder.
    for (const QChar c : std::as_const(m_companyId))
        safeName
            += (c.isLetterOrNumber() || c == QLatin1Char('-')) && c.unicode() < 128 ? c : QLatin1Char('_');
    m_filePath = QFileInfo(preferences.filePath())
                     .absoluteDir()
                     .filePath(QStringLiteral("funds/") + safeName + QStringLiteral(".jsonl"));
    importOlderCopy(preferences);
}

// Merges the older copy into the journal piece by piece: a key that is present replaces that part,
// and an absent key leaves the journal's value. The keys are removed after the rewrite, so later
// constructions stop at the first check.
void FundsMirror::importOlderCopy(Preferences &preferences)
{
    const QString cashKey = openingCashKey(m_companyId);
    const QString bankKey = openingBankKey(m_companyId);
    const QString entriesKeyName = entriesKey(m_companyId);
    if (!preferences.contains(cashKey) && !preferences.contains(bankKey)
        && !preferences.contains(entriesKeyName))
        return;
    // Starting from the journal keeps what the older keys do not cover. With the cash key alone
    // present, the bank opening and the entries come from here.
    FundsSnapshot snapshot = replay(m_filePath, m_companyId);
    if (preferences.contains(cashKey))
        snapshot.openingCash = Money::fromStored(preferences.getDouble(cashKey).value_or(0));
    if (preferences.contains(bankKey))
        snapshot.openingBank = Money::fromStored(preferences.getDouble(bankKey).value_or(0));
    if (preferences.contains(entriesKeyName)) {
        const QString text = preferences.getString(entriesKeyName).value_or(QString());
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        // An empty text just means no entries and is not logged. Text that fails to parse gives an
        // empty array below, so the entries end up empty.
        if (!text.isEmpty() && error.error != QJsonParseError::NoError)
            logError(
                QStringLiteral("Fund entries mirror is damaged, reading it as empty: "), error.errorString());
        QList<FundEntry> entries;
        bool damagedEntry = false;
        for (const QJsonValue &value : document.array()) {
            if (!value.isObject())
                continue;
            try {
                entries.append(FundEntry::fromRecord(value.toObject()));
            } catch (const records::RecordValueError &) {
                damagedEntry = true;
            }
        }
        if (damagedEntry)
            logError(
                QStringLiteral("Fund entries mirror is damaged, skipping unreadable entries: "), m_companyId);
        snapshot.entries = entries;
    }
    rewrite(snapshot);
    preferences.remove(cashKey);
    preferences.remove(bankKey);
    preferences.remove(entriesKeyName);
}

// Replay order is the order in which entries were added, which need not be the order of their
// dates, so the list is sorted here. readEntries() skips the sort and returns the last added
// first.
FundsSnapshot FundsMirror::read() const
{
    FundsSnapshot snapshot = replay(m_filePath, m_companyId);
    sortNewestFirst(snapshot.entries);
    return snapshot;
}

QList<FundEntry> FundsMirror::readEntries() const
{
    return replay(m_filePath, m_companyId).entries;
}

// Writes all given lines in one go, so a removal and its replacement travel together. Any failure
// is logged and the caller carries on.
void FundsMirror::append(const QList<QJsonObject> &lines)
{
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        logError(QStringLiteral("Error saving the funds copy: "),
            QStringLiteral("cannot create folder ") + info.absolutePath());
        return;
    }
    // The execute bit on a folder is what lets its owner reach the files inside it.
    QFile::setPermissions(
        info.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile file(m_filePath);
    // Has to be asked before open(), which creates the file; afterwards it would always seem to
    // exist.
    const bool created = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        logError(QStringLiteral("Error saving the funds copy: "), file.errorString());
        return;
    }
    if (created)
        file.setPermissions(kOwnerOnly);
    // A line cut short by an earlier crash must not swallow these.
    QByteArray text("\n");
    for (const QJsonObject &line : lines)
        text += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // flush() hands Qt's buffer to the system and fsync() asks the system to put it on disk.
    // Without the second step, a power cut could lose lines already reported as written.
    if (file.write(text) != text.size() || !file.flush() || ::fsync(file.handle()) != 0)
        logError(QStringLiteral("Error saving the funds copy: "), file.errorString());
}

// Replaces the journal by the shortest one that replays to this snapshot, so removed entries and
// superseded openings leave the file. QSaveFile writes to a temporary file and swaps it in at
// commit(), so a failure keeps the previous journal.
void FundsMirror::rewrite(const FundsSnapshot &snapshot)
{
    const QFileInfo info(m_filePath);
    QDir().mkpath(info.absolutePath());
    QFile::setPermissions(
        info.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        logError(QStringLiteral("Error saving the funds copy: "), file.errorString());
        return;
    }
    file.setPermissions(kOwnerOnly);
    QByteArray text = QJsonDocument(openingsLine(snapshot.openingBank, snapshot.openingCash))
                          .toJson(QJsonDocument::Compact)
        + '\n';
    // Replayed lines put each entry first: write the oldest first.
    for (auto it = snapshot.entries.crbegin(); it != snapshot.entries.crend(); ++it)
        text += QJsonDocument(addLine(*it)).toJson(QJsonDocument::Compact) + '\n';
    file.write(text);
    // commit() also fails when an earlier write failed, so this one check covers the write above.
    if (!file.commit())
        logError(QStringLiteral("Error saving the funds copy: "), file.errorString());
}

namespace {

// What the copy is like now: an append or a rewrite changes one of these.
QPair<qint64, QDateTime> journalStamp(const QString &path)
{
    // A missing file gets size -1, which sets it apart from an existing empty one of size 0.
    const QFileInfo info(path);
    if (!info.exists())
        return { -1, QDateTime() };
    return { info.size(), info.lastModified() };
}

} // namespace

FundsCopyRebuild::FundsCopyRebuild(const FundsMirror &mirror, Money openingBank, Money openingCash)
    : m_filePath(mirror.filePath())
    , m_openingsLine(
          QJsonDocument(openingsLine(openingBank, openingCash)).toJson(QJsonDocument::Compact) + '\n')
{
    // Remembered for commit(), which compares it with the journal's stamp at that moment.
    const QPair<qint64, QDateTime> stamp = journalStamp(m_filePath);
    m_sizeBefore = stamp.first;
    m_modifiedBefore = stamp.second;
    const QFileInfo info(m_filePath);
    QDir().mkpath(info.absolutePath());
    // QTemporaryFile fills in the X characters with a unique name and deletes the scratch file
    // when this object goes.
    m_pages.setFileTemplate(info.absolutePath() + QStringLiteral("/rebuild-XXXXXX"));
    // A constructor has no result to return, so a failed open is kept in the flag, and both
    // methods then return false.
    m_failed = !m_pages.open();
}

bool FundsCopyRebuild::addNewestFirst(const QList<FundEntry> &page)
{
    if (m_failed)
        return false;
    // Within the copy the oldest comes first: replayed lines put each entry first.
    QByteArray text;
    for (auto it = page.crbegin(); it != page.crend(); ++it)
        text += QJsonDocument(addLine(*it)).toJson(QJsonDocument::Compact) + '\n';
    const qint64 offset = m_pages.size();
    if (!m_pages.seek(offset) || m_pages.write(text) != text.size()) {
        m_failed = true;
        return false;
    }
    // commit() reads the pages back in reverse, so it needs to know where each one starts and how
    // long it is.
    m_chunks.append({ offset, text.size() });
    return true;
}

bool FundsCopyRebuild::commit()
{
    // Pushes buffered page data out and catches a late write error before the journal is touched.
    if (m_failed || !m_pages.flush())
        return false;
    const QPair<qint64, QDateTime> stamp = journalStamp(m_filePath);
    if (stamp.first != m_sizeBefore || stamp.second != m_modifiedBefore)
        return false; // a save wrote to the copy meanwhile
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        logError(QStringLiteral("Error saving the funds copy: "), file.errorString());
        return false;
    }
    file.setPermissions(kOwnerOnly);
    bool written = file.write(m_openingsLine) == m_openingsLine.size();
    // The oldest page was read last.
    for (auto it = m_chunks.crbegin(); written && it != m_chunks.crend(); ++it) {
        written = m_pages.seek(it->first);
        const QByteArray chunk = written ? m_pages.read(it->second) : QByteArray();
        written = written && chunk.size() == it->second && file.write(chunk) == chunk.size();
    }
    if (!written) {
        // Drops the partial file, so the existing journal stays in place.
        file.cancelWriting();
        logError(QStringLiteral("Error saving the funds copy: "), file.errorString());
        return false;
    }
    if (!file.commit()) {
        logError(QStringLiteral("Error saving the funds copy: "), file.errorString());
        return false;
    }
    return true;
}

void FundsMirror::writeOpenings(Money openingBank, Money openingCash)
{
    append({ openingsLine(openingBank, openingCash) });
}

void FundsMirror::addEntry(const FundEntry &entry)
{
    append({ addLine(entry) });
}

void FundsMirror::removeEntry(const FundEntry &entry)
{
    append({ QJsonObject { { kOp, kRemove }, { kEntry, entry.toRecord() } } });
}

void FundsMirror::replaceSourceEntries(
    const QString &sourceId, const QString &sourceType, const std::optional<FundEntry> &replacement)
{
    // The removal line must come before the add: replayed the other way round, it would drop the
    // new entry as well, since both carry the same source.
    QList<QJsonObject> lines { { { kOp, kRemoveSource }, { fund_keys::kSourceId, sourceId },
        { fund_keys::kSourceType, sourceType } } };
    if (replacement)
        lines << addLine(*replacement);
    append(lines);
}

void FundsMirror::writeEntries(const QList<FundEntry> &entries)
{
    // Replayed for the openings alone, which rewrite() has to write again; the entries are then
    // replaced.
    FundsSnapshot snapshot = replay(m_filePath, m_companyId);
    snapshot.entries = entries;
    rewrite(snapshot);
}

void FundsMirror::clear()
{
    QFile::remove(m_filePath);
}

} // namespace sorvik
