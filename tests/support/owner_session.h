#pragma once

#include "core/session.h"

#include <QString>

namespace sorvik::test {

// The owner at work in `companyId`: what the window hands a core owner once
// that company is open (owners refuse every other company).
inline Session ownerIn(const QString &companyId)
{
    Session session;
    session.companyId = companyId;
    return session;
}

} // namespace sorvik::test
