/*
 * Turns one row of a document list into the sheet of things that can be done with it. The kind
 * supplies texts, roles and object names, its optionsCard reads the row, and the result fills a
 * summary card above the choices.
 */
#include "shared/desktop/documents/document_options_sheet.h"

#include "shared/desktop/document_widgets.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/sheet_choice.h"
#include "shared/desktop/shown_as_written.h"
#include "shared/desktop/summary_card.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace sorvik::ui {

QWidget *makeDocumentOptionsSheet(const DocumentListKind &kind, const backend::Record &row)
{
    const DocumentOptionsCard shown = kind.optionsCard(row);
    // Made without a parent, so the sheet belongs to the caller until something takes it over.
    auto *sheet = new QWidget;
    sheet->setObjectName(kind.optionsName);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 20, 20, 20);
    SummaryCard card;
    card.title = shown.party;
    card.titleName = kind.optionsPartyName;
    card.titleRole = kind.optionsPartyRole;
    card.lines = { shown.line };
    card.amount = shown.amount;
    card.amountColour = kind.amountColour;
    card.amountRole = kind.optionsAmountRole;
    card.amountNote = shown.amountNote;
    layout->addWidget(makeSummaryCard(card));
    layout->addWidget(makeSectionLabel(QStringLiteral("OPTIONS")));

    layout->addWidget(makeSheetChoice(
        sheet, shownAsWritten(kind.viewText), QStringLiteral("view"), QStringLiteral("viewDetailsButton")));
    // The right is asked anew for each sheet. A staff member without it gets no delete choice at
    // all, not a disabled one.
    if (StaffPermissions::hasAccess(kind.documentKind().permissionArea, QStringLiteral("delete")))
        layout->addWidget(makeSheetChoice(sheet, QStringLiteral("Delete Bill"), QStringLiteral("delete"),
            QStringLiteral("deleteBillButton"), kind.deleteRole, true));
    return sheet;
}

} // namespace sorvik::ui
