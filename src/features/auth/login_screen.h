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
    QCoro::Task<> _signIn();
    QCoro::Task<> _forgotPassword();
    void _setBusy(bool busy);
    void _showError(const QString &message);
    void _showSuccess(const QString &message);

    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_forgot = nullptr;
    BusyButton *m_signIn = nullptr;
    bool m_busy = false;
};

} // namespace sorvik
