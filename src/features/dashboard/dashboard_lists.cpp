/*
 * Turns the near-expiry batches and low-stock items of a load into two ready-made dashboard
 * sections. Both builders follow the same path: a section label on top, then a card with an icon
 * heading, then the rows. They neither filter nor sort, so the thresholds must have been applied
 * to the lists beforehand, and an empty list still yields a card with its heading. The widgets are
 * snapshots without update methods; new figures need new sections.
 */
#include "features/dashboard/dashboard_lists.h"

#include "features/dashboard/dashboard_cards.h"
#include "features/dashboard/dashboard_texts.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/session/app_globals.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sorvik {

namespace {

// The card comes back without a parent. Adding it to a section's layout makes the section its
// owner.
QFrame *sectionCard(const QString &name)
{
    auto *card = new QFrame;
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    theme::setRole(card, "dashboardCard");
    return card;
}

QLabel *tag(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    theme::setRole(label, "warningTag");
    return label;
}

} // namespace

// The returned section has no parent, so the caller must place or delete it. nearExpiryDays only
// feeds the heading; it doesn't select batches here.
QWidget *buildNearExpirySection(const QList<NearExpiryBatch> &batches, int nearExpiryDays)
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("nearExpirySection"));
    auto *outer = new QVBoxLayout(section);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(buildSectionLabel(QStringLiteral("NEAR EXPIRY")));

    QFrame *card = sectionCard(QStringLiteral("nearExpiryCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(dashboardIcon(QStringLiteral("◴"), payScheme(), 28));
    auto *heading = new QLabel(dashboard_texts::nearExpiryHeading(nearExpiryDays));
    heading->setObjectName(QStringLiteral("nearExpiryHeading"));
    theme::setRole(heading, "dashStrong");
    head->addWidget(heading, 1);
    layout->addLayout(head);

    // Stops at the shorter of the list and the limit. Twelve batches give eight rows, and the last
    // four are left out without a note.
    for (qsizetype i = 0; i < batches.size() && i < kNearExpiryRowsShown; ++i) {
        const NearExpiryBatch &batch = batches[i];
        auto *row = new QFrame;
        row->setObjectName(QStringLiteral("nearExpiryRow"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *texts = new QVBoxLayout;
        auto *name = new QLabel(batch.itemName);
        name->setObjectName(QStringLiteral("nearExpiryName"));
        theme::setRole(name, "dashboardListsName");
        // Only a missing number becomes "-"; one stored as empty text shows as "Batch: " with
        // nothing after it.
        auto *number = new QLabel(QStringLiteral("Batch: ") + batch.batchNo.value_or(QStringLiteral("-")));
        theme::setRole(number, "dashCaption");
        texts->addWidget(name);
        texts->addWidget(number);
        rowLayout->addLayout(texts, 1);
        const QString expiry = AppGlobals::batchExpiryMmYy(batch.expiryDate, QStringLiteral("-"));
        rowLayout->addWidget(tag(QStringLiteral("Exp: ") + expiry, QStringLiteral("nearExpiryTag")));
        layout->addWidget(row);
    }
    outer->addWidget(card);
    return section;
}

// Returns a section without a parent, as the near-expiry builder does, but puts no limit on the
// number of rows.
QWidget *buildLowStockSection(const QList<LowStockItem> &items)
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("lowStockSection"));
    auto *outer = new QVBoxLayout(section);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(buildSectionLabel(QStringLiteral("LOW STOCK")));

    QFrame *card = sectionCard(QStringLiteral("lowStockCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    auto *head = new QHBoxLayout;
    head->addWidget(dashboardIcon(QStringLiteral("⚠"), expensesScheme(), 28));
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Low Stock Warnings"));
    theme::setRole(title, "dashStrong");
    auto *sub = new QLabel(QStringLiteral("Items needing restock"));
    theme::setRole(sub, "dashCaption");
    titles->addWidget(title);
    titles->addWidget(sub);
    head->addLayout(titles, 1);
    layout->addLayout(head);

    auto *table = new QTableWidget(int(items.size()), 3);
    table->setObjectName(QStringLiteral("lowStockTable"));
    table->setHorizontalHeaderLabels(
        { QStringLiteral("Product"), QStringLiteral("Stock"), QStringLiteral("Status") });
    table->verticalHeader()->hide();
    // The table is for display only: no editing, no selection and no keyboard focus, so tabbing
    // passes over it.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No vertical bar is needed because the table is fixed further down to the height of its rows,
    // which leaves scrolling to the page around it.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setMinimumSectionSize(90);
    theme::setRole(table, "dashboardListsTable");
    for (int row = 0; row < items.size(); ++row) {
        const LowStockItem &item = items[row];
        // A missing name reads "Unknown" and a missing stock "0". A stock that is present is shown
        // as stored, so "2.5" stays "2.5".
        table->setItem(row, 0, new QTableWidgetItem(item.name.value_or(QStringLiteral("Unknown"))));
        table->setItem(row, 1, new QTableWidgetItem(item.stock.value_or(QStringLiteral("0"))));
        auto *status = new QTableWidgetItem(QStringLiteral("Low"));
        status->setForeground(theme::twRed600);
        // font() returns a copy, so the bold version has to be set back on the item.
        QFont bold = status->font();
        bold.setBold(true);
        status->setFont(bold);
        table->setItem(row, 2, status);
    }
    // Row heights depend on the cell texts, so this must come after the cells are filled and
    // before the heights are added up.
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->height() + 4;
    for (int row = 0; row < table->rowCount(); ++row)
        height += table->rowHeight(row);
    // Room for the horizontal bar is reserved even while it is hidden, so that it doesn't cover
    // the last row when it appears. With a header of 30, three rows of 28 and a bar of 14, the
    // height is 30 + 4 + 84 + 14 = 132.
    table->setFixedHeight(height + table->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(table);
    outer->addWidget(card);
    return section;
}

} // namespace sorvik
