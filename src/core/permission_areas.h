#pragma once

#include <QString>

// The areas staff permissions are granted by, where an area's name is also a
// table's: named once here, apart from the table.
namespace sorvik::permission_areas {

inline const QString kParties = QStringLiteral("parties");
inline const QString kExpenses = QStringLiteral("expenses");

} // namespace sorvik::permission_areas
