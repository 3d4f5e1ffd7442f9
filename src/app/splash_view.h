#pragma once

#include <QWidget>

class QSvgRenderer;
class QVariantAnimation;

namespace sorvik {

// The start-up splash: a white rounded tile with the logo, "Sorvik ERP",
// "Preparing your workspace..." and a small green spinner, fading in and
// growing from 95 % over the entrance.
class SplashView : public QWidget
{
    Q_OBJECT
public:
    explicit SplashView(int entranceMs, QWidget *parent = nullptr);

    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0; // entrance, 0..1 before the curve
    int m_spin = 0;
    QSvgRenderer *m_logo;
};

} // namespace sorvik
