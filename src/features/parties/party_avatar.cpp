/*
 * Shows a party's initial, or "?" for a blank name, over a translucent disc; the constructor fixes
 * the text, size and colours, and painting only lays the disc under the label.
 */
#include "features/parties/party_avatar.h"

#include <QPainter>

namespace sorvik {

PartyAvatar::PartyAvatar(const QString &name, const QColor &accent, int size, QWidget *parent)
    : QLabel(parent)
{
    const QString trimmed = name.trimmed();
    setText(trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper());
    setAlignment(Qt::AlignCenter);
    setFixedSize(size, size);
    m_disc = accent;
    m_disc.setAlpha(40);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, accent);
    setPalette(palette);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

void PartyAvatar::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QLabel opens its own, since a widget takes one
        // active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_disc);
        painter.drawEllipse(rect());
    }
    QLabel::paintEvent(event);
}

} // namespace sorvik
