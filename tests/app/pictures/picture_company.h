#pragma once

#include "sales_fixture.h"

#include <QString>

namespace sorvik::test {

// A product name of 120 letters, as a pharmacy's catalogue may hold one.
inline const QString kLongProductName
    = QStringLiteral("Amoxicillin and Potassium Clavulanate Tablets IP 625 mg Strip of 10 Tablets for Adults "
                     "Film Coated Extended Release Pack");

// What the screen pictures show: a customer, a supplier with the longest
// name a party takes and a plain one, an item whose batches carry the
// longest batch number, one with a 120-letter name, and this month's
// payments and bills of each.
struct PictureCompany
{
    QString asha;
    QString longSupplier;
    QString ravi;
    QString item;
    QString longNamed; // kLongProductName, 32 in its one batch
};

PictureCompany seedPictureCompany(SalesFixture &company);

} // namespace sorvik::test
