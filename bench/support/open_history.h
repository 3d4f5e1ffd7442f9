#pragma once

#include "support/history_data.h"

#include <QString>
#include <QTemporaryDir>

namespace sorvik::bench {

// The benchmark history opened as the program opens it, for one benchmark:
// its own preferences, the embedded backend on the history's folder, the
// history's company chosen. The whole-file check of opening runs once per
// history and process, before, so it is part of no figure; the backend is
// kept for the next benchmark on the same history.
class OpenHistory
{
public:
    explicit OpenHistory(int invoices);
    ~OpenHistory();
    OpenHistory(const OpenHistory &) = delete;
    OpenHistory &operator=(const OpenHistory &) = delete;

    const QString &company() const { return m_data.company; }

private:
    QTemporaryDir m_preferences;
    HistoryData m_data;
};

// Closes the backend kept open, before the application ends.
void closeOpenHistory();

} // namespace sorvik::bench
