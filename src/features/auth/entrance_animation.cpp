/*
 * Drives the opacity of a graphics effect and the top margin of the column's layout from one
 * animated value, then takes the effect off again.
 */
#include "features/auth/entrance_animation.h"

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QVariantAnimation>
#include <QWidget>

namespace sorvik {

void playEntrance(QWidget *column)
{
    constexpr int kSlide = 24;
    auto *effect = new QGraphicsOpacityEffect(column);
    effect->setOpacity(0);
    column->setGraphicsEffect(effect);
    const QMargins base = column->layout() ? column->layout()->contentsMargins() : QMargins();

    auto *animation = new QVariantAnimation(column);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(800);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // At 0.5 the opacity is 0.5 and the top margin is 24 * 0.5 = 12 above its base; at 1 the
    // original margins are back.
    QObject::connect(
        animation, &QVariantAnimation::valueChanged, column, [column, effect, base](const QVariant &v) {
            const double t = v.toDouble();
            effect->setOpacity(t);
            if (column->layout())
                column->layout()->setContentsMargins(
                    base.left(), base.top() + int(kSlide * (1 - t)), base.right(), base.bottom());
        });
    // Removing the effect also deletes it, which is fine only here, after the last valueChanged
    // has used it.
    QObject::connect(animation, &QVariantAnimation::finished, column, [column] {
        // Plain drawing once it is in place.
        column->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace sorvik
