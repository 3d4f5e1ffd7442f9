/*
 * Feeds a list view with a company's fund entries page by page and paints each one as a card. A
 * load replaces the rows with the first page; after that the view's own canFetchMore and fetchMore
 * calls append the page that follows the last row held. Replies can arrive after a newer load has
 * begun, so both coroutines note m_generation at their start and drop a reply whose number is out
 * of date. The delegate takes whole entries from the model instead of asking for them role by
 * role.
 */
#include "features/finance/fund_entries_model.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/funds/funds_service.h"
#include "core/number_format.h"
#include "features/finance/fund_entry_form.h"
#include "shared/desktop/app_theme.h"

#include <QPainter>
#include <QPointer>

namespace sorvik::finance {

FundEntriesModel::FundEntriesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QCoro::Task<void> FundEntriesModel::load(QString companyId)
{
    const int generation = ++m_generation;
    QPointer<FundEntriesModel> self(this);
    std::optional<QList<FundEntry>> page;
    try {
        auto pageTask = FundsService::entriesPage(companyId, std::nullopt, kPage);
        page = co_await pageTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error loading fund entries: "), errorText(error));
    }
    // The model may be destroyed during the wait, so self is tested before any member is read. An
    // empty page means the call threw.
    if (!self || generation != m_generation || !page)
        co_return;
    beginResetModel();
    m_companyId = companyId;
    m_entries = *page;
    // A page of 50 leaves the end open, while 49 rows mark the list as exhausted.
    m_exhausted = page->size() < kPage;
    m_fetching = false;
    endResetModel();
}

int FundEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant FundEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    if (role == Qt::DisplayRole)
        return entryTitle(m_entries.at(index.row()));
    if (role == Qt::ToolTipRole && m_offersDelete)
        return QStringLiteral("Delete");
    return {};
}

bool FundEntriesModel::canFetchMore(const QModelIndex &parent) const
{
    // One page at a time: a second fetch during the first would start from the same last entry and
    // add its rows twice.
    return !parent.isValid() && !m_exhausted && !m_fetching;
}

void FundEntriesModel::fetchMore(const QModelIndex &parent)
{
    // The task runs at once up to its first wait, so m_fetching is already set when control
    // returns to the view.
    if (canFetchMore(parent))
        loadNextPage();
}

QCoro::Task<void> FundEntriesModel::loadNextPage()
{
    // The number is read, not raised: a next page must not make a load under way look outdated.
    const int generation = m_generation;
    QPointer<FundEntriesModel> self(this);
    m_fetching = true;
    std::optional<QList<FundEntry>> page;
    try {
        std::optional<FundEntry> last;
        if (!m_entries.isEmpty())
            last = m_entries.last();
        auto pageTask = FundsService::entriesPage(m_companyId, std::move(last), kPage);
        page = co_await pageTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error loading fund entries: "), errorText(error));
    }
    if (!self || generation != m_generation)
        co_return;
    m_fetching = false;
    // A failed fetch counts as the end too, so scrolling does not repeat it; the next successful
    // load sets this anew.
    m_exhausted = !page || page->size() < kPage;
    // Row numbers are inclusive: 50 rows held and 20 new ones give 50 to 69. An empty page is
    // skipped because its last row would come before its first.
    if (page && !page->isEmpty()) {
        beginInsertRows({}, int(m_entries.size()), int(m_entries.size() + page->size()) - 1);
        m_entries.append(*page);
        endInsertRows();
    }
}

void FundEntryCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast gives null for a proxy model, and such rows stay unpainted.
    const auto *model = qobject_cast<const FundEntriesModel *>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const FundEntry &entry = model->entryAt(index.row());
    const bool in = entry.isMoneyIn();
    const QColor accent = in ? theme::twGreen600 : theme::twRed600;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(4, 3, -4, -3);
    painter->setPen(theme::grey300);
    painter->setBrush(option.state & QStyle::State_MouseOver ? theme::grey100 : theme::white);
    painter->drawRoundedRect(card, 10, 10);

    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics metrics(option.font);
    const int line = metrics.height() + 3;
    painter->setPen(accent);
    painter->setFont(bold);
    const QRect arrow(card.left() + 10, card.top(), 28, card.height());
    painter->drawText(arrow, Qt::AlignCenter, in ? QStringLiteral("↙") : QStringLiteral("↗"));

    const int amountWidth = 160;
    // The width keeps long titles clear of the amount: in a card 600 wide the text covers 45 to
    // 424 and the amount starts at 427.
    const QRect text(arrow.right() + 8, card.top() + 8, card.width() - amountWidth - 60, card.height() - 16);
    painter->setPen(theme::text);
    painter->drawText(QRect(text.left(), text.top(), text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(bold).elidedText(entryTitle(entry), Qt::ElideRight, text.width()));
    painter->setFont(option.font);
    painter->setPen(theme::mutedText);
    // y moves down only past a note, so without one the account label takes the second line.
    int y = text.top() + line;
    const QString note = entry.note.value_or(QString());
    if (!note.isEmpty()) {
        painter->drawText(QRect(text.left(), y, text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(note, Qt::ElideRight, text.width()));
        y += line;
    }
    painter->drawText(
        QRect(text.left(), y, text.width(), line), Qt::AlignLeft | Qt::AlignVCenter, accountLabel(entry));

    painter->setFont(bold);
    painter->setPen(accent);
    const QRect right(card.right() - amountWidth - 12, card.top() + 8, amountWidth, line);
    painter->drawText(right, Qt::AlignRight | Qt::AlignVCenter,
        (in ? QStringLiteral("+") : QStringLiteral("-")) + fmt::rupees2(entry.amount));
    if (model->offersDelete()) {
        painter->setFont(option.font);
        painter->setPen(theme::twRed600);
        painter->drawText(QRect(right.left(), right.bottom() + 2, amountWidth, line),
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Delete"));
    }
    painter->restore();
}

QSize FundEntryCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Room for three lines whether or not there is a note: a font height of 17 gives (17 + 3) * 3
    // + 18 = 78.
    return QSize(option.rect.width(), (QFontMetrics(option.font).height() + 3) * 3 + 18);
}

} // namespace sorvik::finance
