/*
 * Shows a party's name, phone, address and GSTIN in a form and stores the edited values. The
 * constructor fills the fields from the shared record; save() collects them, awaits the update and
 * copies what was stored back into that same record before closing the sheet. The caller shares
 * the record, so it sees the new values without a reload.
 */
#include "features/parties/ledger_party_edit_sheet.h"

#include "backend/schema/party_columns.h"

#include "core/records/record_fields.h"
#include "features/parties/party_writes.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/shown_step.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

using Parties = backend::columns::Parties;

namespace {

QLineEdit *editSheetField(
    QFormLayout *form, const QString &label, const QString &objectName, const QString &text)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(34);
    form->addRow(label, edit);
    return edit;
}

} // namespace

LedgerPartyEditSheet::LedgerPartyEditSheet(std::shared_ptr<backend::Record> party, QWidget *parent)
    : QWidget(parent)
    , m_party(std::move(party))
{
    setObjectName(QStringLiteral("ledgerPartyEditSheet"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Edit Party Details"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    layout->addWidget(title);

    auto *form = new QFormLayout;
    // Reads through m_party because the party argument was moved from in the initialiser list and
    // is null by now.
    const auto text = [this](const QString &column) { return records::textField(*m_party, column); };
    m_name = editSheetField(
        form, QStringLiteral("Party Name *"), QStringLiteral("editPartyName"), text(Parties::partyName));
    m_phone = editSheetField(
        form, QStringLiteral("Phone"), QStringLiteral("editPartyPhone"), text(Parties::phoneNumber));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_address = editSheetField(
        form, QStringLiteral("Address"), QStringLiteral("editPartyAddress"), text(Parties::address));
    m_gstin = editSheetField(
        form, QStringLiteral("GSTIN"), QStringLiteral("editPartyGstin"), text(Parties::gstin));
    // Adding the form to the sheet's layout makes the sheet the parent of the fields, which then
    // live as long as it does.
    layout->addLayout(form);

    m_saveButton = new QPushButton(QStringLiteral("SAVE CHANGES"));
    m_saveButton->setObjectName(QStringLiteral("saveChangesButton"));
    m_saveButton->setMinimumHeight(44);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    layout->addWidget(m_saveButton);
}

QCoro::Task<void> LedgerPartyEditSheet::save()
{
    // m_saving turns away a second call while the first is still waiting for its answer.
    if (m_saving || m_name->text().trimmed().isEmpty())
        co_return;
    m_saving = true;
    m_saveButton->setEnabled(false);
    QPointer<LedgerPartyEditSheet> self(this);
    // Own reference to the record, held by the coroutine and not dependent on the sheet's member.
    std::shared_ptr<backend::Record> party = m_party;
    const parties::PartyDetails details { m_name->text(), m_phone->text(), m_address->text(),
        m_gstin->text() };
    auto updateTask = parties::updatePartyDetails(
        AppGlobals::session(), records::textField(*party, QStringLiteral("id")), details);
    StepFailure failure;
    const std::optional<parties::PartyDetails> stored
        = co_await resultIfShown(this, std::move(updateTask), failure);
    // The sheet may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    // Reset before the result is looked at, so that a failed save leaves a button that can be
    // pressed again.
    m_saving = false;
    m_saveButton->setEnabled(true);
    if (!stored)
        co_return;
    // Copies the values that came back from the update, not the text in the fields, which went out
    // untrimmed. Columns not in this set keep their old values.
    const backend::Record written = stored->toRecord();
    for (auto it = written.begin(); it != written.end(); ++it)
        party->insert(it.key(), it.value());
    Navigator::instance().pop(this, true);
}

} // namespace sorvik
