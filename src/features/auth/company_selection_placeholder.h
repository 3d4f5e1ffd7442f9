#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

namespace sorvik {

// Stands where company selection will be: the title "Manage Workspaces", the
// signed-in address and a "Logout" button.
class CompanySelectionPlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit CompanySelectionPlaceholder(bool manualSelection, QWidget *parent = nullptr);
    bool manualSelection() const { return m_manualSelection; }

private:
    QCoro::Task<> _logout();

    bool m_manualSelection;
};

} // namespace sorvik
