/*
 * Shows who may sign in and turns clicks and keys into calls on the controller. A stacked layout
 * flips between a loader and a scrolling card, whose body is either the staff list or the PIN pad.
 * The screen keeps no sign-in state of its own: the controller's changed signal leads to
 * rebuild(), which drops the card body and builds a new one from what the controller then reports.
 * Errors come back as snack bars, and a finished sign-in replaces the screen with the home route.
 */
#include "features/staff/pin_login_screen.h"

#include "features/staff/owner_password_dialog.h"
#include "features/staff/pin_login_controller.h"
#include "features/staff/pin_staff_delegate.h"
#include "features/staff/pin_staff_model.h"
#include "shared/desktop/animated_loader.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/list_tap_filter.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace sorvik {

using namespace Qt::StringLiterals;

namespace {

constexpr int kCardMaxWidth = 800;
// Compared with the width of the whole screen, not of the card: 600 still stacks the pad under the
// name, 601 puts them side by side.
constexpr int kWideBreakpoint = 600;
// A null role leaves the label without a theme role, as the body text of the exit dialog does.
QLabel *label(const QString &text, const char *role, Qt::Alignment align = Qt::AlignCenter)
{
    auto *result = new QLabel(text);
    if (role)
        theme::setRole(result, role);
    result->setAlignment(align);
    result->setWordWrap(true);
    return result;
}

QLabel *badge(const QString &glyph)
{
    auto *result = new QLabel(glyph);
    result->setFixedSize(72, 72);
    result->setAlignment(Qt::AlignCenter);
    theme::setRole(result, "pinLoginScreenResult");
    return result;
}

} // namespace

// The order of the steps matters. The pages and m_cardLayout must exist before rebuild() uses
// them, and the signals are connected before the remembered user is looked up, so that nothing the
// lookup reports is missed.
PinLoginScreen::PinLoginScreen(bool isSwitchingUser, QWidget *parent)
    : QWidget(parent)
    , m_controller(new PinLoginController(isSwitchingUser, pin::systemClock(), this))
{
    setObjectName(u"pinLoginScreen"_s);
    // Digits, Backspace and Enter typed anywhere on the screen reach the pad.
    setFocusPolicy(Qt::StrongFocus);
    m_pages = new QStackedLayout(this);

    m_loaderPage = new AnimatedLoader(u"Signing in..."_s, u"Preparing your workspace"_s);
    m_pages->addWidget(m_loaderPage);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *centre = new QWidget;
    auto *centreLayout = new QVBoxLayout(centre);
    auto *row = new QHBoxLayout;
    auto *card = new QFrame;
    card->setObjectName(u"pinLoginCard"_s);
    card->setMaximumWidth(kCardMaxWidth);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    theme::setRole(card, "pinLoginCard");
    m_cardLayout = new QVBoxLayout(card);
    m_cardLayout->setContentsMargins(24, 24, 24, 24);
    row->addStretch();
    // Only the card has a stretch factor, so it grows first; once it reaches its maximum width the
    // two stretches share the rest. With 1000 pixels to fill, the card gets 800 and each side 100.
    row->addWidget(card, 1);
    row->addStretch();
    // Centred both ways; the card keeps its natural height.
    centreLayout->addStretch();
    centreLayout->addLayout(row);
    centreLayout->addStretch();
    scroll->setWidget(centre);
    m_contentPage = scroll;
    m_pages->addWidget(m_contentPage);

    connect(m_controller, &PinLoginController::changed, this, &PinLoginScreen::rebuild);
    connect(m_controller, &PinLoginController::errorMessage, this,
        [this](const QString &text) { showSnackBar(this, text, SnackKind::Error); });
    connect(m_controller, &PinLoginController::signedIn, this, &PinLoginScreen::openMainWindow);

    // The screen is never left by going back; a back request asks to exit instead.
    for (const QKeySequence &keys : { QKeySequence(QKeySequence::Back), QKeySequence(Qt::Key_Back) }) {
        // The first sequence is the platform's usual shortcut for going back, the second the
        // dedicated Back key. The mouse's back button does not come through here but through
        // mousePressEvent().
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] { onWillPop(); });
    }

    rebuild();
    // The returned task is dropped on purpose of use as a plain call: a QCoro task starts at once
    // and runs on without its handle, so the constructor does not wait for it.
    restoreRememberedUser();
}

// The task carries no result; what the lookup leads to reaches the screen through the controller
// signals connected in the constructor.
QCoro::Task<void> PinLoginScreen::restoreRememberedUser()
{
    co_await m_controller->checkRememberedUser();
}

// Meeting point of the pad's buttons and the keyboard; both pass a digit from 0 to 9.
void PinLoginScreen::pressKey(int digit)
{
    m_controller->onKey(digit);
}

void PinLoginScreen::pressDelete()
{
    m_controller->onDelete();
}

// Started by the confirm button and by Enter. Neither waits for the task, so the outcome is seen
// only through the controller's signals.
QCoro::Task<void> PinLoginScreen::checkPin()
{
    co_await m_controller->verifyPin();
}

// Asks for the password first and signs in after that. The screen may be closed while the dialog
// is open, so a guarded pointer is taken before the first wait and tested after it, before any
// member is used again.
QCoro::Task<void> PinLoginScreen::askForOwnerPassword()
{
    QPointer<PinLoginScreen> self(this);
    if (m_controller->isLoading())
        co_return;
    QCoro::Task<std::optional<QString>> asking = staff::askOwnerPassword();
    const std::optional<QString> password = co_await asking;
    // The screen is tested before the password, and both tests come before m_controller is
    // touched. An empty optional ends the flow without a sign-in attempt.
    if (!stillShown(self) || !password)
        co_return;
    QCoro::Task<void> signing = m_controller->signInAsOwner(*password);
    co_await signing;
}

// Asks whether to quit, for each kind of back request. The buttons do not close the dialog
// themselves: they pop it from the navigator with false or true, and that value is what the wait
// below returns.
QCoro::Task<void> PinLoginScreen::onWillPop()
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(u"exitAppDialog"_s);
    dialog->setWindowTitle(u"Exit App?"_s);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(label(u"Exit App?"_s, "sectionTitle", Qt::AlignLeft));
    layout->addWidget(label(u"Are you sure you want to exit the application?"_s, nullptr, Qt::AlignLeft));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(u"CANCEL"_s);
    cancel->setObjectName(u"exitCancelButton"_s);
    auto *exit = new QPushButton(u"EXIT"_s);
    exit->setObjectName(u"exitConfirmButton"_s);
    theme::setRole(exit, "pinLoginScreenExit");
    buttons->addWidget(cancel);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { Navigator::instance().pop(dialog, false); });
    connect(exit, &QPushButton::clicked, dialog, [dialog] { Navigator::instance().pop(dialog, true); });

    // After this wait only the local result and a static call are used, so the rest does not
    // depend on the screen still being there. An answer without a value converts to false and
    // leaves the application running.
    const QVariant result = co_await Navigator::instance().showDialog(dialog);
    if (result.toBool())
        QApplication::quit();
}

// Keys count only under the condition by which rebuild() shows the pad, and only while nothing is
// loading. Everything else goes to the base class, so unused keys can travel on to a parent
// widget.
void PinLoginScreen::keyPressEvent(QKeyEvent *event)
{
    const bool padShown
        = m_controller->showsPinPad() && m_controller->selectedStaff() && !m_controller->isLoading();
    const int key = event->key();
    if (padShown && key >= Qt::Key_0 && key <= Qt::Key_9) {
        // The digit key codes are consecutive, so Key_7 minus Key_0 gives 7.
        pressKey(key - Qt::Key_0);
    } else if (padShown && key == Qt::Key_Backspace) {
        pressDelete();
    } else if (padShown && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        checkPin();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The back button is used up here and does not reach the base class; other buttons do.
void PinLoginScreen::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton) {
        onWillPop();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Rebuilds only when the breakpoint is crossed: going from 590 to 610 does, going from 610 to 900
// does not. This spares the card a rebuild on every step while the window is being dragged.
void PinLoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() > kWideBreakpoint;
    if (wide != m_wideLayout) {
        // Stored before the rebuild, because buildPinPad() reads it to choose the arrangement. It
        // starts as true, so a first size of 600 or less also causes a rebuild.
        m_wideLayout = wide;
        rebuild();
    }
}

void PinLoginScreen::openMainWindow()
{
    // A sign-in that finishes after the screen was closed opens nothing.
    if (!stillShown(QPointer<QWidget>(this)))
        return;
    Navigator &navigator = Navigator::instance();
    // If the route yields no widget, the sign-in screen stays where it is.
    if (QWidget *home = navigator.routes().build(routes::kHome))
        navigator.replace(home);
}

// Runs once from the constructor, on each controller change and when the width crosses the
// breakpoint. The body is built even while the loader covers it, so the card is up to date when
// the loader goes away.
void PinLoginScreen::rebuild()
{
    const bool waiting = m_controller->isLoading() || m_controller->isAutoLoggingIn();
    m_pages->setCurrentWidget(waiting ? m_loaderPage : m_contentPage);
    if (m_cardBody) {
        m_cardLayout->removeWidget(m_cardBody);
        // The old body may hold the very button whose click led here, for example a digit key
        // whose press changed the controller. Deleting it at once would destroy the sender inside
        // its own signal, so deletion waits for the event loop.
        m_cardBody->deleteLater();
    }
    m_cardBody = m_controller->showsPinPad() && m_controller->selectedStaff() ? buildPinPad()
                                                                              : buildStaffSelection();
    m_cardLayout->addWidget(m_cardBody);
    // The key that had focus went with the old pad; typing goes on at the screen.
    // A dialog above the screen keeps its focus.
    const QWidget *focused = QApplication::focusWidget();
    // The old key can still hold the focus at this point, as its deletion is only scheduled;
    // isAncestorOf() covers that case and the null test covers no focus at all.
    if (m_controller->showsPinPad() && !waiting && (!focused || focused == this || isAncestorOf(focused)))
        setFocus(Qt::OtherFocusReason);
}

// The owner button is added in both branches, so a company without staff members still offers a
// way to sign in.
QWidget *PinLoginScreen::buildStaffSelection()
{
    auto *body = new QWidget;
    body->setObjectName(u"staffSelection"_s);
    auto *layout = new QVBoxLayout(body);
    layout->setSpacing(12);
    const auto &staff = m_controller->staff();

    if (staff.isEmpty()) {
        layout->addWidget(badge(u"☀"_s), 0, Qt::AlignHCenter);
        layout->addWidget(label(u"Welcome to your Workspace"_s, "pinTitle"));
        layout->addWidget(label(u"Manage your solo business with ease."_s, "pinMuted"));
    } else {
        layout->addWidget(badge(u"☺"_s), 0, Qt::AlignHCenter);
        // A missing company name and an empty one are treated alike: both end up as "Workspace"
        // below.
        const QString title = AppGlobals::currentCompanyName.value_or(QString());
        layout->addWidget(label(title.isEmpty() ? u"Workspace"_s : title, "pinTitle"));
        layout->addWidget(label(u"Who is logging in today?"_s, "pinMuted"));
        layout->addWidget(buildStaffList(staff));
    }
    layout->addWidget(buildOwnerBypassButton());
    return body;
}

// Model, delegate and tap filter are created with the list as parent, since a view does not take
// ownership of the first two. They go away with it at the next rebuild.
QWidget *PinLoginScreen::buildStaffList(const staff::StaffMembers &staff)
{
    // One view over the members, as tall as they are: the page scrolls.
    auto *list = new QListView;
    list->setObjectName(u"staffEntries"_s);
    list->setModel(new staff::PinStaffModel(staff, list));
    auto *delegate = new staff::PinStaffDelegate(list);
    list->setItemDelegate(delegate);
    // Holds because the delegate's height depends on the font alone, not on the row's content.
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    list->viewport()->setAutoFillBackground(false);
    list->viewport()->setCursor(Qt::PointingHandCursor);
    list->ensurePolished(); // the theme's font decides the height
    // Must use the same function as the delegate's size hint. With both scroll bars off, a smaller
    // height would leave the last entries out of view. Three entries of 76 pixels make 228.
    list->setFixedHeight(int(staff.size()) * staff::PinStaffDelegate::rowHeight(list->font()));
    auto *taps = new ListTapFilter(list);
    connect(taps, &ListTapFilter::tapped, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_controller->selectStaff(index.row());
    });
    return list;
}

QPushButton *PinLoginScreen::buildOwnerBypassButton()
{
    auto *button = new QPushButton(u"♛  LOGIN AS BUSINESS OWNER"_s);
    button->setObjectName(u"ownerBypassButton"_s);
    button->setMinimumHeight(48);
    // Reflects the state at build time; a later change shows through the next rebuild.
    // askForOwnerPassword() tests the loading state again when it is called.
    button->setEnabled(!m_controller->isLoading());
    connect(button, &QPushButton::clicked, this, [this] { askForOwnerPassword(); });
    return button;
}

QPushButton *PinLoginScreen::keyBtn(const QString &text, const QString &objectName)
{
    auto *key = new QPushButton(text);
    key->setObjectName(objectName);
    key->setFixedSize(64, 64);
    theme::setRole(key, "pinLoginScreenKey");
    return key;
}

// Needs a selected staff member: the dereference is unchecked and relies on rebuild() having
// tested it.
QWidget *PinLoginScreen::buildPinPad()
{
    const staff::StaffMember staff = *m_controller->selectedStaff();
    auto *body = new QWidget;
    body->setObjectName(u"pinPad"_s);
    auto *outer = new QVBoxLayout(body);

    auto *back = new QPushButton(u"←"_s);
    back->setObjectName(u"pinPadBackButton"_s);
    back->setFixedSize(40, 40);
    connect(back, &QPushButton::clicked, this, [this] { m_controller->backToStaffList(); });
    outer->addWidget(back, 0, Qt::AlignLeft);

    // Picture, name, dots and the tick box.
    auto *info = new QVBoxLayout;
    auto *picture = new QSvgWidget(u":/images/staff_pin.svg"_s);
    const int pictureHeight = m_wideLayout ? 140 : 120;
    picture->setFixedSize(pictureHeight, pictureHeight);
    info->addWidget(picture, 0, Qt::AlignHCenter);
    auto *name = label(PinLoginController::padName(staff), "pageTitle");
    name->setObjectName(u"pinPadName"_s);
    info->addWidget(name);
    info->addWidget(label(u"Enter 4-digit PIN"_s, "pinMuted"));
    auto *dots = new QHBoxLayout;
    dots->addStretch();
    for (int i = 0; i < 4; ++i) {
        auto *dot = new QLabel;
        dot->setObjectName(u"pinDot_%1"_s.arg(i));
        dot->setFixedSize(16, 16);
        // With two digits entered, dots 0 and 1 are filled and dots 2 and 3 stay empty. The
        // entered digits themselves are not shown.
        const bool filled = i < m_controller->enteredDigits();
        dot->setProperty("filled", filled);
        theme::setRole(dot, "pinDot");
        dots->addWidget(dot);
    }
    dots->addStretch();
    info->addLayout(dots);
    auto *keep = new QCheckBox(u"Keep me logged in"_s);
    keep->setObjectName(u"keepLoggedInCheckBox"_s);
    // Set before the signal is connected, so that restoring the tick does not write back to the
    // controller during a rebuild.
    keep->setChecked(m_controller->keepLoggedIn());
    connect(keep, &QCheckBox::toggled, this, [this](bool on) { m_controller->setKeepLoggedIn(on); });
    info->addWidget(keep, 0, Qt::AlignHCenter);

    // The keypad: 1-9, then backspace, 0 and confirm.
    auto *keypadWidget = new QWidget;
    keypadWidget->setMaximumWidth(320);
    auto *keypad = new QGridLayout(keypadWidget);
    for (int digit = 1; digit <= 9; ++digit) {
        QPushButton *key = keyBtn(QString::number(digit), u"key_%1"_s.arg(digit));
        connect(key, &QPushButton::clicked, this, [this, digit] { pressKey(digit); });
        // Three keys to a row, counted from zero: digit 6 gives row 5 / 3 = 1 and column 5 % 3 =
        // 2.
        keypad->addWidget(key, (digit - 1) / 3, (digit - 1) % 3, Qt::AlignCenter);
    }
    QPushButton *backspace = keyBtn(u"⌫"_s, u"key_backspace"_s);
    connect(backspace, &QPushButton::clicked, this, [this] { pressDelete(); });
    QPushButton *zero = keyBtn(u"0"_s, u"key_0"_s);
    connect(zero, &QPushButton::clicked, this, [this] { pressKey(0); });
    QPushButton *confirm = keyBtn(u"✓"_s, u"key_confirm"_s);
    // keyBtn() has already given the plain key role; this later call gives the confirm key its
    // own.
    theme::setRole(confirm, "pinConfirm");
    connect(confirm, &QPushButton::clicked, this, [this] { checkPin(); });
    keypad->addWidget(backspace, 3, 0, Qt::AlignCenter);
    keypad->addWidget(zero, 3, 1, Qt::AlignCenter);
    keypad->addWidget(confirm, 3, 2, Qt::AlignCenter);

    // Only the direction differs, so both cases share the base type and the code below. The casts
    // give the two branches of the conditional one common type.
    QBoxLayout *content = m_wideLayout ? static_cast<QBoxLayout *>(new QHBoxLayout)
                                       : static_cast<QBoxLayout *>(new QVBoxLayout);
    content->addLayout(info, 1);
    if (m_wideLayout) {
        auto *divider = new QFrame;
        divider->setFrameShape(QFrame::VLine);
        divider->setFixedHeight(300);
        theme::setRole(divider, "pinLoginScreenDivider");
        content->addWidget(divider);
    }
    content->addWidget(keypadWidget, 1, Qt::AlignCenter);
    // Joining the layouts to the body's own layout also makes the body the parent of the widgets
    // in them, so one deleteLater() in rebuild() removes the whole pad.
    outer->addLayout(content);
    return body;
}

} // namespace sorvik
