#pragma once

#include <QStringList>

#include <memory>

class QWidget;

namespace sorvik {

// What the host prepares around Qt before anything else runs. On Windows:
// the console rule (the parent's console, else a new one only under a
// debugger) and a single-threaded COM apartment for the process's life.
// Elsewhere nothing is needed.
class HostProcess
{
public:
    HostProcess();
    ~HostProcess();
    HostProcess(const HostProcess &) = delete;
    HostProcess &operator=(const HostProcess &) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// The program's entry arguments, without the program path: on Windows the
// command line split by the system, elsewhere Qt's arguments. An argument
// that is not valid UTF-16 becomes "" in its place.
QStringList hostEntryArguments(const QStringList &qtArguments);

// Light or dark window chrome from the user's setting. On Windows the title
// bar follows "AppsUseLightTheme" and follows it again when the desktop's
// colours change; elsewhere the platform draws its own.
void followWindowChrome(QWidget &window);

// Makes this program the user's handler of the link scheme. On Windows a
// per-user registry entry written at each start; elsewhere the install step
// registers a desktop entry, so nothing happens here.
void registerLinkScheme();

} // namespace sorvik
