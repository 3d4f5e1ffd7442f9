#include "features/auth/company_selection_card.h"

#include "features/auth/company_selection_logic.h"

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
    auto *action = new QWidgetAction(menu);
    action->setText(text);
    auto *button = new QPushButton(text, menu);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: #EF4444; text-align: left; padding: 6px 18px; border: none; }"
                                         "QPushButton:hover { background: #FEF2F2; }"));
    QObject::connect(button, &QPushButton::clicked, action, [action, menu] {
        menu->close();
        action->trigger();
    });
    action->setDefaultWidget(button);
    menu->addAction(action);
    return action;
}

} // namespace

CompanySelectionCard::CompanySelectionCard(const backend::Record &company, bool shared, bool highlighted,
                                           QWidget *parent)
    : QFrame(parent)
    , m_companyId(CompanySelectionLogic::idText(company))
    , m_displayName(CompanySelectionLogic::displayName(company))
    , m_shared(shared)
    , m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("companyCard"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QFrame#companyCard { background: white; border-radius: 14px; border: %1; }")
                      .arg(highlighted ? QStringLiteral("2px solid #00C853") : QStringLiteral("1px solid #E2E8F0")));

    auto *name = new QLabel(m_displayName, this);
    name->setObjectName(QStringLiteral("companyName"));
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #0F172A;"));

    auto *top = new QHBoxLayout;
    top->addWidget(name, 1);
    if (highlighted) {
        auto *badge = new QLabel(QStringLiteral("✓ Currently Open"), this);
        badge->setObjectName(QStringLiteral("currentlyOpenBadge"));
        badge->setStyleSheet(QStringLiteral("background: #E8F5E9; color: #00C853; border-radius: 8px; padding: 2px 8px;"
                                            "font-size: 11px; font-weight: bold;"));
        top->addWidget(badge);
    }

    const bool hasMenu = !shared || CompanySelectionLogic::sharedRole(company) == QLatin1String("Admin");
    if (hasMenu) {
        auto *menuButton = new QToolButton(this);
        menuButton->setObjectName(QStringLiteral("companyMenuButton"));
        menuButton->setText(QStringLiteral("⋮"));
        menuButton->setAutoRaise(true);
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
        auto *role = new QLabel(QStringLiteral("Shared Role: ") + CompanySelectionLogic::sharedRole(company), this);
        role->setObjectName(QStringLiteral("sharedRole"));
        role->setStyleSheet(QStringLiteral("color: #475569;"));
        layout->addWidget(role);
    }

    auto *hint = new QLabel(highlighted ? QStringLiteral("This is your active workspace")
                                        : QStringLiteral("Tap to open workspace"),
                            this);
    hint->setObjectName(QStringLiteral("cardHint"));
    hint->setStyleSheet(highlighted ? QStringLiteral("color: #00C853; font-size: 12px;")
                                    : QStringLiteral("color: #94A3B8; font-size: 12px;"));
    layout->addWidget(hint);
}

void CompanySelectionCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit openRequested();
    QFrame::mouseReleaseEvent(event);
}

} // namespace sorvik
