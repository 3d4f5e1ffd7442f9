#pragma once

#include "support/history_data.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace sorvik::backend::embedded {
class EmbeddedBackend;
}

namespace sorvik::bench {

// A copy of the benchmark history with its own preferences, so what a
// benchmark saves never enters the cached history.
struct HistoryCopy
{
    explicit HistoryCopy(int invoices);
    ~HistoryCopy();
    HistoryCopy(const HistoryCopy &) = delete;
    HistoryCopy &operator=(const HistoryCopy &) = delete;
    QString databasePath() const;

    HistoryData data;
    QTemporaryDir folder;
};

// Opens the copy as the program does at start (its whole-file check then
// runs beside whatever follows), after dropping the file from the page
// cache when `cold`; returns the time the open took, in milliseconds.
double openCopy(HistoryCopy &copy, std::shared_ptr<backend::embedded::EmbeddedBackend> &client, bool cold);

// Closes it as the program does at quit: the whole-file check is stopped
// and waited for, so it reads nothing into the next round's cold cache.
void closeCopy(std::shared_ptr<backend::embedded::EmbeddedBackend> &client);

} // namespace sorvik::bench
