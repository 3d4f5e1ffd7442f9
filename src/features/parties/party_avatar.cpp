#include "features/parties/party_avatar.h"

namespace sorvik {

PartyAvatar::PartyAvatar(const QString &name, const QColor &accent, int size, QWidget *parent)
    : QLabel(parent)
{
    const QString trimmed = name.trimmed();
    setText(trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper());
    setAlignment(Qt::AlignCenter);
    setFixedSize(size, size);
    QColor faint = accent;
    faint.setAlpha(40);
    setStyleSheet(QStringLiteral("QLabel { border-radius: %1px; background: %2; color: %3; font-weight: bold; }")
                      .arg(size / 2)
                      .arg(faint.name(QColor::HexArgb), accent.name()));
}

} // namespace sorvik
