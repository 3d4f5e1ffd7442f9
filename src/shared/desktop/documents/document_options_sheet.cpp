#include "shared/desktop/documents/document_options_sheet.h"

#include "core/staff_permissions.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/shown_as_written.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::ui {

namespace {

QLabel *optionsAmount(const DocumentListKind &kind, const QString &text)
{
    if (!kind.optionsAmountRole)
        return coloured(text, kind.amountColour, true);
    auto *amount = new QLabel(text);
    theme::setRole(amount, kind.optionsAmountRole);
    return amount;
}

QPushButton *optionsChoice(QWidget *sheet, const QString &text, const QString &choice, const QString &name,
    const char *role, bool danger)
{
    QPushButton *button
        = danger && !role ? makeFilledButton(text, theme::danger, name) : new QPushButton(text);
    button->setObjectName(name);
    button->setMinimumHeight(44);
    if (role)
        theme::setRole(button, role);
    QObject::connect(
        button, &QPushButton::clicked, sheet, [sheet, choice] { Navigator::instance().pop(sheet, choice); });
    return button;
}

} // namespace

QWidget *makeDocumentOptionsSheet(const DocumentListKind &kind, const backend::Record &row)
{
    const DocumentOptionsCard shown = kind.optionsCard(row);
    auto *sheet = new QWidget;
    sheet->setObjectName(kind.optionsName);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 20, 20, 20);
    QWidget *card = makeRoundedCard();
    auto *cardLayout = new QHBoxLayout(card);
    auto *texts = new QVBoxLayout;
    auto *party = new ElidedLabel(shown.party);
    party->setObjectName(kind.optionsPartyName);
    if (kind.optionsPartyRole)
        theme::setRole(party, kind.optionsPartyRole);
    texts->addWidget(party);
    texts->addWidget(new QLabel(shown.line));
    cardLayout->addLayout(texts, 1);
    auto *amounts = new QVBoxLayout;
    amounts->addWidget(optionsAmount(kind, shown.amount), 0, Qt::AlignRight);
    if (!shown.amountNote.isEmpty())
        amounts->addWidget(new QLabel(shown.amountNote), 0, Qt::AlignRight);
    cardLayout->addLayout(amounts);
    layout->addWidget(card);
    layout->addWidget(makeSectionLabel(QStringLiteral("OPTIONS")));

    layout->addWidget(optionsChoice(sheet, shownAsWritten(kind.viewText), QStringLiteral("view"),
        QStringLiteral("viewDetailsButton"), nullptr, false));
    if (StaffPermissions::hasAccess(kind.permissionArea, QStringLiteral("delete")))
        layout->addWidget(optionsChoice(sheet, QStringLiteral("Delete Bill"), QStringLiteral("delete"),
            QStringLiteral("deleteBillButton"), kind.deleteRole, true));
    return sheet;
}

} // namespace sorvik::ui
