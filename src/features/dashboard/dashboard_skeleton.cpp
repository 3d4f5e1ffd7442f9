/*
 * Draws a pulsing placeholder with a single looping animation behind it. Each tick stores m_phase,
 * recolours the sync label and requests a repaint, and paintEvent then derives the box colours and
 * bar heights from m_phase. Showing the widget starts the loop and hiding it stops it. The boxes
 * are painted, not child widgets: the layout's top margin reserves their area above the label and
 * the strip. The size constants therefore have to agree between the constructor, sizeHint and
 * paintEvent.
 */
#include "features/dashboard/dashboard_skeleton.h"

#include "features/dashboard/dashboard_cards.h"
#include "shared/desktop/app_theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace sorvik {

namespace {

constexpr int kGap = 14;
constexpr int kCardsHeight = 110;
constexpr int kChartHeight = 190;
constexpr int kBalanceHeight = 100;
constexpr int kCaptionHeight = 16;
constexpr int kRowHeight = 68;
constexpr int kRows = 5;
// Must match the way paintEvent stacks its blocks: four blocks and five rows, each followed by a
// gap, so 756 + 9 * 14 = 882.
constexpr int kPaintedHeight
    = kCardsHeight + kChartHeight + kBalanceHeight + kCaptionHeight + kRows * kRowHeight + (4 + kRows) * kGap;
const int kBarBases[] = { 60, 90, 50, 110, 70, 130, 80 };

// With t from 0 (gives a) to 1 (gives b) every channel stays between the two colours. Alpha is not
// mixed; the result is opaque.
QColor blend(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t);
}

} // namespace

DashboardSkeleton::DashboardSkeleton(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardSkeleton"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kPaintedHeight + kGap, 0, 0);
    auto *sync = new QLabel(QStringLiteral("⟳  Syncing your data..."));
    sync->setObjectName(QStringLiteral("skeletonSyncText"));
    sync->setAlignment(Qt::AlignCenter);
    layout->addWidget(sync);
    auto *bar = new QProgressBar;
    bar->setRange(0, 0); // no value: it just moves
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    theme::setRole(bar, "loadingStrip");
    layout->addWidget(bar);

    m_animation = new QVariantAnimation(this);
    // Start and end are both 0 with the peak halfway, so the endless loop has no jump where it
    // wraps.
    m_animation->setStartValue(0.0);
    m_animation->setKeyValueAt(0.5, 1.0);
    m_animation->setEndValue(0.0);
    m_animation->setDuration(2800);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this, sync](const QVariant &value) {
        m_phase = value.toDouble();
        // The line fades in and out with the shimmer.
        QColor colour = theme::slate600;
        // Never fades out fully: alpha runs from 0.35 at phase 0 to 1.0 at phase 1.
        colour.setAlphaF(0.35 + 0.65 * m_phase);
        QPalette palette = sync->palette();
        palette.setColor(QPalette::WindowText, colour);
        sync->setPalette(palette);
        update();
    });
}

QSize DashboardSkeleton::sizeHint() const
{
    return { 600, kPaintedHeight + kGap + 40 };
}

void DashboardSkeleton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_animation->start();
}

void DashboardSkeleton::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The loop has no end of its own, so without this a hidden skeleton would keep ticking.
    m_animation->stop();
}

// fillPath uses neither the painter's pen nor its brush, so callers can mix these boxes with
// outlined cards.
void DashboardSkeleton::shimmerBox(QPainter &painter, const QRectF &box, double radius) const
{
    const QColor colour = blend(theme::gray200, theme::gray100, m_phase);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, colour);
}

void DashboardSkeleton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(1, 1); // keep card outlines inside the widget
    const double w = width() - 2;
    double y = 0;

    // Four cards share the width left by three gaps: with w = 600 each is (600 - 42) / 4 = 139.5
    // wide.
    const double cardW = (w - 3 * kGap) / 4;
    for (int i = 0; i < 4; ++i) {
        const QRectF card(i * (cardW + kGap), y, cardW, kCardsHeight);
        painter.setBrush(Qt::white);
        painter.setPen(theme::divider);
        painter.drawRoundedRect(card, 14, 14);
        shimmerBox(painter, QRectF(card.left() + 12, y + 12, 34, 34), 9);
        shimmerBox(painter, QRectF(card.left() + 12, y + 58, cardW * 0.5, 10), 5);
        shimmerBox(painter, QRectF(card.left() + 12, y + 78, cardW * 0.7, 16), 6);
    }
    y += kCardsHeight + kGap;

    const QRectF chart(0, y, w, kChartHeight);
    painter.setPen(theme::divider);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(chart, 16, 16);
    shimmerBox(painter, QRectF(16, y + 14, w * 0.3, 12), 6);
    const int bars = int(std::size(kBarBases));
    const double slot = (w - 32) / bars;
    for (int i = 0; i < bars; ++i) {
        // Odd and even bars move against each other, 60 % to 100 % of their base.
        const double t = i % 2 == 0 ? m_phase : 1 - m_phase;
        // Bar 0 (base 60) grows from 36 to 60 while bar 3 (base 110) shrinks from 110 to 66. The
        // tallest, 130, ends 46 below the card's top, clear of the title strip that ends at 26.
        const double h = kBarBases[i] * (0.6 + 0.4 * t);
        shimmerBox(painter, QRectF(16 + i * slot + slot * 0.2, chart.bottom() - 14 - h, slot * 0.6, h), 6);
    }
    y += kChartHeight + kGap;

    const double halfW = (w - kGap) / 2;
    shimmerBox(painter, QRectF(0, y, halfW, kBalanceHeight), 14);
    shimmerBox(painter, QRectF(halfW + kGap, y, halfW, kBalanceHeight), 14);
    y += kBalanceHeight + kGap;

    shimmerBox(painter, QRectF(0, y, 120, kCaptionHeight), 6);
    y += kCaptionHeight + kGap;

    for (int i = 0; i < kRows; ++i) {
        const QRectF row(0, y, w, kRowHeight);
        painter.setPen(theme::divider);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(row, 12, 12);
        shimmerBox(painter, QRectF(12, y + 14, 40, 40), 10);
        shimmerBox(painter, QRectF(64, y + 18, w * 0.35, 12), 6);
        shimmerBox(painter, QRectF(64, y + 38, w * 0.22, 10), 5);
        // Placed from the right edge: 64 wide plus an 18 margin makes the 82.
        shimmerBox(painter, QRectF(w - 82, y + 24, 64, 20), 10);
        y += kRowHeight + kGap;
    }
}

} // namespace sorvik
