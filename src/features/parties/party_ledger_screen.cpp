#include "features/parties/party_ledger_screen.h"

#include "features/parties/party_list_filter.h"
#include "shared/desktop/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

PartyLedgerScreen::PartyLedgerScreen(std::shared_ptr<backend::Record> party, QWidget *parent)
    : QWidget(parent)
    , m_party(std::move(party))
{
    setObjectName(QStringLiteral("partyLedgerScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *back = new QPushButton(QStringLiteral("←"));
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(QStringLiteral("Back"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] { Navigator::instance().pop(this); });
    bar->addWidget(back);
    auto *title = new QLabel(parties::columnText(*m_party, QStringLiteral("party_name")));
    title->setObjectName(QStringLiteral("partyLedgerTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    bar->addWidget(title, 1);
    layout->addLayout(bar);
    layout->addStretch(1);
}

} // namespace sorvik
