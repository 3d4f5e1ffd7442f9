/*
 * Lets the user change one invoice line and emits the changed copy. The constructor turns the line
 * into m_fields and fills the widgets from it; a picked expiry goes into m_fields at once, while
 * the other texts are collected in submit. The original line stays untouched in m_line, so closing
 * the sheet without submitting changes nothing.
 */
#include "features/sales/invoice/line_editor_sheet.h"

#include "core/business_category.h"
#include "core/number_format.h"
#include "features/sales/common/sales_icons.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/date_picker_dialog.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace sorvik::sales {

LineEditorSheet::LineEditorSheet(const SaleItemRow &line, const QString &businessCategory, QWidget *parent)
    : QWidget(parent)
    , m_line(line)
    , m_fields(lineEditFieldsFrom(line))
{
    setObjectName(QStringLiteral("lineEditorSheet"));
    auto *layout = new QVBoxLayout(this);

    auto *heading = new QLabel(QStringLiteral("Edit Product"), this);
    theme::setRole(heading, "sectionTitle");
    layout->addWidget(heading);
    layout->addWidget(ui::coloured(
        line.itemName.isEmpty() ? QStringLiteral("Item") : line.itemName, ui::kGrey, false, this));

    auto *grid = new QGridLayout;
    int row = 0;
    // Both fields are created whatever the category, since submit reads them each time.
    m_batchNo = new QLineEdit(m_fields.batchNo, this);
    m_mrp = ui::makeNumberField(m_fields.mrp, this);
    if (categoryTraits(businessCategory).batchFieldsOnSaleLines) {
        grid->addWidget(ui::labeled(QStringLiteral("Batch Number"), m_batchNo, this), row, 0);
        grid->addWidget(
            ui::labeled(QStringLiteral("MRP"), ui::prefixed(QStringLiteral("₹ "), m_mrp, this), this), row,
            1);
        // The figures take row 1 below the batch fields, or row 0 when those are hidden.
        ++row;
    } else {
        // Hidden, but written back as they are.
        m_batchNo->hide();
        m_mrp->hide();
    }
    m_figures = documents::LineFigureFields::make(m_fields.typed,
        { QStringLiteral("linePaidQty"), QString(), QStringLiteral("lineUnitPrice"), QString(), QString() },
        this);
    m_figures.addToGrid(grid, row, QStringLiteral("Unit Price"), this);
    layout->addLayout(grid);
    layout->addWidget(ui::labeled(QStringLiteral("HSN / SAC"), m_figures.hsn, this));

    m_expiry = new QPushButton(this);
    m_expiry->setObjectName(QStringLiteral("lineExpiry"));
    m_expiry->setIcon(salesIcon(SalesIcon::Calendar));
    connect(m_expiry, &QPushButton::clicked, this, &LineEditorSheet::pickExpiry);
    layout->addWidget(ui::labeled(QStringLiteral("Expiry Date"), m_expiry, this));
    // The button has no text until this call gives it the line's expiry, or "None".
    showExpiry();

    auto *update = new QPushButton(QStringLiteral("UPDATE ITEM"), this);
    update->setObjectName(QStringLiteral("updateItemButton"));
    theme::setRole(update, "saleSheetAction");
    connect(update, &QPushButton::clicked, this, &LineEditorSheet::submit);
    layout->addWidget(update);
}

void LineEditorSheet::showExpiry()
{
    m_expiry->setText(expiryFieldText(m_fields.expiry));
}

// Opens the calendar on the line's expiry day, or on today without one. Cancelling leaves the
// expiry as it was, as it is set in the accepted handler.
void LineEditorSheet::pickExpiry()
{
    const QDate today = QDate::currentDate();
    const QDate initial = m_fields.expiry ? m_fields.expiry->date() : today;
    QPointer<LineEditorSheet> self(this);
    auto *dialog = new DatePickerDialog(initial, expiryDateBounds(today), this);
    // With the sheet as context, the connection ends when the sheet is destroyed, so the handler
    // does not run on a dead object.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // A day picked here is local midnight of that day.
        m_fields.expiry = QDateTime(dialog->selectedDate(), QTime(0, 0));
        showExpiry();
    });
    // The dialog's result value is ignored here; the date comes through the accepted signal above.
    QCoro::connect(Navigator::instance().showDialog(dialog), this, [](const QVariant &) {});
}

// Gathers the typed texts into m_fields; the expiry needs no reading, as pickExpiry has already
// stored it there.
void LineEditorSheet::submit()
{
    m_fields.batchNo = m_batchNo->text();
    m_fields.mrp = m_mrp->text();
    m_fields.typed = m_figures.typed();
    // Must come before applyLineEdit, which would quietly keep the old figures in place of
    // unreadable ones and so appear to have saved them.
    if (const std::optional<QString> problem = lineEditProblem(m_fields)) {
        showSnackBar(this, *problem, SnackKind::Warning);
        return; // nothing written: the sheet stays open with what was typed
    }
    // The edit is applied to the original line, and the result is sent before the close request so
    // that the receiver has it first.
    Q_EMIT lineUpdated(applyLineEdit(m_line, m_fields));
    Q_EMIT closeRequested();
}

} // namespace sorvik::sales
