#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QLineEdit;

namespace sorvik {

class BusyButton;

// Creates an account from an e-mail address and a password; the first screen
// of a machine where nobody is signed in.
class SignUpScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SignUpScreen(QWidget *parent = nullptr);

private:
    QCoro::Task<> handleSignUp();
    void showBusy(bool busy);
    void showError(const QString &message);

    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    BusyButton *m_createAccount = nullptr;
    bool m_busy = false;
};

} // namespace sorvik
