/*
 * Shows company cards and turns mouse and keyboard input into requests to open, rename or delete.
 * The list changes no company itself: it emits signals and leaves the action to whoever is
 * connected. A click is put together from press and release on the same card, and the spot of the
 * release decides between opening the card and showing its menu. Mouse movement feeds the hovered
 * mark to the delegate, which paints it.
 */
#include "features/auth/company_card_list.h"

#include "features/auth/company_card_delegate.h"
#include "features/auth/company_cards_model.h"
#include "shared/desktop/app_theme.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidgetAction>

namespace sorvik {

namespace {

// A menu entry drawn in red.
QAction *addRedAction(QMenu *menu, const QString &text)
{
    // A widget stands in for the usual entry so that the theme can style it. Clicks on that button
    // do not reach the action by themselves, so they are passed on as trigger(). They do not close
    // the menu either; showMenu() does that.
    auto *action = new QWidgetAction(menu);
    action->setText(text);
    auto *button = new QPushButton(text, menu);
    button->setFlat(true);
    theme::setRole(button, "companySelectionCardButton");
    QObject::connect(button, &QPushButton::clicked, action, [action] { action->trigger(); });
    action->setDefaultWidget(button);
    menu->addAction(action);
    return action;
}

} // namespace

CompanyCardList::CompanyCardList(bool shared, QWidget *parent)
    : QListView(parent)
    , m_cards(new CompanyCardsModel(shared, this))
    , m_delegate(new CompanyCardDelegate(this))
{
    setModel(m_cards);
    setItemDelegate(m_delegate);
    // Cards are never selected; the current index alone tells the keyboard which card is meant.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events would come only while a button is held, and the mark would not
    // react to hovering.
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
}

// The area is worked out from the row as it is scrolled now, so `point` must be in viewport
// coordinates.
bool CompanyCardList::onMenuMark(const QModelIndex &index, const QPoint &point) const
{
    return index.isValid() && index.data(CompanyCardsModel::HasMenuRole).toBool()
        && CompanyCardDelegate::menuArea(visualRect(index)).contains(point);
}

void CompanyCardList::mousePressEvent(QMouseEvent *event)
{
    // Another button stores no card, so a release after it is no click. The index is persistent:
    // it follows its card if rows shift before the release, and turns invalid if the card is
    // removed.
    m_pressed = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
    QListView::mousePressEvent(event);
}

void CompanyCardList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    const QModelIndex released = indexAt(point);
    // Copied and cleared before the checks, so each release ends its press, even one that is no
    // click.
    const QModelIndex pressed = m_pressed;
    m_pressed = QModelIndex();
    // A press dragged off its card is no click.
    if (event->button() != Qt::LeftButton || !released.isValid() || released != pressed)
        return;
    if (onMenuMark(released, point))
        showMenu(released.row(),
            viewport()->mapToGlobal(CompanyCardDelegate::menuArea(visualRect(released)).bottomLeft()));
    else
        Q_EMIT openRequested(released.row());
}

void CompanyCardList::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    const QModelIndex under = indexAt(event->position().toPoint());
    hoverMenu(onMenuMark(under, event->position().toPoint()) ? under : QModelIndex());
}

// No move event reports that the mouse has left, so the highlight is cleared here.
void CompanyCardList::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    hoverMenu({});
}

void CompanyCardList::hoverMenu(const QModelIndex &index)
{
    // Moving within one mark changes nothing, so the repaint is skipped. Otherwise the list's and
    // the delegate's copies change together before the repaint.
    if (index == m_hoveredMenu)
        return;
    m_hoveredMenu = index;
    m_delegate->setHoveredMenu(index);
    viewport()->update();
}

void CompanyCardList::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Without a current card the key goes on to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        Q_EMIT openRequested(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void CompanyCardList::showMenu(int row, const QPoint &at)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("companyMenu"));
    // Each call makes a new menu, which frees itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *rename = menu->addAction(QStringLiteral("Rename Workspace"));
    menu->addSeparator();
    QAction *remove = addRedAction(menu, QStringLiteral("Delete Workspace"));
    // Taken now: the list may be read again while the menu is open.
    const QString id = m_cards->company(row).id;
    const QString name = m_cards->index(row).data().toString();
    connect(rename, &QAction::triggered, this, [this, menu, id, name] {
        menu->close();
        Q_EMIT renameRequested(id, name);
    });
    // Closed by hand because the button in the red entry leaves the menu open. The deletion on
    // close is deferred, so the handler can still finish.
    connect(remove, &QAction::triggered, this, [this, menu, id, name] {
        menu->close();
        Q_EMIT deleteRequested(id, name);
    });
    // Returns at once, unlike exec(); the handlers run later, which is why they hold copies of the
    // id and name.
    menu->popup(at);
}

} // namespace sorvik
