#pragma once

namespace sorvik::bench {

// The process's peak resident memory (VmHWM) in megabytes: since the start,
// or since the last resetPeakMemory().
double peakMemoryMb();

// Lets the peak start again from the memory in use now, so a figure covers
// one step and not what came before it.
void resetPeakMemory();

} // namespace sorvik::bench
