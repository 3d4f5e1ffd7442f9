/*
 * Declares a fixed-size square widget whose animation feeds an angle to its paint code while the
 * widget is shown.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace sorvik {

// A small turning arc that says "working".
class SpinnerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SpinnerWidget(QColor color, int diameter = 18, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    int m_diameter;
    // Degrees turned in the current loop, 0 to 360; both ends look the same, so the loop has no
    // jump.
    int m_angle = 0;
    QVariantAnimation *m_turn = nullptr;
};

} // namespace sorvik
