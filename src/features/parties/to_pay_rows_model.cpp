/*
 * Holds the rows of the to-pay list, fetches them page by page and paints them as tiles. `load`
 * replaces everything with the first page of a search, and the view then asks for more through
 * `canFetchMore` and `fetchMore`. Both paths compare a generation number after their wait, so a
 * reply that belongs to an older load is dropped. The delegate reads whole records from the model
 * through `rowAt` and not through roles.
 */
#include "features/parties/to_pay_rows_model.h"

#include "backend/schema/party_columns.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/party_balance_words.h"
#include "core/records/record_fields.h"
#include "features/parties/party_colors.h"
#include "features/parties/to_pay_data.h"
#include "shared/desktop/app_theme.h"

#include <QPainter>
#include <QPointer>

namespace sorvik::parties {

using Parties = backend::columns::Parties;

ToPayRowsModel::ToPayRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QCoro::Task<void> ToPayRowsModel::load(QString companyId, QString search)
{
    // Typing "ra" may start load 1 for "r" and load 2 for "ra". If the reply to load 1 comes last,
    // 1 no longer equals `m_generation` and its rows are ignored.
    const int generation = ++m_generation;
    QPointer<ToPayRowsModel> self(this);
    m_loading = true;
    Q_EMIT loadingChanged();
    std::optional<backend::Records> page;
    try {
        auto pageTask = fetchToPayPage(companyId, search, std::nullopt, kPage);
        page = co_await pageTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("ToPayPartiesScreen fetch: "), errorText(error));
    }
    // `self` must be tested first, as `m_generation` is a member of an object that may be gone.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (page) {
        beginResetModel();
        // Company and search are stored only with their rows, so that the next page continues the
        // list that is shown.
        m_companyId = companyId;
        m_search = search;
        m_rows = *page;
        // A page of 49 rows is the last one. A full 50 may have more behind it; if not, the next
        // fetch comes back empty and ends the paging.
        m_exhausted = page->size() < kPage;
        // A next page overtaken by this load returns before it clears the flag, so it is cleared
        // here.
        m_fetching = false;
        endResetModel();
    }
    Q_EMIT loadingChanged();
}

int ToPayRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ToPayRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return records::textField(m_rows.at(index.row()), Parties::partyName);
    return {};
}

// `m_exhausted` starts as true, so a view cannot ask for a next page before the first load has
// filled the model.
bool ToPayRowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_exhausted && !m_fetching && !m_loading;
}

void ToPayRowsModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        loadNextPage();
}

QCoro::Task<void> ToPayRowsModel::loadNextPage()
{
    // Read but not raised: a next page extends the current list, and only a new load may outdate
    // it.
    const int generation = m_generation;
    QPointer<ToPayRowsModel> self(this);
    // Set before the wait, so that further requests from the view do not fetch the same page
    // twice.
    m_fetching = true;
    std::optional<backend::Records> page;
    try {
        auto pageTask = fetchToPayPage(m_companyId, m_search, paging::lastRowOf(m_rows), kPage);
        page = co_await pageTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("ToPayPartiesScreen fetch: "), errorText(error));
    }
    if (!self || generation != m_generation)
        co_return;
    m_fetching = false;
    // A failed page also ends the paging, which stops the view from asking over and over; the next
    // successful load decides afresh.
    m_exhausted = !page || page->size() < kPage;
    // The range for `beginInsertRows` is inclusive: 20 rows after 50 are 50 to 69. An empty page
    // would give a last row before the first, so it is skipped.
    if (page && !page->isEmpty()) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page->size()) - 1);
        m_rows.append(*page);
        endInsertRows();
    }
}

void ToPayTileDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Works on `ToPayRowsModel` directly; with a proxy model in between, the cast gives null and
    // nothing is painted.
    const auto *model = qobject_cast<const ToPayRowsModel *>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const backend::Record &row = model->rowAt(index.row());
    const QString name = records::textField(row, Parties::partyName);
    const QString type = records::textField(row, Parties::partyType);
    const QString phone = records::textField(row, Parties::phoneNumber);
    // An exact comparison: any type other than "Supplier" gets the blue accent.
    const QColor accent = type == QStringLiteral("Supplier") ? supplierOrange() : theme::blue600;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(4, 3, -4, -3);
    painter->setPen(theme::grey300);
    painter->setBrush(option.state & QStyle::State_HasFocus ? theme::grey100 : theme::white);
    painter->drawRoundedRect(card, 8, 8);

    const int side = card.height() - 16;
    const QRect square(card.left() + 10, card.top() + 8, side, side);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::grey100);
    painter->drawRoundedRect(square, 6, 6);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(accent);
    painter->drawText(square, Qt::AlignCenter, name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());

    const int line = QFontMetrics(option.font).height() + 2;
    const int rightWidth = 130;
    // The name takes what the square, the amount column and the gaps leave: a card 312 wide with a
    // square of 38 gives 312 - 38 - 130 - 48 = 96 pixels, and longer names are elided.
    const QRect text(
        square.right() + 12, card.top() + 8, card.width() - side - rightWidth - 48, card.height() - 16);
    painter->setPen(theme::text);
    painter->drawText(QRect(text.left(), text.top(), text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(bold).elidedText(
            name.isEmpty() ? QStringLiteral("-") : name, Qt::ElideRight, text.width()));
    painter->setFont(option.font);
    painter->setPen(theme::mutedText);
    painter->drawText(QRect(text.left(), text.top() + line, text.width(), line),
        Qt::AlignLeft | Qt::AlignVCenter, phone.isEmpty() ? type : type + QStringLiteral("   ") + phone);

    const QRect right(card.right() - rightWidth - 28, card.top() + 8, rightWidth, card.height() - 16);
    // Keeps its default value if the balance cannot be read, and the tile is still drawn with that
    // amount.
    Money balance;
    try {
        balance = balances::partyBalance(row);
    } catch (const std::exception &) {
        // painted rows never end the paint
    }
    painter->setFont(bold);
    painter->setPen(payRed());
    painter->drawText(QRect(right.left(), right.top(), right.width(), line),
        Qt::AlignRight | Qt::AlignVCenter, balances::balanceAmountText(balance));
    painter->setFont(option.font);
    painter->drawText(QRect(right.left(), right.top() + line, right.width(), line),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("TO PAY"));
    painter->setPen(theme::mutedText);
    painter->drawText(
        QRect(card.right() - 24, card.top(), 16, card.height()), Qt::AlignCenter, QStringLiteral("\u203A"));
    painter->restore();
}

QSize ToPayTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Must stay the same line height as in `paint`. With a font height of 16 a line is 18 and the
    // row 60; the card inside is 54 and its content 38, enough for two lines of 18.
    const int line = QFontMetrics(option.font).height() + 2;
    return { 320, line * 2 + 24 };
}

} // namespace sorvik::parties
