#pragma once

#include "features/parties/party_balance_form.h"

#include <QMetaType>

// Declared once for the parties tests (their files compile together).
Q_DECLARE_METATYPE(sorvik::parties::BalanceType)
