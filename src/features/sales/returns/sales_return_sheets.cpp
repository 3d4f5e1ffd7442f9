/*
 * Holds the two sheets through which a return line is added or changed. The item sheet moves from
 * searching the catalogue to the details of one product, reads that product's batches, and takes
 * price and batch from the one chosen. The line sheet starts from an existing line and changes its
 * quantity, price and rate. Both read the typed figures with the same shared reader, stay open
 * when it refuses them, and otherwise close by popping a SalesReturnLine, which the editor screen
 * waits for.
 */
#include "features/sales/returns/sales_return_sheets.h"

#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/documents/document_totals.h"
#include "core/documents/line_checks.h"
#include "core/documents/typed_line.h"
#include "core/error_text.h"
#include "core/items/catalogue_reads.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/sales/returns/credit_note_accent.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/documents/catalogue_results.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/sheet_header.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::sales {

namespace {

QLabel *heading(const QString &text)
{
    return ui::makeSectionLabel(text);
}

// The field accepts any text; the figures are judged when the sheet's button is pressed, by
// documents::readReturnLine().
QLineEdit *numberField(const QString &placeholder, const QString &objectName, const QString &text)
{
    auto *field = new QLineEdit(text);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setMinimumHeight(38);
    return field;
}

// The second line of a search result. A missing and an empty SKU look alike: "SKU: -" followed by
// the stock.
QString creditNoteResultDetail(const records::Item &product)
{
    const QString sku = product.sku.value_or(QString());
    return QStringLiteral("SKU: ") + (sku.isEmpty() ? QStringLiteral("-") : sku)
        + QStringLiteral(" · Stock: ") + product.currentStock.toText();
}

QLabel *fieldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    theme::setRole(label, "salesReturnSheetsLabel");
    return label;
}

} // namespace

void fillGstRateChoices(QComboBox *box, Decimal current)
{
    // Emptied first because the box is filled again for each product; otherwise the rates would be
    // listed twice.
    box->clear();
    addRateChoices(box, documents::lineGstRates());
    // A product's own rate outside the five stays until the user picks one.
    selectRate(box, current);
}

SalesReturnItemSheet::SalesReturnItemSheet(QList<records::Item> catalogue, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("salesReturnItemSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->addLayout(ui::makeSheetHeader(this, QStringLiteral("Select Product to Return")));

    auto *searchRow = new QHBoxLayout;
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("productSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Search Product Name / SKU"));
    m_searchField->setMinimumHeight(40);
    searchRow->addWidget(m_searchField, 1);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("clearSearchButton"));
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAutoRaise(true);
    m_clear->hide();
    searchRow->addWidget(m_clear);
    layout->addLayout(searchRow);
    // textEdited answers to typing and not to setText(), so the product name that chooseProduct()
    // puts in the field does not become a search.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_search = text.toLower();
        m_clear->setVisible(!m_search.isEmpty());
        showResults();
    });
    connect(m_clear, &QToolButton::clicked, this, &SalesReturnItemSheet::clearSearch);

    m_results = new documents::CatalogueResults(
        { QStringLiteral("productResults"), 200, false, creditNoteResultDetail, QString() },
        std::move(catalogue));
    layout->addWidget(m_results);
    m_noResults = new QLabel(QStringLiteral("No products found"));
    m_noResults->setObjectName(QStringLiteral("noProductsText"));
    theme::setRole(m_noResults, "muted");
    layout->addWidget(m_noResults);
    connect(m_results, &documents::CatalogueResults::chosen, this, &SalesReturnItemSheet::chooseProduct);

    m_details = new QWidget;
    // The widgets below are created without a parent; the layout hands them to m_details, so
    // hiding that one widget hides them together.
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    m_batchHeading = heading(QStringLiteral("SELECT BATCH"));
    details->addWidget(m_batchHeading);
    m_batchBox = new QComboBox;
    m_batchBox->setObjectName(QStringLiteral("batchDropdown"));
    m_batchBox->setPlaceholderText(QStringLiteral("Choose a batch..."));
    details->addWidget(m_batchBox);
    // activated fires for a choice by the user and not for setCurrentIndex(), so chooseBatch() can
    // set the index without being called again. A choice made in code has to call chooseBatch()
    // itself.
    connect(m_batchBox, &QComboBox::activated, this, &SalesReturnItemSheet::chooseBatch);
    m_noBatches = new QLabel(QStringLiteral("No batches found for this product."));
    m_noBatches->setObjectName(QStringLiteral("noBatchesText"));
    theme::setRole(m_noBatches, "salesReturnSheetsNoBatches");
    details->addWidget(m_noBatches);
    auto *inputs = new QHBoxLayout;
    auto *qtyColumn = new QVBoxLayout;
    qtyColumn->addWidget(fieldLabel(QStringLiteral("Return Qty")));
    m_quantity
        = numberField(QStringLiteral("Return Qty"), QStringLiteral("returnQtyField"), QStringLiteral("1"));
    qtyColumn->addWidget(m_quantity);
    inputs->addLayout(qtyColumn);
    auto *priceColumn = new QVBoxLayout;
    priceColumn->addWidget(fieldLabel(QStringLiteral("Unit Price")));
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(new QLabel(QStringLiteral("₹ ")));
    m_price = numberField(QStringLiteral("Unit Price"), QStringLiteral("unitPriceField"), QString());
    priceRow->addWidget(m_price);
    priceColumn->addLayout(priceRow);
    inputs->addLayout(priceColumn);
    details->addLayout(inputs);
    details->addWidget(heading(QStringLiteral("ITEM GST RATE")));
    m_rate = new QComboBox;
    m_rate->setObjectName(QStringLiteral("gstRateDropdown"));
    fillGstRateChoices(m_rate, Decimal());
    details->addWidget(m_rate);
    QPushButton *add = ui::makeFilledButton(
        QStringLiteral("ADD TO RETURN"), kCreditNoteAccent, QStringLiteral("addToReturnButton"));
    details->addWidget(add);
    connect(add, &QPushButton::clicked, this, &SalesReturnItemSheet::addToReturn);
    layout->addWidget(m_details);
    m_details->hide();

    showResults();
}

// m_product alone decides which half of the sheet shows: the results while it is empty, the
// details once it is set.
void SalesReturnItemSheet::showResults()
{
    const bool choosing = !m_product;
    m_results->setVisible(choosing);
    m_details->setVisible(!choosing);
    // The search runs only while choosing, because the second operand is skipped otherwise; the
    // call also refreshes the results, and its count decides on the "No products found" line.
    m_noResults->setVisible(choosing && m_results->search(m_search) == 0);
}

void SalesReturnItemSheet::clearSearch()
{
    m_searchField->clear();
    m_search.clear();
    m_clear->hide();
    // Has to be empty before showResults(), which otherwise would keep the details open.
    m_product.reset();
    m_batch.reset();
    m_batches.clear();
    ++m_batchRequest; // an answer still on its way belongs to the forgotten product
    showResults();
}

void SalesReturnItemSheet::chooseProduct(const records::Item &product)
{
    m_product = product;
    // The former product's batch must go at once; a line added before the new batches arrive would
    // otherwise carry it.
    m_batch.reset();
    m_batches.clear();
    m_rate->clear();
    // A product without a rate of its own starts from the default Decimal.
    fillGstRateChoices(m_rate, product.gstRate.value_or(Decimal()));
    m_searchField->setText(product.name);
    m_clear->setVisible(true);
    m_batchBox->clear();
    // Whether there are batches is not known yet, so neither the picker nor the "No batches" text
    // shows until loadBatches() has its answer.
    m_batchHeading->hide();
    m_batchBox->hide();
    m_noBatches->hide();
    showResults();
    loadBatches(product.id);
}

QCoro::Task<void> SalesReturnItemSheet::loadBatches(QString itemId)
{
    QPointer<SalesReturnItemSheet> self(this);
    // Marks this read as the latest. If product A starts request 1 and product B request 2, the
    // answer for A finds 1 against 2 and is dropped, even when it arrives last.
    const int request = ++m_batchRequest;
    std::optional<QList<records::Batch>> rows;
    try {
        auto task = items::fetchItemBatches(itemId, items::BatchChoice::All);
        rows = co_await task;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching batches: "), errorText(error));
    }
    // A failed read also ends here: the batch widgets stay hidden, the price is untouched and
    // batchesLoaded is not emitted.
    if (!self || request != m_batchRequest || !rows)
        co_return;
    m_batches = *rows;
    m_batchBox->clear();
    // Entries are added in the order of m_batches, since chooseBatch() uses the box's index to
    // look up the batch. A batch B7 with 12 in stock reads "B7 (Stock: 12)".
    for (const records::Batch &batch : std::as_const(m_batches))
        m_batchBox->addItem(
            batch.batchNo + QStringLiteral(" (Stock: ") + batch.batchStock.toText() + QStringLiteral(")"));
    const bool any = !m_batches.isEmpty();
    m_batchHeading->setVisible(any);
    m_batchBox->setVisible(any);
    m_noBatches->setVisible(!any);
    if (any) {
        // The first batch is taken without asking, which also fills in its price.
        chooseBatch(0);
    } else {
        m_batch.reset();
        // With no batch to supply a price, one left from the product before must not stay; the
        // user types it.
        m_price->clear();
    }
    Q_EMIT batchesLoaded();
}

void SalesReturnItemSheet::chooseBatch(int index)
{
    // Guards against -1, the box's index for no selection, and against an index beyond the list.
    if (index < 0 || index >= m_batches.size())
        return;
    m_batch = m_batches.at(index);
    m_batchBox->setCurrentIndex(index);
    // Overwrites a price typed earlier, because each batch brings its own. A batch without a price
    // shows the default Decimal.
    m_price->setText(m_batch->salePrice.value_or(Decimal()).toText());
}

void SalesReturnItemSheet::addToReturn()
{
    if (!m_product)
        return;
    // A batch is demanded only if some are listed; a product without them goes on as a line with
    // no batch id and "-" as its batch number.
    if (!m_batch && !m_batches.isEmpty()) {
        showSnackBar(this, QStringLiteral("Select a batch"), SnackKind::Warning);
        return;
    }
    const documents::LineFiguresReading typed
        = documents::readReturnLine(m_quantity->text(), m_price->text());
    // The reader gives either both figures or a problem text. On a problem the sheet stays open
    // with what was typed.
    if (!typed.figures) {
        showSnackBar(this, typed.problem, SnackKind::Warning);
        return;
    }
    const Decimal quantity = typed.figures->paid;
    const Decimal price = typed.figures->price;
    std::optional<QString> batchId;
    QString batchNo = QStringLiteral("-");
    if (m_batch) {
        batchId = m_batch->id;
        batchNo = m_batch->batchNo;
    }
    // make() is used rather than setting the fields, so that the line's total is worked out with
    // them.
    const SalesReturnLine line = SalesReturnLine::make(
        m_product->id, m_product->name, batchId, batchNo, quantity, price, chosenRate(m_rate));
    // Closes the sheet; the line is the result that showItemSelectorModal() is waiting for.
    Navigator::instance().pop(this, QVariant::fromValue(line));
}

SalesReturnLineSheet::SalesReturnLineSheet(SalesReturnLine line, QWidget *parent)
    : QWidget(parent)
    , m_line(std::move(line))
{
    setObjectName(QStringLiteral("salesReturnLineSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    auto *title = new QLabel(QStringLiteral("Edit Return Item"));
    theme::setRole(title, "saleDetailScreenCustomer");
    layout->addWidget(title);
    layout->addWidget(new QLabel(m_line.itemName.isEmpty() ? QStringLiteral("Item") : m_line.itemName));
    layout->addWidget(fieldLabel(QStringLiteral("Return Qty")));
    m_quantity = numberField(
        QStringLiteral("Return Qty"), QStringLiteral("returnQtyField"), m_line.quantity.toText());
    layout->addWidget(m_quantity);
    layout->addWidget(fieldLabel(QStringLiteral("Unit Price")));
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(new QLabel(QStringLiteral("₹ ")));
    m_price = numberField(
        QStringLiteral("Unit Price"), QStringLiteral("unitPriceField"), m_line.salePrice.toText());
    priceRow->addWidget(m_price);
    layout->addLayout(priceRow);
    layout->addWidget(heading(QStringLiteral("ITEM GST RATE")));
    m_rate = new QComboBox;
    m_rate->setObjectName(QStringLiteral("gstRateDropdown"));
    // Offers the usual rates with the line's own selected, so an update that leaves the box alone
    // keeps the rate.
    fillGstRateChoices(m_rate, m_line.gstRate);
    layout->addWidget(m_rate);
    QPushButton *update = ui::makeFilledButton(
        QStringLiteral("UPDATE ITEM"), kCreditNoteAccent, QStringLiteral("updateItemButton"));
    layout->addWidget(update);
    connect(update, &QPushButton::clicked, this, &SalesReturnLineSheet::updateItem);
}

void SalesReturnLineSheet::updateItem()
{
    // Works on a copy, so a refused figure leaves m_line as it was. Item and batch carry over, as
    // this sheet cannot change them.
    SalesReturnLine line = m_line;
    const documents::LineFiguresReading typed
        = documents::readReturnLine(m_quantity->text(), m_price->text());
    if (!typed.figures) {
        showSnackBar(this, typed.problem, SnackKind::Warning);
        return;
    }
    line.quantity = typed.figures->paid;
    line.salePrice = typed.figures->price;
    line.gstRate = chosenRate(m_rate);
    // The total does not follow from setting the fields above; without this a quantity raised from
    // 2 to 3 would keep the total for 2.
    line.totalPrice = documents::lineTotal(typed.figures->paid, typed.figures->price);
    Navigator::instance().pop(this, QVariant::fromValue(line));
}

// The later of a fixed day and five years from today. On 10 June 2024 five years on is 10 June
// 2029, so 1 January 2030 wins; on 1 March 2026 the result is 1 March 2031. From 1 January 2025
// the fixed day no longer matters.
QDate salesReturnLastPickableDay(QDate today)
{
    return std::max(QDate(2030, 1, 1), today.addYears(5));
}

} // namespace sorvik::sales
