#pragma once

#include "core/date_bounds.h"

#include <QDialog>

class QCalendarWidget;

namespace sorvik {

// A calendar limited to the given bounds, opened at `initial`.
class DatePickerDialog : public QDialog
{
    Q_OBJECT
public:
    DatePickerDialog(const QDate &initial, const DateBounds &bounds, QWidget *parent = nullptr);
    QDate selectedDate() const;

private:
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace sorvik
