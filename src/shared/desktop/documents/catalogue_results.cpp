/*
 * Shows the catalogue entries that match a search text and reports the one clicked. search()
 * rebuilds the model's rows, each carrying its entry's position in the catalogue; the delegate
 * paints from those rows, and a click follows the position back to the item sent with chosen().
 * The kind passed in settles the list's name and height, the detail text and the wording for no
 * match.
 */
#include "shared/desktop/documents/catalogue_results.h"

#include "shared/desktop/app_theme.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace sorvik::documents {

namespace {

// Which catalogue entry a result row shows; -1 on the "none" row.
constexpr int kCatalogueEntryRole = Qt::UserRole + 1;
// Name and detail are stored apart because the display text joins them with a line break, while
// the delegate draws them in different fonts and cuts each one separately.
constexpr int kNameRole = Qt::UserRole + 2;
constexpr int kDetailRole = Qt::UserRole + 3;
constexpr int kRowPadding = 12;

// A row: the name over the kind's line, with room around them and a rule
// under them; the "none" row greyed in the middle.
class CatalogueRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QRect row = option.rect;
        if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
            painter->fillRect(row, theme::hoverTint);
        painter->setPen(theme::divider);
        painter->drawLine(row.bottomLeft(), row.bottomRight());
        const QRect text = row.adjusted(kRowPadding, 0, -kRowPadding, 0);
        // The "none" row must store -1 explicitly: a row without this value would read as 0 and
        // pass for the first entry.
        if (index.data(kCatalogueEntryRole).toInt() < 0) {
            painter->setPen(theme::mutedText);
            painter->drawText(text, Qt::AlignCenter, index.data().toString());
            // This early way out needs its own restore() to match the save() above.
            painter->restore();
            return;
        }
        QFont nameFont = option.font;
        nameFont.setBold(true);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics detailMetrics(option.font);
        // Centres the two lines and the 2 pixels between them. With a name 18 high and a detail 16
        // high, sizeHint() gives 18 + 16 + 2 + 24 = 60; the name then starts 12 below the row's
        // top and the detail at 32, leaving 12 below it.
        const int top = row.top() + (row.height() - nameMetrics.height() - detailMetrics.height() - 2) / 2;
        painter->setFont(nameFont);
        painter->setPen(theme::text);
        painter->drawText(QRect(text.left(), top, text.width(), nameMetrics.height()), Qt::AlignLeft,
            nameMetrics.elidedText(index.data(kNameRole).toString(), Qt::ElideRight, text.width()));
        painter->setFont(option.font);
        painter->setPen(theme::mutedText);
        painter->drawText(
            QRect(text.left(), top + nameMetrics.height() + 2, text.width(), detailMetrics.height()),
            Qt::AlignLeft,
            detailMetrics.elidedText(index.data(kDetailRole).toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Measured with the same bold font as in paint(); change both together, or the text no
        // longer fits the row. The height does not depend on the index, as uniform item sizes
        // require.
        QFont nameFont = option.font;
        nameFont.setBold(true);
        return { 0,
            QFontMetrics(nameFont).height() + QFontMetrics(option.font).height() + 2 + 2 * kRowPadding };
    }
};

// `needle` must already be in lower case, since only the item's side is lowered here. An empty
// needle matches every item, and an item without a SKU can match by name only.
bool matches(const records::Item &item, const QString &needle)
{
    return needle.isEmpty() || item.name.toLower().contains(needle)
        || item.sku.value_or(QString()).toLower().contains(needle);
}

} // namespace

CatalogueResults::CatalogueResults(CatalogueResultsKind kind, QList<records::Item> catalogue, QWidget *parent)
    : QListView(parent)
    , m_kind(std::move(kind))
    , m_catalogue(std::move(catalogue))
{
    // From here on the members are read, not the parameters, which have been moved from.
    setObjectName(m_kind.listName);
    theme::setRole(this, "catalogueResults");
    m_matches = new QStandardItemModel(this);
    setModel(m_matches);
    setItemDelegate(new CatalogueRowDelegate(this));
    setUniformItemSizes(true);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // long names are cut with "…"
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (m_kind.fixedHeight)
        setFixedHeight(m_kind.height);
    else
        setMaximumHeight(m_kind.height);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The position comes from the row's data and not its row number: if a search leaves
        // entries 2 and 5, the second row carries 5. The check below turns away the -1 of the
        // "none" row.
        const int at = index.isValid() ? index.data(kCatalogueEntryRole).toInt() : -1;
        if (at >= 0 && at < m_catalogue.size())
            Q_EMIT chosen(m_catalogue.at(at));
    });
    // An empty search fills the list with the whole catalogue at the start.
    search(QString());
}

// Returns the number of matching entries; the "none" row is added after the count and so is not
// part of it.
int CatalogueResults::search(const QString &text)
{
    const QString needle = text.toLower();
    // The model owns its items, so this also deletes the rows of the previous search.
    m_matches->clear();
    for (int i = 0; i < m_catalogue.size(); ++i) {
        if (!matches(m_catalogue.at(i), needle))
            continue;
        const records::Item &item = m_catalogue.at(i);
        const QString detail = m_kind.detailText(item);
        auto *row = new QStandardItem(item.name + QLatin1Char('\n') + detail);
        row->setData(i, kCatalogueEntryRole);
        row->setData(item.name, kNameRole);
        row->setData(detail, kDetailRole);
        m_matches->appendRow(row);
    }
    const int found = m_matches->rowCount();
    // A kind with an empty `noneRow` gets an empty list when nothing matches.
    if (found == 0 && !m_kind.noneRow.isEmpty()) {
        auto *none = new QStandardItem(m_kind.noneRow);
        none->setData(-1, kCatalogueEntryRole);
        // A disabled row cannot be selected, so it reads as a message and not as a choice.
        none->setEnabled(false);
        m_matches->appendRow(none);
    }
    return found;
}

} // namespace sorvik::documents
