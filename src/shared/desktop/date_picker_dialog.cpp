/*
 * Shows a calendar with OK and Cancel and keeps the choice in the calendar itself. The caller runs
 * the dialog, checks how it ended, and then reads selectedDate() while the dialog still exists.
 */
#include "shared/desktop/date_picker_dialog.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace sorvik {

DatePickerDialog::DatePickerDialog(const QDate &initial, const DateBounds &bounds, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("datePickerDialog"));
    auto *layout = new QVBoxLayout(this);
    m_calendar = new QCalendarWidget(this);
    // The range goes in before the selection, and the initial date is clamped to the same bounds,
    // because the calendar selects only dates within its range.
    m_calendar->setDateRange(bounds.first, bounds.last);
    m_calendar->setSelectedDate(clampToBounds(initial, bounds));
    layout->addWidget(m_calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a day, by double-click or Enter, counts as OK.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// Returns the highlighted day even after Cancel, so the dialog's result decides whether it may be
// used.
QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

} // namespace sorvik
