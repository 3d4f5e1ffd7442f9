#include "features/sales/invoice/customer_picker.h"

#include "core/records/record_fields.h"
#include "features/sales/invoice/customer_picker_logic.h"
#include "features/sales/common/sale_item_row.h"
#include "features/sales/common/sales_icons.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace sorvik::sales {

namespace {
constexpr int kMaxListHeight = 240;
constexpr int kRowHeight = 52;
} // namespace

CustomerPicker::CustomerPicker(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    layout->addWidget(iconLabel(SalesIcon::PersonSearch, 22, ui::kGrey, this));

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("customerSearchField"));
    m_field->setPlaceholderText(QStringLiteral("Search or add customer..."));
    layout->addWidget(m_field, 1);

    auto *quickAdd = new QToolButton(this);
    quickAdd->setObjectName(QStringLiteral("quickAddPartyButton"));
    quickAdd->setText(QStringLiteral("+"));
    quickAdd->setToolTip(QStringLiteral("Quick-add new party"));
    layout->addWidget(quickAdd);

    connect(m_field, &QLineEdit::textEdited, this, [this] { refreshOptions(); });
    connect(quickAdd, &QToolButton::clicked, this, [this] {
        hideOptions();
        Q_EMIT quickAddRequested(m_field->text());
    });
    m_field->installEventFilter(this);
}

void CustomerPicker::setCustomers(const QList<QJsonObject> &customers)
{
    m_customers = customers;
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
    if (watched == m_field && event->type() == QEvent::FocusOut && m_options && !m_options->underMouse())
        hideOptions();
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_options && m_options->isVisible()) {
        hideOptions();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *CustomerPicker::optionRow(const QJsonObject &customer)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    const QString name = records::optionalText(customer.value(QStringLiteral("party_name"))).value_or(QString());

    auto *badge = new QLabel(name.left(1).toUpper(), row);
    badge->setFixedSize(32, 32);
    badge->setAlignment(Qt::AlignCenter);
    theme::setRole(badge, "customerBadge");
    layout->addWidget(badge);
    layout->addWidget(new QLabel(name, row), 1);

    const BalanceChip balance = customerBalanceChip(customer);
    const QColor colour = balance.tone == balances::BalanceTone::Receive ? ui::kOrange
                         : balance.tone == balances::BalanceTone::Pay   ? ui::kGreen
                                                                        : ui::kGrey;
    auto *tag = ui::chip(balance.text, colour, row);
    tag->setObjectName(QStringLiteral("balanceChip"));
    tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(tag, 0, Qt::AlignVCenter);
    return row;
}

void CustomerPicker::refreshOptions()
{
    m_shown = filterCustomers(m_customers, m_field->text());
    if (m_shown.isEmpty()) {
        hideOptions();
        return;
    }
    QWidget *host = window();
    if (!m_options) {
        m_options = new QListWidget(host);
        m_options->setObjectName(QStringLiteral("customerOptions"));
        m_options->setFocusPolicy(Qt::NoFocus);
        theme::setRole(m_options, "customerPickerOptions");
        connect(m_options, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            const int index = m_options->row(item);
            if (index < 0 || index >= m_shown.size())
                return;
            const QJsonObject chosen = m_shown.at(index);
            m_field->setText(records::optionalText(chosen.value(QStringLiteral("party_name"))).value_or(QString()));
            hideOptions();
            Q_EMIT customerChosen(chosen);
        });
    }
    m_options->clear();
    for (const QJsonObject &customer : std::as_const(m_shown)) {
        auto *item = new QListWidgetItem(m_options);
        item->setSizeHint(QSize(0, kRowHeight));
        item->setText(QString()); // the row widget draws it
        m_options->setItemWidget(item, optionRow(customer));
    }
    const QPoint below = m_field->mapTo(host, QPoint(0, m_field->height() + 2));
    const int width = std::max(200, host->width() - 50);
    const int height = std::min(kMaxListHeight, int(m_shown.size()) * kRowHeight + 4);
    m_options->setGeometry(std::min(below.x(), std::max(0, host->width() - width)), below.y(), width, height);
    m_options->show();
    m_options->raise();
}

void CustomerPicker::hideOptions()
{
    if (m_options)
        m_options->hide();
}

} // namespace sorvik::sales
