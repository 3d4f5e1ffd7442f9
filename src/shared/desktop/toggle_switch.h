#pragma once

#include <QCheckBox>

namespace sorvik::ui {

// An on/off switch: a rounded track with a round knob at the left (off) or
// the right (on), in the theme's colours. Still a QCheckBox to its users.
class ToggleSwitch : public QCheckBox
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace sorvik::ui
