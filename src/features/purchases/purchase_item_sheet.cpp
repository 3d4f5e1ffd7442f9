/*
 * Builds and runs the form that receives or changes one purchase line. Both constructors go
 * through build(), and m_editing, set only for a change, tells the later steps which mode they are
 * in. When adding, typing fills m_options, picking one fills the form and reveals it, and submit()
 * reads the fields; when editing, the constructor fills the form from the row. MRP and discount
 * rewrite the selling price through signals, so code that fills these fields must write the
 * selling price last. A row that reads well leaves by rowReady, followed by closeRequested.
 */
#include "features/purchases/purchase_item_sheet.h"

#include "backend/schema/text_lengths.h"
#include "core/business_category.h"
#include "core/number_format.h"
#include "core/records/item.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/expiry_month_picker.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/select_on_focus.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

// A figure the catalogue item lacks is shown as "0" rather than as an empty field.
QString numberText(const std::optional<Decimal> &number)
{
    return number ? number->toText() : QStringLiteral("0");
}

// Gives midnight of the date as local time without an offset: 1 March 2027 becomes
// "2027-03-01T00:00:00.000".
QString isoMonth(const QDate &month)
{
    return QDateTime(month, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

// m_editing stays empty here, which later makes submit() take the picked option and require a
// batch number.
PurchaseItemSheet::PurchaseItemSheet(
    QList<records::Item> catalogue, QString businessCategory, QWidget *parent)
    : QWidget(parent)
    , m_catalogue(std::move(catalogue))
    , m_category(std::move(businessCategory))
{
    build(QStringLiteral("Add Purchase Item"), QStringLiteral("ADD TO BILL"), true);
}

PurchaseItemSheet::PurchaseItemSheet(const PurchaseItemRow &row, QString businessCategory, QWidget *parent)
    : QWidget(parent)
    , m_category(std::move(businessCategory))
    , m_editing(row)
{
    // Must come before the lines below, since it creates the fields they fill.
    build(QStringLiteral("Edit Purchase Item"), QStringLiteral("UPDATE ITEM"), false);
    m_batch->setText(row.batchNo.value_or(QString()));
    m_size->setText(row.size);
    m_color->setText(row.color);
    m_figures.paid->setText(fmt::plainDecimal(row.quantity));
    m_figures.free->setText(fmt::plainDecimal(row.freeQuantity));
    m_figures.price->setText(fmt::plainDecimal(row.purchasePrice));
    m_mrp->setText(fmt::plainDecimal(row.mrp));
    // The discount is not part of a row, so it is worked back from the two prices. The check on
    // MRP also keeps the division from meeting zero.
    if (row.mrp > Decimal() && row.salePrice > Decimal()) {
        // MRP 200 and selling price 150 give 50 ÷ 200 × 100, shown as 25.00.
        const Exact off = (Exact(row.mrp) - Exact(row.salePrice)) / Exact(row.mrp) * Exact::whole(100);
        m_discount->setText(fmt::fixed2(roundToPaisa(off)));
    }
    // Rounding the discount loses detail: for MRP 999 and selling price 666.5 it is 33.28, from
    // which the echo makes 666.53. Writing the stored price last puts 666.5 back.
    m_selling->setText(fmt::plainDecimal(row.salePrice)); // the stored price, after the discount's echo
    m_figures.hsn->setText(row.hsn);
    selectRate(m_figures.gst, row.gstRate);
    if (row.expiryDate) {
        // Text that does not parse as a date leaves m_expiry empty, so the button shows "None".
        const QDateTime at = QDateTime::fromString(*row.expiryDate, Qt::ISODate);
        if (at.isValid())
            m_expiry = at.date();
    }
    // build() labelled the button before m_expiry was known, so it is labelled again.
    refreshExpiry();
}

// Lays out both forms of the sheet. Without `searching`, m_search, m_optionsView and
// m_optionsModel stay null, so search() and pick() may run only on a sheet built for adding.
void PurchaseItemSheet::build(const QString &title, const QString &action, bool searching)
{
    setObjectName(QStringLiteral("purchaseItemSheet"));
    const CategoryTraits traits = categoryTraits(m_category);
    auto *layout = new QVBoxLayout(this);

    auto *head = new QHBoxLayout;
    auto *heading = new QLabel(title, this);
    theme::setRole(heading, "sectionTitle");
    head->addWidget(heading, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeSheetButton"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &PurchaseItemSheet::closeRequested);
    head->addWidget(close);
    layout->addLayout(head);

    if (searching) {
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("productSearchField"));
        m_search->setPlaceholderText(QStringLiteral("Search or type new product name..."));
        // textEdited fires for the user's typing but not for setText, so pick() can write the
        // chosen name without starting a new search.
        connect(m_search, &QLineEdit::textEdited, this, &PurchaseItemSheet::search);
        layout->addWidget(m_search);
        m_optionsModel = new QStandardItemModel(this);
        m_optionsView = new QListView(this);
        m_optionsView->setObjectName(QStringLiteral("productOptions"));
        theme::setRole(m_optionsView, "purchaseOptions");
        m_optionsView->setModel(m_optionsModel);
        m_optionsView->setUniformItemSizes(true);
        m_optionsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_optionsView->setMaximumHeight(250);
        m_optionsView->hide();
        connect(m_optionsView, &QListView::clicked, this,
            [this](const QModelIndex &index) { pickOption(index.row()); });
        layout->addWidget(m_optionsView);
    } else {
        layout->addWidget(new QLabel(
            m_editing && !m_editing->itemName.isEmpty() ? m_editing->itemName : QStringLiteral("Item"),
            this));
    }

    // The entry fields share one container, so they can be hidden and shown together.
    m_form = new QWidget(this);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    if (searching)
        form->addWidget(ui::makeSectionLabel(QStringLiteral("INCOMING BATCH DETAILS")));

    m_batch = new QLineEdit(m_form);
    m_batch->setObjectName(QStringLiteral("batchNumberField"));
    m_batch->setMaxLength(int(backend::schema::kNumberLength));
    QWidget *batchBox = ui::labeled(
        searching ? QStringLiteral("Batch Number *") : QStringLiteral("Batch Number"), m_batch, m_form);
    // Hidden, the field still carries its text: pick() writes the generated number into it and
    // submit() reads it from there.
    batchBox->setVisible(!traits.generatedBatchNumbers);
    form->addWidget(batchBox);

    m_size = new QLineEdit(m_form);
    m_size->setObjectName(QStringLiteral("sizeField"));
    m_color = new QLineEdit(m_form);
    m_color->setObjectName(QStringLiteral("colorField"));
    auto *variation = new QHBoxLayout;
    variation->addWidget(ui::labeled(QStringLiteral("Size (M, L...)"), m_size, m_form));
    variation->addWidget(ui::labeled(QStringLiteral("Color (Red...)"), m_color, m_form));
    auto *variationBox = new QWidget(m_form);
    variationBox->setLayout(variation);
    // An edit never shows size and colour, yet the constructor fills both fields and submit()
    // reads them back, so the stored values pass through.
    variationBox->setVisible(traits.sizeVariations && searching);
    form->addWidget(variationBox);

    auto *quantities = new QHBoxLayout;
    m_figures = documents::LineFigureFields::make({ QStringLiteral("1"), QStringLiteral("0") },
        { QStringLiteral("paidQtyField"), QStringLiteral("freeQtyField"),
            QStringLiteral("purchasePriceField"), QStringLiteral("gstChoice"), QStringLiteral("hsnField") },
        m_form);
    quantities->addWidget(ui::labeled(QStringLiteral("Paid Qty"), m_figures.paid, m_form));
    quantities->addWidget(ui::labeled(QStringLiteral("Free Qty"), m_figures.free, m_form));
    form->addLayout(quantities);

    auto *price = new QHBoxLayout;
    price->addWidget(
        ui::labeled(searching ? QStringLiteral("Purchase Unit Price") : QStringLiteral("Purchase Price"),
            ui::prefixed(QStringLiteral("₹ "), m_figures.price, m_form), m_form),
        2);
    price->addWidget(ui::labeled(QStringLiteral("GST"), m_figures.gst, m_form), 1);
    form->addLayout(price);

    auto *prices = new QHBoxLayout;
    m_mrp = numberField(QStringLiteral("mrpField"), m_form);
    m_discount = numberField(QStringLiteral("discountPercentField"), m_form);
    m_selling = numberField(QStringLiteral("sellingPriceField"), m_form);
    // HSN / SAC stands after the prices, and is tabbed to there.
    QWidget::setTabOrder(m_selling, m_figures.hsn);
    prices->addWidget(
        ui::labeled(QStringLiteral("MRP"), ui::prefixed(QStringLiteral("₹ "), m_mrp, m_form), m_form));
    prices->addWidget(ui::labeled(QStringLiteral("Discount %"), m_discount, m_form));
    prices->addWidget(ui::labeled(
        QStringLiteral("Selling Price"), ui::prefixed(QStringLiteral("₹ "), m_selling, m_form), m_form));
    form->addLayout(prices);
    // textChanged also fires for setText, so filling either field from code recalculates the
    // selling price as typing does.
    connect(m_mrp, &QLineEdit::textChanged, this, &PurchaseItemSheet::followMrpAndDiscount);
    connect(m_discount, &QLineEdit::textChanged, this, &PurchaseItemSheet::followMrpAndDiscount);

    form->addWidget(ui::labeled(QStringLiteral("HSN / SAC"), m_figures.hsn, m_form));

    m_expiryButton = new QPushButton(m_form);
    m_expiryButton->setObjectName(QStringLiteral("expiryButton"));
    connect(m_expiryButton, &QPushButton::clicked, this, [this] { chooseExpiry(); });
    form->addWidget(
        ui::labeled(searching ? QStringLiteral("Expiry Date (Optional)") : QStringLiteral("Expiry Date"),
            m_expiryButton, m_form));
    refreshExpiry();

    auto *submitButton = new QPushButton(action, m_form);
    submitButton->setObjectName(QStringLiteral("submitRowButton"));
    theme::setRole(submitButton, "purchaseAction");
    connect(submitButton, &QPushButton::clicked, this, [this] { submit(); });
    form->addWidget(submitButton);

    // When adding, the form waits for pick() to show it; when editing, the line is already known
    // and it is visible at once.
    m_form->setVisible(!searching);
    layout->addWidget(m_form);
    layout->addStretch();
}

QLineEdit *PurchaseItemSheet::numberField(const QString &name, QWidget *parent)
{
    auto *field = ui::makeNumberField(QString(), parent);
    field->setObjectName(name);
    return field;
}

// Returns null when no such field exists, as for "productSearchField" on an edit sheet.
QLineEdit *PurchaseItemSheet::field(const QString &objectName) const
{
    return findChild<QLineEdit *>(objectName);
}

// Rebuilds m_options and the model together, row for row, because a clicked row number is used as
// the index into m_options. An empty text gives no options and hides the list.
void PurchaseItemSheet::search(const QString &text)
{
    m_options = entryOptions(m_catalogue, text);
    m_optionsModel->clear();
    for (const EntryOption &option : m_options) {
        QString shown = option.name;
        if (option.item) {
            shown += QStringLiteral("   Qty: ") + fmt::fixed0(option.item->currentStock.toStored());
            const QString sku = option.item->sku.value_or(QString());
            if (!sku.isEmpty())
                shown += QStringLiteral(" · SKU: ") + sku;
        } else {
            shown += QStringLiteral("\nAdd as new product");
        }
        auto *entry = new QStandardItem(shown);
        entry->setForeground(option.item ? theme::text : theme::warning);
        // The model takes ownership of the entry, and clear() deletes it at the next search.
        m_optionsModel->appendRow(entry);
    }
    m_optionsView->setVisible(!m_options.isEmpty());
}

int PurchaseItemSheet::optionCount() const
{
    return m_options.size();
}

void PurchaseItemSheet::pickOption(int index)
{
    // An index outside the current options is ignored.
    if (index < 0 || index >= m_options.size())
        return;
    pick(m_options.at(index));
}

// `option` refers into m_options, so nothing here may run search(), which replaces that list.
void PurchaseItemSheet::pick(const EntryOption &option)
{
    m_picked = option;
    m_search->setText(option.name);
    m_optionsView->hide();
    if (option.item) {
        const records::Item &item = *option.item;
        selectRate(m_figures.gst, item.gstRate.value_or(Decimal()));
        m_mrp->setText(numberText(item.defaultMrp));
        // With MRP 200 and no discount the echo has just written "200.00"; an item sold at 180
        // needs its own price put back over it.
        m_selling->setText(numberText(item.salePrice)); // after the MRP's echo
        m_figures.hsn->setText(item.hsnCode.value_or(QString()));
    } else {
        selectRate(m_figures.gst, Decimal());
        m_selling->clear();
        m_mrp->clear();
    }
    // Each pick makes a fresh number, replacing the one from an earlier pick.
    if (categoryTraits(m_category).generatedBatchNumbers)
        m_batch->setText(generatedEntryBatchNumber());
    m_form->show();
}

void PurchaseItemSheet::setExpiry(std::optional<QDate> month)
{
    m_expiry = month;
    refreshExpiry();
}

// Works in one direction: MRP 500 and discount 10 write "450.00", but a selling price typed
// afterwards stands and does not change the discount. It is replaced at the next readable change
// of MRP or discount.
void PurchaseItemSheet::followMrpAndDiscount()
{
    if (const std::optional<QString> price = sellingPriceText(m_mrp->text(), m_discount->text()))
        m_selling->setText(*price);
}

void PurchaseItemSheet::refreshExpiry()
{
    m_expiryButton->setText(m_expiry ? m_expiry->toString(QStringLiteral("MM/yy")) : QStringLiteral("None"));
}

QCoro::Task<void> PurchaseItemSheet::chooseExpiry()
{
    // The sheet may be destroyed while the picker is open, so the pointer is tested before any
    // member is touched again.
    QPointer<PurchaseItemSheet> self(this);
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    const ExpiryPick picked = co_await pickExpiryMonth(this, m_expiry, false);
    // Any outcome other than a pick leaves the present expiry as it was.
    if (!self || picked.outcome != ExpiryPickOutcome::Picked)
        co_return;
    setExpiry(picked.month);
}

// Gathers the fields into EntryInputs, lets readEntry() judge them, and emits the row if there is
// one. The reading is returned as well, so a caller can see the message without watching the
// signals.
EntryReading PurchaseItemSheet::submit()
{
    EntryInputs in;
    if (m_editing) {
        if (m_editing->itemId) {
            records::Item known;
            known.id = *m_editing->itemId;
            known.name = m_editing->itemName;
            known.sku = m_editing->sku;
            in.item = known;
        }
        in.name = m_editing->itemName;
    } else if (m_picked) {
        in.item = m_picked->item;
        in.name = m_picked->name;
    }
    in.batchNo = m_batch->text();
    in.size = m_size->text();
    in.color = m_color->text();
    in.typed = m_figures.typed();
    in.sellingPrice = m_selling->text();
    in.mrp = m_mrp->text();
    if (m_expiry)
        in.expiryDate = isoMonth(*m_expiry);
    in.sizeVariations = categoryTraits(m_category).sizeVariations;
    in.batchRequired = !m_editing; // the edit sheet keeps a row without one
    // An edit keeps what the sheet does not show.
    if (m_editing && !m_editing->size.isEmpty())
        in.sizeVariations = true;

    EntryReading read = readEntry(in);
    // A refused entry emits nothing, so the sheet stays open with the typed texts in place.
    if (!read.row) {
        showSnackBar(this, read.problem, SnackKind::Warning, 4000);
        return read;
    }
    // readEntry() builds a new row that knows nothing of the stored batch. Without batchId the
    // line would count as a new one and make a second batch at the save; SKU and name are likewise
    // put back exactly as they were.
    if (m_editing) {
        read.row->sku = m_editing->sku;
        read.row->itemName = m_editing->itemName;
        read.row->batchId = m_editing->batchId;
        if (!m_editing->itemId)
            read.row->itemId.reset();
    }
    // The row goes out before the request to close, so the receiver has it while the sheet still
    // stands.
    Q_EMIT rowReady(*read.row);
    Q_EMIT closeRequested();
    return read;
}

} // namespace sorvik::purchases
