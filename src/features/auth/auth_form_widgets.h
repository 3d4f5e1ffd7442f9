#pragma once

#include "shared/desktop/app_theme.h"

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace sorvik {

class ArcSpinner;

// The sign-in, sign-up and reset screens' own snack-bar colours.
inline QColor authErrorRed()
{
    return theme::redA700;
}
inline QColor authSuccessGreen()
{
    return theme::green700;
}
inline QColor authAccountCreatedGreen()
{
    return theme::successBright;
}

// The "Email Address" field of the sign-in and sign-up forms.
QLineEdit *addEmailField(QVBoxLayout *form);

// A hidden-text password field: "•" for each character and an eye button at
// its end that shows or hides the text (the icon shows the state).
QLineEdit *addPasswordField(QVBoxLayout *form, const QString &label, const QString &objectName);

// A full-width filled button that, while busy, takes no clicks and shows a
// small white spinner in place of its text.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    BusyButton(const QString &text, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_text;
    bool m_busy = false;
    ArcSpinner *m_spinner;
};

// A thin line with words in its middle ("New to Sorvik ERP?").
QWidget *makeWordsDivider(const QString &words);

// The picture above the sign-in and sign-up forms, 180 pixels high.
QWidget *makeAuthPicture();

// The top of the sign-in and sign-up forms: picture, heading and one line
// under it, centred.
void addAuthHeader(QVBoxLayout *form, const QString &heading, const QString &line);

// A full-width outlined button, the second choice under a form's main button.
QPushButton *makeOutlinedButton(const QString &text, const QString &objectName);

// The screen frame shared by the auth screens: a scrollable page with a
// centred column at most 440 pixels wide; returns the column's layout.
QVBoxLayout *makeAuthPage(QWidget *screen, QWidget **column);

} // namespace sorvik
