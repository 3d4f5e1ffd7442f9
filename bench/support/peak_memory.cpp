#include "support/peak_memory.h"

#include "app/first_frame_probe.h"

#include <QFile>

namespace sorvik::bench {

double peakMemoryMb()
{
    return double(peakResidentKb()) / 1024.0;
}

void resetPeakMemory()
{
    // "5" resets VmHWM to the current resident size.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace sorvik::bench
