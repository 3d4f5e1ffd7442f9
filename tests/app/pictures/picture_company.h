#pragma once

#include "sales_fixture.h"

#include <QString>

namespace sorvik::test {

// What the screen pictures show: a customer, a supplier with the longest
// name a party takes and a plain one, an item whose batches carry the
// longest batch number, and this month's payments and bills of each.
struct PictureCompany
{
    QString asha;
    QString longSupplier;
    QString ravi;
    QString item;
};

PictureCompany seedPictureCompany(SalesFixture &company);

} // namespace sorvik::test
