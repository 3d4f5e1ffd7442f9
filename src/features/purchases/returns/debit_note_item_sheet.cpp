#include "features/purchases/returns/debit_note_item_sheet.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/purchase_return_columns.h"

#include "core/debug_log.h"
#include "core/documents/line_checks.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/purchases/common/purchase_editor_parts.h"
#include "features/purchases/returns/debit_note_loader.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

constexpr int kCatalogueIndexRole = Qt::UserRole + 1;

QString stockText(const QJsonValue &value)
{
    const QString text = records::textOf(value);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

DebitNoteItemSheet::DebitNoteItemSheet(QList<QJsonObject> catalogue, Done done, QWidget *parent)
    : QWidget(parent)
    , m_done(std::move(done))
    , m_catalogue(std::move(catalogue))
{
    setObjectName(QStringLiteral("debitNoteItemSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ui::coloured(QStringLiteral("Select Return Item"), ui::kDark, true));
    m_pages = new QStackedWidget;
    layout->addWidget(m_pages);

    auto *pick = new QWidget;
    auto *pickLayout = new QVBoxLayout(pick);
    pickLayout->setContentsMargins(0, 0, 0, 0);
    auto *search = new QLineEdit;
    search->setObjectName(QStringLiteral("itemSearchField"));
    search->setPlaceholderText(QStringLiteral("Search product..."));
    pickLayout->addWidget(search);
    m_matches = new QStandardItemModel(this);
    m_matchList = new QListView;
    m_matchList->setObjectName(QStringLiteral("itemMatches"));
    m_matchList->setModel(m_matches);
    m_matchList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_matchList->setFixedHeight(220);
    pickLayout->addWidget(m_matchList);
    m_pages->addWidget(pick);
    connect(search, &QLineEdit::textChanged, this, &DebitNoteItemSheet::filterCatalogue);
    connect(m_matchList, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int at = index.data(kCatalogueIndexRole).toInt();
        if (at >= 0 && at < m_catalogue.size())
            chooseItem(m_catalogue.at(at));
    });

    auto *figures = new QWidget;
    buildFigures(figures);
    m_pages->addWidget(figures);
    filterCatalogue(QString());
}

DebitNoteItemSheet::DebitNoteItemSheet(DebitNoteLine row, Done done, QWidget *parent)
    : QWidget(parent)
    , m_done(std::move(done))
    , m_editing(std::move(row))
{
    setObjectName(QStringLiteral("debitNoteItemSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ui::coloured(QStringLiteral("Edit Return Item"), ui::kDark, true));
    m_pages = new QStackedWidget;
    layout->addWidget(m_pages);
    auto *figures = new QWidget;
    buildFigures(figures);
    m_pages->addWidget(figures);
    m_itemName->setText(m_editing->itemName.isEmpty() ? QStringLiteral("Item") : m_editing->itemName);
    m_batch->hide();
    m_quantity->setText(fmt::plainDecimal(m_editing->quantity));
    m_price->setText(fmt::plainDecimal(m_editing->purchasePrice));
    selectRate(m_rate, m_editing->gstRate);
}

void DebitNoteItemSheet::buildFigures(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_itemName = ui::coloured(QString(), ui::kDark, true);
    m_itemName->setObjectName(QStringLiteral("chosenItemName"));
    layout->addWidget(m_itemName);
    m_batch = new QComboBox;
    m_batch->setObjectName(QStringLiteral("batchDropdown"));
    layout->addWidget(ui::labeled(QStringLiteral("Batch"), m_batch));
    connect(m_batch, &QComboBox::activated, this, &DebitNoteItemSheet::chooseBatch);
    m_quantity = new QLineEdit(QStringLiteral("1"));
    m_quantity->setObjectName(QStringLiteral("returnQtyField"));
    layout->addWidget(ui::labeled(QStringLiteral("Return Qty"), m_quantity));
    m_price = new QLineEdit;
    m_price->setObjectName(QStringLiteral("purchasePriceField"));
    layout->addWidget(
        ui::labeled(QStringLiteral("Purchase Price"), ui::prefixed(QStringLiteral("₹ "), m_price)));
    m_rate = new QComboBox;
    m_rate->setObjectName(QStringLiteral("itemGstDropdown"));
    addRateChoices(m_rate, billTaxRates());
    layout->addWidget(ui::labeled(QStringLiteral("ITEM GST RATE"), m_rate));
    m_problem = ui::coloured(QString(), ui::kRed);
    m_problem->setObjectName(QStringLiteral("sheetProblem"));
    m_problem->hide();
    layout->addWidget(m_problem);
    auto *confirmButton
        = new QPushButton(m_editing ? QStringLiteral("UPDATE ITEM") : QStringLiteral("ADD TO RETURN"));
    confirmButton->setObjectName(QStringLiteral("confirmReturnItemButton"));
    layout->addWidget(confirmButton);
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    if (!m_editing) {
        auto *backToItems = new QPushButton(QStringLiteral("← Back to items"));
        backToItems->setFlat(true);
        layout->addWidget(backToItems);
        connect(backToItems, &QPushButton::clicked, this, [this] {
            m_item = {};
            m_batches.clear();
            m_pages->setCurrentIndex(0);
        });
    }
}

void DebitNoteItemSheet::filterCatalogue(const QString &text)
{
    const QString needle = text.toLower();
    m_matches->clear();
    for (int i = 0; i < m_catalogue.size(); ++i) {
        const QJsonObject &item = m_catalogue.at(i);
        const QString name = records::textOf(item.value(backend::columns::Items::name));
        const QString sku = records::textOf(item.value(backend::columns::Items::sku));
        if (!needle.isEmpty() && !name.toLower().contains(needle) && !sku.toLower().contains(needle))
            continue;
        auto *row = new QStandardItem(name + QStringLiteral("   Stock: ")
            + stockText(item.value(backend::columns::Items::currentStock)));
        row->setData(i, kCatalogueIndexRole);
        m_matches->appendRow(row);
    }
    if (m_matches->rowCount() == 0) {
        auto *none = new QStandardItem(QStringLiteral("No products found"));
        none->setData(-1, kCatalogueIndexRole);
        none->setEnabled(false);
        m_matches->appendRow(none);
    }
}

QCoro::Task<void> DebitNoteItemSheet::chooseItem(QJsonObject item)
{
    QPointer<DebitNoteItemSheet> self(this);
    backend::Records batches;
    try {
        auto batchesTask = fetchReturnableBatches(records::textOf(item.value(QStringLiteral("id"))));
        batches = co_await batchesTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching batches: "), errorText(error));
        co_return; // the item stays unchosen
    }
    if (!stillShown(self))
        co_return;
    m_item = item;
    m_batches = batches;
    m_itemName->setText(records::textOf(item.value(backend::columns::Items::name)));
    m_batch->clear();
    for (const backend::Record &batch : std::as_const(m_batches)) {
        m_batch->addItem(records::textOf(batch.value(backend::columns::Batches::batchNo))
            + QStringLiteral(" (Qty: ") + stockText(batch.value(backend::columns::Batches::batchStock))
            + QStringLiteral(")"));
    }
    m_batch->parentWidget()->setVisible(!m_batches.isEmpty());
    chooseBatch(0);
    const QString rate = records::textOf(item.value(backend::columns::Items::gstRate));
    selectRate(m_rate, Decimal::parse(rate).value_or(Decimal()));
    m_pages->setCurrentIndex(1);
}

void DebitNoteItemSheet::chooseBatch(int index)
{
    if (index < 0 || index >= m_batches.size()) {
        m_price->setText(QStringLiteral("0"));
        return;
    }
    m_batch->setCurrentIndex(index);
    const QString price
        = records::textOf(m_batches.at(index).value(backend::columns::Batches::purchasePrice));
    m_price->setText(price.isEmpty() ? QStringLiteral("0") : price);
}

bool DebitNoteItemSheet::confirm()
{
    const documents::LineFiguresReading read
        = documents::readDebitNoteLine(m_quantity->text(), m_price->text());
    if (!read.figures) {
        m_problem->setText(read.problem);
        m_problem->show();
        return false;
    }
    DebitNoteLine line;
    if (m_editing) {
        line = *m_editing;
        line.quantity = read.figures->paid;
        line.purchasePrice = read.figures->price;
        line.gstRate = chosenRate(m_rate);
        line.totalPrice = documents::lineTotal(line.quantity, line.purchasePrice);
    } else {
        const int at = m_batch->currentIndex();
        const bool batched = at >= 0 && at < m_batches.size();
        const backend::Record batch = batched ? m_batches.at(at) : backend::Record();
        line = DebitNoteLine::make(records::textOf(m_item.value(QStringLiteral("id"))),
            records::textOf(m_item.value(backend::columns::Items::name)),
            batched ? std::optional(records::textOf(batch.value(QStringLiteral("id")))) : std::nullopt,
            batched ? records::textOf(batch.value(backend::columns::Batches::batchNo)) : QString(),
            read.figures->paid, read.figures->price, chosenRate(m_rate));
        // Sent back exactly as typed: the batch may go below zero.
        if (batched
            && read.figures->paid > records::decimalField(batch, backend::columns::Batches::batchStock))
            showSnackBar(
                this, QStringLiteral("Warning: Returning more than available stock."), SnackKind::Warning);
    }
    m_done(line);
    closeEditorScreen(this, true);
    return true;
}

} // namespace sorvik::purchases
