#pragma once

#include <QString>
#include <QStringList>

namespace sorvik {

// What the command line asks before any window: "--help" and "--version"
// print their text and end the program; everything else starts it.
struct CommandLineAnswer
{
    bool exitNow = false;
    QString text; // printed on standard output when exitNow
};

// `arguments` as the process got them, the program path first. Options the
// program reads elsewhere (--data-dir, --server, a reset link) are listed in
// the usage; anything unknown is left to start the program as before.
CommandLineAnswer answerCommandLine(const QStringList &arguments);

} // namespace sorvik
