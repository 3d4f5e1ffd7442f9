#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace sorvik {

class BusyButton;

// Signs an existing account in with its e-mail address and password, and
// sends the password-reset mail.
class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);

private:
    QCoro::Task<> signIn();
    QCoro::Task<> forgotPassword();
    void showBusy(bool busy);
    void showError(const QString &message);
    void showSuccess(const QString &message);

    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_forgot = nullptr;
    BusyButton *m_signIn = nullptr;
    bool m_busy = false;
};

} // namespace sorvik
