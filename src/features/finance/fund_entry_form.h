#pragma once

#include "core/funds/fund_entry.h"
#include "core/number_reader.h"

#include <QDateTime>
#include <QString>

// What the funds screen reads from its sheet and dialog, and the texts it
// shows for an entry, apart from any widget so tests drive them directly.
namespace sorvik::finance {

// A manual entry's amount: above 0 up to ₹100 crore, two decimals.
const NumberField &fundAmountField();
// An opening: 0 up to ₹100 crore, two decimals ("Opening Cash", "Opening Bank").
NumberField openingField(const QString &name);

struct ManualEntryInput
{
    bool moneyIn = true;
    bool bank = false;
    QString amount; // as typed
    QString source;
    QString note;
};

struct ManualEntryReading
{
    std::optional<FundEntry> entry;
    QString error; // the amount reader's message when refused
};

// The six columns of a manual entry: type, account, amount, trimmed source
// and note, and `now` as local time without a zone.
ManualEntryReading readManualEntry(const ManualEntryInput &input, const QDateTime &now);

struct OpeningsReading
{
    Money cash;
    Money bank;
    QString error; // the first refused opening's message; "" when both read
};

// The two openings as typed, cash first.
OpeningsReading readOpenings(const QString &cashText, const QString &bankText);

// Set by the funds service for payments and expenses; every other entry is manual.
bool isAutomatic(const FundEntry &entry);

// The card's title: the source when set, else "Cash In" / "Cash Out".
QString entryTitle(const FundEntry &entry);
// "Bank Account" for bank, else "Cash In Hand".
QString accountLabel(const FundEntry &entry);
// The delete confirmation's text.
QString deleteConfirmationText(const FundEntry &entry);

} // namespace sorvik::finance
