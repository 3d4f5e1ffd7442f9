/*
 * Keeps the full text apart from what QLabel shows and cuts it anew at each change of text or
 * width, so a widened label regains its letters.
 */
#include "shared/desktop/elided_label.h"

#include <QFontMetrics>

namespace sorvik {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_fullText(text)
{
    setToolTip(text);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    updateElided();
}

void ElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setToolTip(text);
    updateElided();
}

// A minimum width of 0 lets a layout make the label narrower than the text it shows.
QSize ElidedLabel::minimumSizeHint() const
{
    return { 0, QLabel::minimumSizeHint().height() };
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateElided();
}

void ElidedLabel::updateElided()
{
    const int available = width() > 0 ? width() : 10000;
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, available));
}

} // namespace sorvik
