#pragma once

#include <QString>

// The staff member signed in by PIN, as the sidebar names them: who stands at
// the counter. Empty in owner mode; AppGlobals::clearStaff() empties it.
struct ActiveStaff
{
    ActiveStaff() = delete;

    static inline QString name;
    static inline QString role;
};

namespace sorvik {
using ::ActiveStaff;
}
