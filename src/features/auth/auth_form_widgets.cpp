/*
 * Builds the shared pieces of the auth screens: the page frame, header, fields, divider and
 * buttons. A screen first calls makeAuthPage() and then passes the layout it returns to the add
 * functions, which append to it in call order. The make functions for single widgets return them
 * without a parent, so the caller has to place them in a layout, through which Qt gives them an
 * owner. Looks are set by role names handed to the theme, and object names let single widgets be
 * found.
 */
#include "features/auth/auth_form_widgets.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/loader_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace sorvik {

namespace {

// Appends a caption and its input below it, and returns the input so that the caller can refine
// it. The label text serves twice, as caption and as placeholder.
QLineEdit *addField(
    QVBoxLayout *form, const QString &label, const QString &iconPath, const QString &objectName)
{
    auto *caption = new QLabel(label);
    theme::setRole(caption, "authFormWidgetsCaption");
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(label);
    theme::setRole(field, "authField");
    field->addAction(QIcon(iconPath), QLineEdit::LeadingPosition);
    // Ties the caption to the input, so a shortcut in the label text would move the focus there.
    caption->setBuddy(field);
    form->addWidget(caption);
    form->addWidget(field);
    return field;
}

} // namespace

QLineEdit *addEmailField(QVBoxLayout *form)
{
    QLineEdit *field = addField(form, QStringLiteral("Email Address"),
        QStringLiteral(":/images/icon_email.svg"), QStringLiteral("emailField"));
    field->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    return field;
}

QLineEdit *addPasswordField(QVBoxLayout *form, const QString &label, const QString &objectName)
{
    QLineEdit *field = addField(form, label, QStringLiteral(":/images/icon_lock.svg"), objectName);
    field->setEchoMode(QLineEdit::Password);
    // "•" on every style, not the style's own mask character.
    theme::setRole(field, "authPasswordField");
    QAction *eye
        = field->addAction(QIcon(QStringLiteral(":/images/icon_eye_off.svg")), QLineEdit::TrailingPosition);
    // The name is derived from the field's: "passwordField" would give "passwordFieldToggle". Two
    // password fields on one form therefore need different names.
    eye->setObjectName(objectName + QStringLiteral("Toggle"));
    eye->setToolTip(QStringLiteral("Show password"));
    // The field is the context object, so the connection ends with it. The old state is read
    // before the mode is switched, and the icon and tooltip follow from that one value: text that
    // was hidden is now visible, so the open eye and "Hide password" are set.
    QObject::connect(eye, &QAction::triggered, field, [field, eye] {
        const bool hidden = field->echoMode() == QLineEdit::Password;
        field->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIcon(QIcon(
            hidden ? QStringLiteral(":/images/icon_eye.svg") : QStringLiteral(":/images/icon_eye_off.svg")));
        eye->setToolTip(hidden ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
    });
    return field;
}

BusyButton::BusyButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , m_text(text)
    , m_spinner(new ArcSpinner(18, Qt::white, 900, this))
{
    // Mouse events over the spinner pass through to the button beneath it.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    setMinimumHeight(46);
    setCursor(Qt::PointingHandCursor);
    theme::setRole(this, "authPrimaryButton");
}

void BusyButton::setBusy(bool busy)
{
    m_busy = busy;
    setEnabled(!busy);
    // The caption is blanked while busy and comes back from m_text. A text set later with
    // setText() would thus be lost after the next setBusy(false).
    setText(busy ? QString() : m_text);
    m_spinner->setVisible(busy);
}

// The spinner is a plain child outside any layout, so it has to be centred again at each new size.
void BusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

QWidget *makeWordsDivider(const QString &words)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    // Makes a new line at each call, because a widget can sit in only one place. Both lines get
    // stretch 1 and the words none, so the lines share the remaining width equally.
    const auto line = [] {
        auto *l = new QFrame;
        l->setFrameShape(QFrame::HLine);
        theme::setRole(l, "authDividerLine");
        return l;
    };
    auto *label = new QLabel(words);
    theme::setRole(label, "muted");
    layout->addWidget(line(), 1);
    layout->addWidget(label);
    layout->addWidget(line(), 1);
    return row;
}

QWidget *makeAuthPicture()
{
    auto *picture = new QSvgWidget(QStringLiteral(":/images/login_signup.svg"));
    picture->setObjectName(QStringLiteral("authPicture"));
    // The width follows the drawing's own proportions: 400 by 300 would give 400 * 180 / 300 =
    // 240. Multiplying first keeps the integer division from losing the ratio. A drawing without a
    // usable size becomes a 180 pixel square, which also avoids dividing by zero.
    const QSize natural = picture->renderer()->defaultSize();
    const int height = 180;
    picture->setFixedSize(
        natural.isValid() && natural.height() > 0 ? natural.width() * height / natural.height() : height,
        height);
    return picture;
}

void addAuthHeader(QVBoxLayout *form, const QString &heading, const QString &line)
{
    form->addWidget(makeAuthPicture(), 0, Qt::AlignHCenter);
    auto *title = new QLabel(heading);
    theme::setRole(title, "authFormWidgetsTitle");
    auto *under = new QLabel(line);
    theme::setRole(under, "mutedBody");
    form->addWidget(title, 0, Qt::AlignHCenter);
    form->addWidget(under, 0, Qt::AlignHCenter);
    form->addSpacing(12);
}

QPushButton *makeOutlinedButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setMinimumHeight(46);
    theme::setRole(button, "authFormWidgetsButton");
    return button;
}

// Nests screen, scroll area, page and column, each owned by the one before. The screen must not
// have a layout yet, since Qt refuses a second one, and `column` must not be null because it is
// written without a check.
QVBoxLayout *makeAuthPage(QWidget *screen, QWidget **column)
{
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    // Lets the page grow with the window; otherwise it would keep its own size inside the scroll
    // area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("authPage"));
    scroll->setWidget(page);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 32, 24, 32);
    auto *col = new QWidget;
    col->setMaximumWidth(440);
    centre->addWidget(col);
    auto *form = new QVBoxLayout(col);
    form->setSpacing(10);
    *column = col;
    return form;
}

} // namespace sorvik
