#pragma once

#include "core/money.h"

#include <QMetaType>

// Declared once for every test that puts amounts in a data table (the files
// of one folder compile together).
Q_DECLARE_METATYPE(sorvik::Money)
