/*
 * Builds the whole sheet once, in the constructor: a card with the avatar, name, type and balance
 * of one party, then a button for each permitted action. The record is read only there, so a later
 * change to the party does not show in an open sheet. Colours reach the theme as a `tone` property
 * holding CSS text, set on a widget before its role. A click does nothing but emit `chosen`;
 * acting on the choice is left to the receiver of the signal.
 */
#include "features/parties/party_options_sheet.h"

#include "backend/schema/party_columns.h"

#include "core/party_balance_words.h"
#include "features/parties/party_avatar.h"
#include "features/parties/party_colors.h"
#include "features/parties/party_list_filter.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/elided_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

using Parties = backend::columns::Parties;

namespace {

// Without a `default` label the compiler can warn when a tone is added but not named here.
// `Settled` leaves the switch for the last return, which also covers a value outside the enum.
QString toneName(balances::BalanceTone tone)
{
    switch (tone) {
    case balances::BalanceTone::Receive:
        return QStringLiteral("receive");
    case balances::BalanceTone::Pay:
        return QStringLiteral("pay");
    case balances::BalanceTone::Settled:
        break;
    }
    return QStringLiteral("settled");
}

// The button is created without a parent. It gets its owner when the constructor adds it to the
// sheet's layout, so a new caller must do the same or set a parent.
QPushButton *optionButton(const QString &text, const QString &objectName, const QColor &colour)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    button->setProperty("tone", theme::cssColour(colour));
    theme::setRole(button, "partyOption");
    return button;
}

} // namespace

PartyOptionsSheet::PartyOptionsSheet(
    const backend::Record &party, bool canEdit, bool canDelete, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("partyOptionsSheet"));
    const QString type = parties::columnText(party, Parties::partyType);
    const QString name = parties::columnText(party, Parties::partyName);
    const QColor accent = parties::partyAccent(type);

    // Installed on the sheet itself, so the card, the caption and the buttons become its children
    // as they are added and are deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("partyOptionsCard"));
    card->setProperty("tone", theme::cssColour(accent));
    theme::setRole(card, "partyOptionsCard");
    auto *cardRow = new QHBoxLayout(card);
    cardRow->addWidget(new PartyAvatar(name, accent, 44));
    auto *nameColumn = new QVBoxLayout;
    auto *nameLabel = new ElidedLabel(name);
    nameLabel->setObjectName(QStringLiteral("partyOptionsName"));
    // Copied from the label's own font to keep its family and size; the balance label uses it
    // again below.
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    nameColumn->addWidget(nameLabel);
    auto *typeLabel = new QLabel(type);
    typeLabel->setProperty("tone", theme::cssColour(accent));
    theme::setRole(typeLabel, "partyTone");
    nameColumn->addWidget(typeLabel);
    // The stretch gives the name column the spare width, which keeps the balance at the right
    // edge.
    cardRow->addLayout(nameColumn, 1);

    const Money balance = balances::partyBalance(party);
    const balances::BalanceTone tone = balances::balanceTone(balance);
    m_balanceLabel = new QLabel(balances::balanceAmountText(balance));
    m_balanceLabel->setObjectName(QStringLiteral("partyOptionsBalance"));
    // Two properties with different content: `balanceTone` holds the word, such as "pay", and
    // `tone` the CSS colour for the same tone.
    m_balanceLabel->setProperty("balanceTone", toneName(tone));
    m_balanceLabel->setFont(bold);
    m_balanceLabel->setProperty("tone", theme::cssColour(parties::toneColor(tone)));
    theme::setRole(m_balanceLabel, "partyTone");
    cardRow->addWidget(m_balanceLabel);
    layout->addWidget(card);

    auto *caption = new QLabel(QStringLiteral("OPTIONS"));
    theme::setRole(caption, "partyOptionsSheetCaption");
    layout->addSpacing(8);
    layout->addWidget(caption);

    // Capturing by reference is enough for the helper, which runs only inside the constructor. The
    // click handler outlives it and so captures `choice` by value.
    auto addOption
        = [&](const QString &text, const QString &objectName, const QColor &colour, Choice choice) {
              QPushButton *button = optionButton(text, objectName, colour);
              connect(button, &QPushButton::clicked, this, [this, choice] { Q_EMIT chosen(choice); });
              layout->addWidget(button);
          };
    addOption(QStringLiteral("View Ledger"), QStringLiteral("viewLedgerOption"), theme::text, ViewLedger);
    if (canEdit)
        addOption(QStringLiteral("Edit Party"), QStringLiteral("editPartyOption"), theme::text, EditParty);
    if (canDelete)
        addOption(QStringLiteral("Delete Party"), QStringLiteral("deletePartyOption"), parties::payRed(),
            DeleteParty);
}

} // namespace sorvik
