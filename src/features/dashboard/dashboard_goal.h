#pragma once

#include "core/money.h"

#include <QDialog>
#include <QFrame>

#include <optional>

class QLabel;
class QLineEdit;

namespace sorvik {

// "Monthly Goal": the period's total sales against the goal.
class DashboardGoalCard : public QFrame
{
    Q_OBJECT
public:
    // The goal is the typed figure (goalFromText), read to the paisa.
    DashboardGoalCard(Money totalSales, double goal, QWidget *parent = nullptr);

signals:
    void editRequested();
};

// "Edit Monthly Goal": the field starts at the goal with two decimals;
// "Save Goal" takes the amount it reads; text that is none keeps the dialog
// open with the field's message.
class DashboardGoalDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DashboardGoalDialog(double goal, QWidget *parent = nullptr);

    // The new goal once "Save Goal" was pressed.
    std::optional<double> savedGoal() const { return m_saved; }
    QLineEdit *field() const { return m_field; }

private:
    QLineEdit *m_field = nullptr;
    QLabel *m_problem = nullptr;
    std::optional<double> m_saved;
};

} // namespace sorvik
