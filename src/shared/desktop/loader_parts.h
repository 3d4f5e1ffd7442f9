#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace sorvik {

// Drawing pieces of the waiting indicators. Each runs its animation only
// while shown.

// A ring of dots whose opacity fades around the circle, one turn per period.
class DotSpinner : public QWidget
{
public:
    DotSpinner(int diameter, QColor color, int periodMs, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    QVariantAnimation *m_turn;
};

// A rotating three-quarter arc.
class ArcSpinner : public QWidget
{
public:
    ArcSpinner(int diameter, QColor color, int periodMs, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    QVariantAnimation *m_turn;
};

// A thin track with a segment sliding across it (progress of unknown length).
class IndeterminateBar : public QWidget
{
public:
    IndeterminateBar(QColor track, QColor bar, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_track;
    QColor m_bar;
    QVariantAnimation *m_slide;
};

} // namespace sorvik
