#pragma once

namespace sorvik::backend::embedded {

// Puts the calling thread last for the processor and the disk (Linux:
// nice 19 and the idle I/O class), for work nobody waits on. It cannot be
// undone without privileges: call it only on a thread of its own.
void lowerThisThreadsPriority();

} // namespace sorvik::backend::embedded
