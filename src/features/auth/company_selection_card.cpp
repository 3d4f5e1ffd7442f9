/*
 * Draws one company as a clickable card and reports what the user wants as signals, leaving the
 * opening, renaming and deleting to its owner. Everything is laid out once in the constructor from
 * the company passed in, so a changed name, role or highlight needs a new card. The menu entries
 * are real actions forwarded to signals, which lets them be triggered from code as well as by the
 * mouse.
 */
#include "features/auth/company_selection_card.h"

#include "features/auth/company_selection_logic.h"
#include "shared/desktop/app_theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace sorvik {

namespace {

// A menu entry drawn in red.
QAction *addRedAction(QMenu *menu, const QString &text)
{
    // A plain menu entry cannot be given a colour of its own, so the action carries a themed
    // button as its widget.
    auto *action = new QWidgetAction(menu);
    action->setText(text);
    auto *button = new QPushButton(text, menu);
    button->setFlat(true);
    theme::setRole(button, "companySelectionCardButton");
    // A click on an embedded button neither closes the menu nor triggers the action, so both are
    // done by hand. Closing comes first, so the popup is gone before a slot opens something like a
    // confirmation dialog.
    QObject::connect(button, &QPushButton::clicked, action, [action, menu] {
        menu->close();
        action->trigger();
    });
    action->setDefaultWidget(button);
    menu->addAction(action);
    return action;
}

} // namespace

CompanySelectionCard::CompanySelectionCard(
    const records::CompanySummary &company, bool shared, bool highlighted, QWidget *parent)
    : QFrame(parent)
    , m_companyId(company.id)
    , m_displayName(CompanySelectionLogic::displayName(company))
    , m_shared(shared)
    , m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("companyCard"));
    setCursor(Qt::PointingHandCursor);
    setProperty("highlighted", highlighted);
    theme::setRole(this, "companyCard");

    auto *name = new QLabel(m_displayName, this);
    name->setObjectName(QStringLiteral("companyName"));
    theme::setRole(name, "companySelectionCardName");

    auto *top = new QHBoxLayout;
    top->addWidget(name, 1);
    if (highlighted) {
        auto *badge = new QLabel(QStringLiteral("✓ Currently Open"), this);
        badge->setObjectName(QStringLiteral("currentlyOpenBadge"));
        theme::setRole(badge, "companySelectionCardBadge");
        top->addWidget(badge);
    }

    // The same rule as HasMenuRole in CompanyCardsModel; the two must change together. An own
    // company has the menu regardless of role. A shared one without a stored role reads as "Staff"
    // and gets none, which leaves both action pointers null.
    const bool hasMenu = !shared || CompanySelectionLogic::sharedRole(company) == QLatin1String("Admin");
    if (hasMenu) {
        auto *menuButton = new QToolButton(this);
        menuButton->setObjectName(QStringLiteral("companyMenuButton"));
        menuButton->setText(QStringLiteral("⋮"));
        menuButton->setAutoRaise(true);
        // Opens the menu on press, since the button has no action of its own.
        menuButton->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(menuButton);
        m_rename = menu->addAction(QStringLiteral("Rename Workspace"));
        menu->addSeparator();
        m_delete = addRedAction(menu, QStringLiteral("Delete Workspace"));
        menuButton->setMenu(menu);
        connect(m_rename, &QAction::triggered, this, &CompanySelectionCard::renameRequested);
        connect(m_delete, &QAction::triggered, this, &CompanySelectionCard::deleteRequested);
        top->addWidget(menuButton);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 12, 14);
    layout->setSpacing(6);
    layout->addLayout(top);

    if (shared) {
        auto *role
            = new QLabel(QStringLiteral("Shared Role: ") + CompanySelectionLogic::sharedRole(company), this);
        role->setObjectName(QStringLiteral("sharedRole"));
        theme::setRole(role, "companySelectionCardRole");
        layout->addWidget(role);
    }

    auto *hint = new QLabel(highlighted ? QStringLiteral("This is your active workspace")
                                        : QStringLiteral("Tap to open workspace"),
        this);
    hint->setObjectName(QStringLiteral("cardHint"));
    hint->setProperty("highlighted", highlighted);
    theme::setRole(hint, "companyCardHint");
    layout->addWidget(hint);
}

void CompanySelectionCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The card keeps receiving the mouse after a press, even when the pointer leaves it, so the
    // position test lets the user drag off to cancel. Clicks on the menu button are consumed there
    // and do not open the company.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit openRequested();
    // Runs after the signal, so a slot connected to openRequested must not delete the card on the
    // spot; deleteLater is fine.
    QFrame::mouseReleaseEvent(event);
}

} // namespace sorvik
