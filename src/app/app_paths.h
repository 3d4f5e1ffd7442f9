#pragma once

#include <QString>

namespace sorvik {

struct EntryOptions;

// Where this installation keeps its database, storage and outbox.
struct DataFolderChoice
{
    QString path; // absolute, "~" expanded
    // Named with --data-dir or SORVIK_DATA_DIR: a folder that may hold the
    // user's own things too.
    bool chosenByUser = false;
};

// Order: "--data-dir PATH" (or "--data-dir=PATH") on the command line, then
// the SORVIK_DATA_DIR environment variable, then the user's data folder.
DataFolderChoice chooseDataFolder(const EntryOptions &options);

} // namespace sorvik
