#pragma once

#include "core/staff/staff_member.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QWidget>

class QBoxLayout;
class QStackedLayout;
class QVBoxLayout;
class QPushButton;

namespace sorvik {

class PinLoginController;

// Who works in the chosen company on this machine: a staff member by PIN, or
// the owner. Replaced by the main window once someone is signed in.
class PinLoginScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PinLoginScreen(bool isSwitchingUser, QWidget *parent = nullptr);

    PinLoginController &controller() { return *m_controller; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> restoreRememberedUser();
    void pressKey(int digit);
    void pressDelete();
    QCoro::Task<void> checkPin();
    QCoro::Task<void> askForOwnerPassword();
    QCoro::Task<void> onWillPop();

    void rebuild();
    QWidget *buildStaffSelection();
    QWidget *buildPinPad();
    QPushButton *buildOwnerBypassButton();
    QPushButton *keyBtn(const QString &text, const QString &objectName);
    QWidget *buildStaffList(const staff::StaffMembers &staff);
    void openMainWindow();

    PinLoginController *m_controller = nullptr;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_loaderPage = nullptr;
    QWidget *m_contentPage = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QWidget *m_cardBody = nullptr;
    bool m_wideLayout = true;
};

} // namespace sorvik
