/*
 * Paints three waiting indicators from one repeating 0 to 1 value. Each widget owns an animation
 * whose ticks request a repaint, and its paint code turns the current value into an angle or an
 * offset. Showing the widget starts the animation and hiding it stops it, so no ticks arrive while
 * it is hidden.
 */
#include "shared/desktop/loader_parts.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace sorvik {

namespace {

QVariantAnimation *loopingAnimation(QWidget *owner, int periodMs)
{
    auto *animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(periodMs);
    // -1 repeats until stop(), so only the hide handlers or the owner's destruction end it.
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, [owner]() { owner->update(); });
    return animation;
}

double progress(const QVariantAnimation *animation)
{
    return animation->currentValue().toDouble();
}

} // namespace

DotSpinner::DotSpinner(int diameter, QColor color, int periodMs, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_turn(loopingAnimation(this, periodMs))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DotSpinner::paintEvent(QPaintEvent *)
{
    constexpr int kDots = 8;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = rect().center() + QPointF(0.5, 0.5);
    // At diameter 40 a dot is 5 wide and its centre lies 15 out; the largest reaches about 18.2,
    // inside the widget.
    const double dot = width() / 8.0;
    const double radius = width() / 2.0 - dot;
    const double turn = progress(m_turn) * 2 * std::numbers::pi;
    for (int i = 0; i < kDots; ++i) {
        const double angle = turn + i * 2 * std::numbers::pi / kDots;
        QColor color = m_color;
        // Opacity climbs from about 0.26 for the first dot to 1.0 for the last, which leads the
        // clockwise turn.
        color.setAlphaF(0.15f + 0.85f * static_cast<float>(i + 1) / kDots);
        painter.setBrush(color);
        const QPointF at = centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        painter.drawEllipse(at, dot / 2 + dot * 0.15 * i / kDots, dot / 2 + dot * 0.15 * i / kDots);
    }
}

void DotSpinner::showEvent(QShowEvent *)
{
    m_turn->start();
}
void DotSpinner::hideEvent(QHideEvent *)
{
    m_turn->stop();
}

ArcSpinner::ArcSpinner(int diameter, QColor color, int periodMs, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_turn(loopingAnimation(this, periodMs))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ArcSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double penWidth = std::max(2.0, width() / 8.0);
    QPen pen(m_color, penWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // An arc's stroke straddles its outline, so half the pen width is taken off each side to keep
    // it from being cut off.
    const QRectF box = QRectF(rect()).adjusted(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);
    // drawArc() counts in sixteenths of a degree, counter-clockwise when positive; a quarter of
    // the period gives -1440, or 90 degrees clockwise.
    const int start = static_cast<int>(-progress(m_turn) * 360.0 * 16);
    painter.drawArc(box, start, 270 * 16);
}

void ArcSpinner::showEvent(QShowEvent *)
{
    m_turn->start();
}
void ArcSpinner::hideEvent(QHideEvent *)
{
    m_turn->stop();
}

IndeterminateBar::IndeterminateBar(QColor track, QColor bar, QWidget *parent)
    : QWidget(parent)
    , m_track(track)
    , m_bar(bar)
    , m_slide(loopingAnimation(this, 1500))
{
    setFixedHeight(4);
    setMinimumWidth(40);
}

void IndeterminateBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const double r = track.height() / 2.0;
    // The clip rounds the track's ends and cuts the segment off where it runs past them.
    QPainterPath clip;
    clip.addRoundedRect(track, r, r);
    painter.setClipPath(clip);
    painter.fillRect(track, m_track);
    const double segment = track.width() * 0.4;
    // On a 100 wide track the segment is 40 wide and x runs from -40 to 100, so it is out of sight
    // at both ends and the restart does not show as a jump.
    const double x = progress(m_slide) * (track.width() + segment) - segment;
    painter.setBrush(m_bar);
    painter.drawRoundedRect(QRectF(x, 0, segment, track.height()), r, r);
}

void IndeterminateBar::showEvent(QShowEvent *)
{
    m_slide->start();
}
void IndeterminateBar::hideEvent(QHideEvent *)
{
    m_slide->stop();
}

} // namespace sorvik
