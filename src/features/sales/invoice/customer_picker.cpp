/*
 * Runs a search field with a floating list of matching customers. Typing goes through
 * refreshOptions, which sets the filter, counts the rows and places or hides the list; a click
 * goes through chooseOption, which fills the field and then emits customerChosen. The list is
 * created on first use as a child of the window, so the picker has to hide and delete it itself.
 */
#include "features/sales/invoice/customer_picker.h"

#include "features/sales/common/sales_icons.h"
#include "features/sales/invoice/customer_options_model.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/party_option_delegate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>

namespace sorvik::sales {

namespace {
constexpr int kMaxListHeight = 240;
constexpr int kEdgeMargin = 24; // kept clear at the window's right edge
constexpr int kMinListWidth = 200;
} // namespace

// In a window 400 wide, a field at x = 100 gets a list of min(350, 276) = 276. At x = 250 only 126
// would remain, so the width becomes 200 and the list moves left to 176. A window narrower than
// 200 gets a list of its own width at x = 0.
QRect customerOptionsGeometry(QSize window, QPoint below, int rows)
{
    const int height = std::min(kMaxListHeight, rows * ui::PartyOptionDelegate::kRowHeight + 4);
    int left = below.x();
    int width = std::min(window.width() - 50, window.width() - kEdgeMargin - left);
    if (width < kMinListWidth) {
        width = std::min(kMinListWidth, window.width());
        left = std::max(0, window.width() - kEdgeMargin - width);
    }
    return { left, below.y(), width, height };
}

CustomerPicker::CustomerPicker(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    layout->addWidget(iconLabel(SalesIcon::PersonSearch, 22, ui::kGrey, this));

    m_customers = new CustomerOptionsModel(this);
    m_shown = new CustomerFilterModel(this);
    m_shown->setSourceModel(m_customers);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("customerSearchField"));
    m_field->setPlaceholderText(QStringLiteral("Search or add customer..."));
    layout->addWidget(m_field, 1);

    auto *quickAdd = new QToolButton(this);
    quickAdd->setObjectName(QStringLiteral("quickAddPartyButton"));
    quickAdd->setText(QStringLiteral("+"));
    quickAdd->setToolTip(QStringLiteral("Quick-add new party"));
    layout->addWidget(quickAdd);

    // textEdited leaves out setText, so a name filled in by code does not open the list.
    connect(m_field, &QLineEdit::textEdited, this, [this] { refreshOptions(); });
    connect(quickAdd, &QToolButton::clicked, this, [this] {
        hideOptions();
        Q_EMIT quickAddRequested(m_field->text());
    });
    m_field->installEventFilter(this);
}

// If the window has already destroyed the list, the QPointer is null and the delete does nothing.
CustomerPicker::~CustomerPicker()
{
    // The list hangs on the window, not on the picker.
    delete m_options;
}

void CustomerPicker::setCustomers(const QList<records::Party> &customers)
{
    m_customers->setCustomers(customers);
    if (m_options && m_options->isVisible())
        refreshOptions();
}

QString CustomerPicker::text() const
{
    return m_field->text();
}

void CustomerPicker::setText(const QString &text)
{
    m_field->setText(text);
}

bool CustomerPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Focus lost while the mouse is over the list does not hide it, so the click can still reach
    // chooseOption.
    if (watched == m_field && event->type() == QEvent::FocusOut && m_options && !m_options->underMouse())
        hideOptions();
    // Escape is swallowed only while the list is open; otherwise it goes on to whatever else
    // handles it.
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_options && m_options->isVisible()) {
        hideOptions();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CustomerPicker::hideEvent(QHideEvent *event)
{
    // Another screen over the editor: the list does not float over it.
    hideOptions();
    QWidget::hideEvent(event);
}

QAbstractItemModel *CustomerPicker::options() const
{
    return m_shown;
}

void CustomerPicker::chooseOption(const QModelIndex &index)
{
    // Rows count only in the filtered model, so an index from another model is ignored and not
    // mapped to a wrong customer.
    if (!index.isValid() || index.model() != m_shown)
        return;
    // A copy, because a receiver of customerChosen may call setCustomers and replace the list it
    // came from.
    const records::Party chosen = m_customers->customers().at(m_shown->mapToSource(index).row());
    m_field->setText(chosen.partyName);
    hideOptions();
    Q_EMIT customerChosen(chosen);
}

void CustomerPicker::refreshOptions()
{
    m_shown->setTyped(m_field->text());
    const int count = m_shown->rowCount();
    if (count == 0) {
        hideOptions();
        return;
    }
    QWidget *host = window();
    if (!m_options) {
        m_options = new QListView(host);
        m_options->setObjectName(QStringLiteral("customerOptions"));
        // Without focus on the list, the keyboard stays with the field and typing can go on.
        m_options->setFocusPolicy(Qt::NoFocus);
        m_options->setUniformItemSizes(true);
        m_options->setMouseTracking(true);
        m_options->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_options->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_options->setItemDelegate(new ui::PartyOptionDelegate(m_options));
        m_options->setModel(m_shown);
        theme::setRole(m_options, "customerPickerOptions");
        connect(m_options, &QListView::clicked, this, &CustomerPicker::chooseOption);
    }
    m_options->scrollToTop();
    // Worked out on each refresh, as the row count, the window size and the field's place may have
    // changed.
    m_options->setGeometry(
        customerOptionsGeometry(host->size(), m_field->mapTo(host, QPoint(0, m_field->height() + 2)), count));
    m_options->show();
    m_options->raise();
}

void CustomerPicker::hideOptions()
{
    if (m_options)
        m_options->hide();
}

} // namespace sorvik::sales
