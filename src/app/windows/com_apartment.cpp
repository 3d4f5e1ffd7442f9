/*
 * Ties COM to an object's lifetime; create and destroy it on one thread.
 */
#include "app/windows/windows_host.h"

#include <objbase.h>

namespace sorvik::host::windows {

ComApartment::ComApartment()
{
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

ComApartment::~ComApartment()
{
    CoUninitialize();
}

} // namespace sorvik::host::windows
