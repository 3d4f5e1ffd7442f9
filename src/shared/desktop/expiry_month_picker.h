#pragma once

#include "core/expiry_month.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class QComboBox;

namespace sorvik {

// "Select Expiry Month/Year": a month and a year drop-down, CANCEL,
// optionally CLEAR, and OK.
class ExpiryMonthDialog : public QDialog
{
    Q_OBJECT
public:
    ExpiryMonthDialog(std::optional<QDate> current, bool offerClear, QWidget *parent = nullptr);

    // How the dialog closed; Cancelled until a button says otherwise.
    ExpiryPick pick() const { return m_pick; }
    int chosenMonth() const { return m_month; }
    int chosenYear() const { return m_year; }

private:
    void fillYears();

    QComboBox *m_monthBox = nullptr;
    QComboBox *m_yearBox = nullptr;
    int m_month = 1;
    int m_year = 2000;
    ExpiryPick m_pick;
};

// Shows the dialog over `context` and completes with its outcome. Closing it
// any other way than CLEAR or OK counts as cancelled.
QCoro::Task<ExpiryPick> pickExpiryMonth(QWidget *context, std::optional<QDate> current, bool offerClear);

} // namespace sorvik
