#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace sorvik {

// What the program was started with, read once for the whole program from
// its entry arguments (the program path already dropped:
// hostEntryArguments()). Every option may come anywhere, as "--name value"
// or "--name=value".
struct EntryOptions
{
    std::optional<QString> dataDir; // --data-dir, as typed
    std::optional<QString> server; // --server, trimmed
    std::optional<QUrl> link; // the first link of the program's scheme that is no option's value
    // An option given without its value: the program says so and ends,
    // rather than start on another database than the one asked for.
    QString problem;
};

EntryOptions readEntryOptions(const QStringList &arguments);

} // namespace sorvik
