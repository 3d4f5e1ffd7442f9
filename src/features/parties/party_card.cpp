/*
 * Builds a clickable card from one party record and reports activation through a single signal.
 * The constructor copies the record, reads its texts once and tints frame, avatar and type label
 * with the accent for the party type; the labels do not follow later changes. Mouse and keyboard
 * both end in clicked(), and the receiver can read the record back from the card.
 */
#include "features/parties/party_card.h"

#include "shared/desktop/elided_label.h"
#include "features/parties/party_avatar.h"
#include "features/parties/party_colors.h"
#include "features/parties/party_list_filter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace sorvik {

PartyCard::PartyCard(const backend::Record &party, QWidget *parent)
    : QFrame(parent)
    , m_party(party)
{
    setObjectName(QStringLiteral("partyCard"));
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the card be reached by Tab as well as by click; without it the key handler
    // would get no events.
    setFocusPolicy(Qt::StrongFocus);

    const QString type = parties::columnText(party, QStringLiteral("party_type"));
    const QString name = parties::columnText(party, QStringLiteral("party_name"));
    const QString phone = parties::columnText(party, QStringLiteral("phone_number"));
    const QColor accent = parties::partyAccent(type);
    QColor shade = accent;
    shade.setAlpha(14);
    // The #partyCard selector has to match the object name set above and keeps the border off the
    // child labels. HexArgb carries the alpha into the style sheet, which the plain name() form
    // would drop.
    setStyleSheet(QStringLiteral("#partyCard { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                 "#partyCard:focus { border: 1px solid %3; }")
                      .arg(shade.name(QColor::HexArgb), QColor(0, 0, 0, 30).name(QColor::HexArgb), accent.name()));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(new PartyAvatar(name, accent, 38));

    auto *text = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    auto *nameLabel = new ElidedLabel(name);
    nameLabel->setObjectName(QStringLiteral("partyCardName"));
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    top->addWidget(nameLabel, 1);
    auto *typeLabel = new QLabel(type);
    typeLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 6px; padding: 0 6px; font-size: 10px; }")
                                 .arg(accent.name()));
    top->addWidget(typeLabel);
    text->addLayout(top);

    auto *phoneLabel = new QLabel(QStringLiteral("☎ ") + (phone.isEmpty() ? QStringLiteral("No phone") : phone));
    phoneLabel->setObjectName(QStringLiteral("partyCardPhone"));
    phoneLabel->setStyleSheet(QStringLiteral("QLabel { color: #666; }"));
    text->addWidget(phoneLabel);
    row->addLayout(text, 1);

    auto *chevron = new QLabel(QStringLiteral("›"));
    chevron->setStyleSheet(QStringLiteral("QLabel { color: #999; font-size: 20px; }"));
    row->addWidget(chevron);
}

void PartyCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the card and released outside does not count as a click. The
    // base handler still runs after the signal, so a slot must not delete the card directly.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void PartyCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        // Returning here leaves the key event accepted, so the parent does not act on it too.
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace sorvik
