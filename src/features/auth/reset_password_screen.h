#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QLineEdit;

namespace sorvik {

class BusyButton;

// Sets a new password for the account of the current (recovery) session,
// then hands over to the "/login" route.
class ResetPasswordScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHandOverMs = 2000;

    explicit ResetPasswordScreen(QWidget *parent = nullptr);

    // Tests shorten the wait before "/login".
    void setHandOverDelayMs(int ms) { m_handOverMs = ms; }

private:
    QCoro::Task<> updatePassword();
    void goBack();
    void showBusy(bool busy);
    void showError(const QString &message);
    void showSuccess(const QString &message);

    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirmation = nullptr;
    BusyButton *m_update = nullptr;
    bool m_busy = false;
    int m_handOverMs = kHandOverMs;
};

} // namespace sorvik
