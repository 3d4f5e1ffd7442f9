/*
 * Draws a three-quarter arc that turns once every 900 ms. The animation writes the angle and asks
 * for a repaint, and paintEvent() reads it; the show and hide events start and stop the animation,
 * so a hidden spinner causes no timer work.
 */
#include "features/auth/spinner_widget.h"

#include <QPainter>
#include <QVariantAnimation>

namespace sorvik {

SpinnerWidget::SpinnerWidget(QColor color, int diameter, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_diameter(diameter)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    // Clicks pass through to the widget beneath, such as a button the spinner lies on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0);
    m_turn->setEndValue(360);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toInt();
        update();
    });
}

QSize SpinnerWidget::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void SpinnerWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void SpinnerWidget::hideEvent(QHideEvent *event)
{
    m_turn->stop();
    QWidget::hideEvent(event);
}

void SpinnerWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A diameter of 18 gives a pen of 2.25; from 16 down it stays at 2.
    const qreal pen = qMax(2.0, m_diameter / 8.0);
    p.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    // The stroke is centred on the box edge, so without the inset its outer half would be cut off.
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign makes the
    // arc turn clockwise.
    p.drawArc(box, -m_angle * 16, 270 * 16);
}

} // namespace sorvik
