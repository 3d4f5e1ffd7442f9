#pragma once

#include "core/funds/funds_snapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryFile>

#include <optional>

namespace sorvik {

class Preferences;

// This machine's copy of a company's funds, so the figures survive without
// the backend and can be sent up when it has none. Each company has its own
// journal file ("<preferences folder>/funds/<company>.jsonl"): every change
// appends one line, so a write costs what changed, never the history, and a
// read replays the lines. A line left half-written by a crash is skipped.
// Older copies kept in the preferences store move into the journal the first
// time the company's copy is opened.
class FundsMirror
{
public:
    // The keys of the older copy in the preferences store.
    static QString openingCashKey(const QString &companyId);
    static QString openingBankKey(const QString &companyId);
    static QString entriesKey(const QString &companyId);

    FundsMirror(Preferences &preferences, QString companyId);

    // Missing openings read as 0; a damaged line (unreadable, or an amount
    // that is no number) reads as nothing.
    FundsSnapshot read() const;
    QList<FundEntry> readEntries() const;

    void writeOpenings(Money openingBank, Money openingCash);
    // Puts the entry first.
    void addEntry(const FundEntry &entry);
    // Removes that one entry: by its `id` when it has one, else the first
    // entry holding exactly its values.
    void removeEntry(const FundEntry &entry);
    // Drops every entry of that source record and puts `replacement` first, if any.
    void replaceSourceEntries(
        const QString &sourceId, const QString &sourceType, const std::optional<FundEntry> &replacement);
    // Replaces the whole copy's entries in one rewrite (rare: after a send-up).
    void writeEntries(const QList<FundEntry> &entries);

    // Removes everything kept for the company.
    void clear();

    QString filePath() const { return m_filePath; }

private:
    void importOlderCopy(Preferences &preferences);
    void append(const QList<QJsonObject> &lines); // one write, one fsync
    void rewrite(const FundsSnapshot &snapshot);

    QString m_companyId;
    QString m_filePath;
};

// The whole copy built anew from the entries a page at a time, newest page
// first, holding one page in memory however long the history: the pages go
// to a scratch file and are put in the copy's order at the end. It lands
// whole, and only if nothing was written to the copy meanwhile, so a line a
// save appended is never overwritten (the next start builds again).
class FundsCopyRebuild
{
public:
    FundsCopyRebuild(const FundsMirror &mirror, Money openingBank, Money openingCash);

    // The next page, newest first. False when the scratch file failed.
    bool addNewestFirst(const QList<FundEntry> &page);
    // Replaces the copy. False when it was not replaced.
    bool commit();

private:
    QString m_filePath;
    QByteArray m_openingsLine;
    QTemporaryFile m_pages;
    QList<QPair<qint64, qint64>> m_chunks; // offset and size of each page's lines
    qint64 m_sizeBefore = -1;
    QDateTime m_modifiedBefore;
    bool m_failed = false;
};

} // namespace sorvik
