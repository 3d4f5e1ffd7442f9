/*
 * Creates the shared sender on the first call and returns that same object afterwards.
 */
#include "shared/desktop/company_data_events.h"

namespace sorvik {

CompanyDataEvents &CompanyDataEvents::instance()
{
    static CompanyDataEvents events;
    return events;
}

} // namespace sorvik
