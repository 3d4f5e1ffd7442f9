#include "backend/embedded/background_priority.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace sorvik::backend::embedded {

void lowerThisThreadsPriority()
{
#ifdef Q_OS_LINUX
    // On Linux both apply to the one thread named by its id.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, 19);
    constexpr int kWhoProcess = 1; // IOPRIO_WHO_PROCESS
    constexpr int kIdleClass = 3; // IOPRIO_CLASS_IDLE
    constexpr int kClassShift = 13;
    ::syscall(SYS_ioprio_set, kWhoProcess, int(thread), kIdleClass << kClassShift);
#endif
}

} // namespace sorvik::backend::embedded
