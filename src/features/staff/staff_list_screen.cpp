/*
 * Shows the staff list as one of three stacked pages: spinner, empty text or cards. A read fills
 * m_staff, and showRows() copies it into the model and picks the page, so the flag, the rows and
 * the visible page change together. Taps and the add button both lead to openEditor(), which waits
 * for the editor to close and starts another read when it reports a change. Both coroutines can
 * outlive the screen, so they check that it is still there before touching it again.
 */
#include "features/staff/staff_list_screen.h"

#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "features/staff/add_edit_staff_screen.h"
#include "features/staff/staff_card_delegate.h"
#include "features/staff/staff_rows_model.h"
#include "features/staff/staff_writes.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/busy_page.h"
#include "shared/desktop/list_tap_filter.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/responsive.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxContentWidth = 1320;
// The values are the page indexes in the stack, so they must match the order in which the
// constructor inserts the pages.
enum StaffListPage { SpinnerPage, EmptyPage, ListPage };

} // namespace

StaffListScreen::StaffListScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"StaffListScreen"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QFrame;
    bar->setObjectName(u"staffTitleBar"_s);
    theme::setRole(bar, "staffTitleBar");
    auto *barLayout = new QHBoxLayout(bar);
    auto *back = new QToolButton;
    back->setObjectName(u"backButton"_s);
    back->setText(u"←"_s);
    back->setToolTip(u"Back"_s);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    barLayout->addWidget(back);
    auto *title = new QLabel(u"Staff Management"_s);
    title->setObjectName(u"screenTitle"_s);
    theme::setRole(title, "sectionTitle");
    barLayout->addWidget(title, 1);
    outer->addWidget(bar);

    auto *centring = new QHBoxLayout;
    m_content = new QWidget;
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(16, 8, 16, 8);
    m_pages = new QStackedWidget;

    auto *spinnerPage = busyPage(u"staffSpinner"_s);
    theme::setRole(spinnerPage, "staffListScreenSpinner");

    auto *emptyPage = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch(1);
    auto *badge = new QLabel;
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(QIcon(u":/images/icon_id_card.svg"_s).pixmap(36, 36));
    emptyLayout->addWidget(badge);
    auto *emptyText = new QLabel(u"No staff members added yet."_s);
    emptyText->setObjectName(u"emptyStaffText"_s);
    emptyText->setAlignment(Qt::AlignCenter);
    theme::setRole(emptyText, "staffListScreenEmptyText");
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);

    // One view over the members: a read resets the model, never a widget
    // per member.
    auto *listPage = new QWidget;
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 8, 0, 72); // room under the last card for "ADD STAFF"
    m_rows = new staff::StaffRowsModel(listPage);
    m_list = new QListView;
    m_list->setObjectName(u"staffList"_s);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new staff::StaffCardDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    // Lets the background behind the list show between the cards.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    auto *taps = new ListTapFilter(m_list);
    connect(taps, &ListTapFilter::tapped, this, [this](const QModelIndex &index) {
        // An invalid index has no row, and member() does no bounds handling of its own.
        if (index.isValid())
            openEditor(m_rows->member(index.row()));
    });
    listLayout->addWidget(m_list);

    m_pages->insertWidget(SpinnerPage, spinnerPage);
    m_pages->insertWidget(EmptyPage, emptyPage);
    m_pages->insertWidget(ListPage, listPage);
    content->addWidget(m_pages, 1);
    centring->addWidget(m_content);
    outer->addLayout(centring, 1);

    // Offered at every width, to whoever may edit settings.
    if (StaffPermissions::hasAccess(u"settings"_s, u"edit"_s)) {
        // Parented to the screen but put in no layout, so it floats over the list and
        // resizeEvent() places it. The access check runs once, here; without access the pointer
        // stays null and later uses must test it.
        m_addButton = new QPushButton(u"+  ADD STAFF"_s, this);
        m_addButton->setObjectName(u"addStaffButton"_s);
        m_addButton->setCursor(Qt::PointingHandCursor);
        m_addButton->setMinimumHeight(44);
        theme::setRole(m_addButton, "staffListScreenAddButton");
        m_addButton->adjustSize();
        connect(m_addButton, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    }

    // m_loading already starts true; the call is needed to bring the spinner page to the front. It
    // uses m_pages, so it has to follow the building of the pages.
    setLoading(true);
    // The coroutine runs at once up to its first suspension and goes on by itself after the
    // constructor returns; nothing waits for the returned task.
    loadStaff();
}

void StaffListScreen::setLoading(bool loading)
{
    m_loading = loading;
    showRows();
}

// While loading, the model keeps its earlier rows behind the spinner and is reset only once
// loading ends.
void StaffListScreen::showRows()
{
    if (m_loading) {
        m_pages->setCurrentIndex(SpinnerPage);
        return;
    }
    m_rows->setMembers(m_staff);
    m_pages->setCurrentIndex(m_staff.isEmpty() ? EmptyPage : ListPage);
}

QCoro::Task<void> StaffListScreen::loadStaff()
{
    const std::optional<QString> companyId = AppGlobals::currentCompanyId;
    // With no company there is nothing to read: the spinner gives way to the rows held so far, and
    // staffLoaded() is not emitted.
    if (!companyId) {
        setLoading(false);
        co_return;
    }
    // Taken before the first suspension, since the screen may be deleted while the read is under
    // way.
    QPointer<StaffListScreen> self(this);
    setLoading(true);
    auto fetching = staff::fetchStaff(*companyId);
    const StepFailure failure { .logContext = u"Error fetching staff: "_s, .showSnack = false };
    auto step = resultIfShown(this, std::move(fetching), failure);
    const std::optional<staff::StaffMembers> members = co_await step;
    // Without a result the earlier rows stay: a failed reread shows the old list again, a failed
    // first read the empty page.
    if (members)
        m_staff = *members;
    if (stillShown(self)) {
        // Comes before the signal, so a receiver of staffLoaded() finds isLoading() false and the
        // new rows in place.
        setLoading(false);
        Q_EMIT staffLoaded();
    }
}

// The member is taken by value: a reread may reset the model while the editor is open, and a
// reference into its rows would then dangle. No member means the editor starts a new one.
QCoro::Task<void> StaffListScreen::openEditor(std::optional<staff::StaffMember> member)
{
    QPointer<StaffListScreen> self(this);
    // Built before the co_await: g++ 12 may destroy its temporaries twice.
    auto *editor = new AddEditStaffScreen(member);
    auto opening = Navigator::instance().push(editor);
    const QVariant result = co_await opening;
    // Only a real boolean true causes a reread. The type test matters because toBool() would also
    // accept values such as a non-zero number, while an editor closed without a result gives an
    // invalid variant.
    if (stillShown(self) && result.typeId() == QMetaType::Bool && result.toBool())
        co_await loadStaff();
}

// Caps the content width on a desktop layout and keeps the add button 24 pixels from the right and
// bottom edges. In a screen of 1000 x 700 a button of 140 x 44 goes to (836, 632). Its 44 + 24 =
// 68 pixels fit in the 72 left free under the last card.
void StaffListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // QWIDGETSIZE_MAX is Qt's value for no limit, so it lifts a cap set at an earlier, wider size.
    m_content->setMaximumWidth(Responsive::isDesktop(this) ? kMaxContentWidth : QWIDGETSIZE_MAX);
    if (m_addButton) {
        m_addButton->adjustSize();
        m_addButton->move(width() - m_addButton->width() - 24, height() - m_addButton->height() - 24);
        // Keeps the button above the content it overlaps.
        m_addButton->raise();
    }
}

} // namespace sorvik
