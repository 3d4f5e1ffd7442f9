/*
 * Shows one import row as editable text and gives back a changed row. The constructor copies the
 * row and fills the fields from editOf(); saveChanges() passes the field texts and the kept row to
 * applyEdit(). A refusal is shown in the sheet, which stays open with the typed text, while a
 * success goes out through rowSaved() before the sheet is popped. The sheet does not touch the
 * preview's list, so its opener has to connect to rowSaved().
 */
#include "features/inventory/bulk_import_edit_sheet.h"

#include "backend/schema/text_lengths.h"
#include "features/inventory/item_import_edit.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/select_on_focus.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

BulkImportEditSheet::BulkImportEditSheet(const inventory::ItemImportRow &row, QWidget *parent)
    : QWidget(parent)
    , m_row(row)
{
    setObjectName(QStringLiteral("bulkImportEditSheet"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Preview & Edit"), this);
    theme::setRole(title, "sectionTitle");
    layout->addWidget(title);

    const inventory::ItemImportEdit edit = inventory::editOf(row);
    auto *grid = new QGridLayout;
    auto place
        = [&](int at, int column, int span, const QString &label, const QString &name, const QString &text) {
              auto *caption = new QLabel(label, this);
              theme::setRole(caption, "mutedSmall");
              auto *field = new QLineEdit(text, this);
              field->setObjectName(name);
              grid->addWidget(caption, at * 2, column, 1, span);
              grid->addWidget(field, at * 2 + 1, column, 1, span);
              return field;
          };
    m_name = place(0, 0, 2, QStringLiteral("Name *"), QStringLiteral("importNameInput"), edit.name);
    m_category
        = place(1, 0, 2, QStringLiteral("Category"), QStringLiteral("importCategoryInput"), edit.category);
    m_hsn = place(2, 0, 2, QStringLiteral("HSN Code"), QStringLiteral("importHsnInput"), edit.hsnCode);
    m_gst = place(3, 0, 1, QStringLiteral("GST %"), QStringLiteral("importGstInput"), edit.gstRate);
    m_stock = place(
        3, 1, 1, QStringLiteral("Opening Stock"), QStringLiteral("importStockInput"), edit.openingStock);
    m_salePrice = place(
        4, 0, 1, QStringLiteral("Sale Price"), QStringLiteral("importSalePriceInput"), edit.salePrice);
    m_mrp = place(4, 1, 1, QStringLiteral("MRP"), QStringLiteral("importMrpInput"), edit.mrp);
    // Set after the text is in place, so a longer imported name is cut to the limit when the sheet
    // opens.
    m_name->setMaxLength(int(backend::schema::kNameLength));
    m_category->setMaxLength(int(backend::schema::kNameLength));
    for (QLineEdit *number : { m_gst, m_stock, m_salePrice, m_mrp }) {
        // Just a hint for on-screen keyboards; other text can still be typed, and applyEdit()
        // decides whether it reads.
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        ui::selectAllOnFocus(number);
    }
    layout->addLayout(grid);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("importEditMessage"));
    theme::setRole(m_message, "dangerText");
    m_message->setWordWrap(true);
    // Takes no room until a save is refused.
    m_message->hide();
    layout->addWidget(m_message);

    auto *save = new QPushButton(QStringLiteral("Save Changes"), this);
    save->setObjectName(QStringLiteral("importSaveChangesButton"));
    connect(save, &QPushButton::clicked, this, &BulkImportEditSheet::saveChanges);
    layout->addWidget(save);
}

void BulkImportEditSheet::saveChanges()
{
    // The texts go in by position, in the order name, category, HSN, GST, stock, sale price, MRP.
    // They are all strings, so the compiler would not notice a swap.
    const inventory::ItemImportEditResult result = inventory::applyEdit(m_row,
        { m_name->text(), m_category->text(), m_hsn->text(), m_gst->text(), m_stock->text(),
            m_salePrice->text(), m_mrp->text() });
    if (!result.row) {
        m_message->setText(result.error);
        m_message->show();
        Q_EMIT refused(result.error);
        return;
    }
    // Sent before the pop, so the receiver can store the row while the sheet is still open.
    Q_EMIT rowSaved(*result.row);
    if (Navigator *navigator = Navigator::current())
        navigator->pop(this);
}

} // namespace sorvik
