#pragma once

#include "core/staff/staff_member.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QListView;
class QStackedWidget;

namespace sorvik::staff {
class StaffRowsModel;
}

namespace sorvik {

// "Staff Management": the company's staff members, oldest first, each with
// its role badge and permission summary; a card opens the staff editor, and
// "ADD STAFF" (offered to whoever may edit settings, at every width) opens
// it for a new member. The list is read again whenever the editor reports a
// change.
class StaffListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit StaffListScreen(QWidget *parent = nullptr);

    const staff::StaffMembers &staffRows() const { return m_staff; }
    bool isLoading() const { return m_loading; }
    QPushButton *addButton() const { return m_addButton; }

Q_SIGNALS:
    // A read of the list ended (shown or failed).
    void staffLoaded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> loadStaff();
    QCoro::Task<void> openEditor(std::optional<staff::StaffMember> member);
    void setLoading(bool loading);
    void showRows();

    bool m_loading = true;
    staff::StaffMembers m_staff;

    QWidget *m_content = nullptr;
    QStackedWidget *m_pages = nullptr;
    staff::StaffRowsModel *m_rows = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_addButton = nullptr;
};

} // namespace sorvik

using sorvik::StaffListScreen;
