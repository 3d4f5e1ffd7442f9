#pragma once

#include <QWidget>

class QVariantAnimation;

namespace sorvik {

// The pulsing placeholder shown while the figures load: cards, a chart with
// moving bars, balances and list rows, then "Syncing your data...".
class DashboardSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardSkeleton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // The animation value, 0 to 1 and back in 1400 ms each way.

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void shimmerBox(QPainter &painter, const QRectF &box, double radius = 12) const;

    QVariantAnimation *m_animation = nullptr;
    double m_phase = 0;
};

} // namespace sorvik
