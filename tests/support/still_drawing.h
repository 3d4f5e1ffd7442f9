#pragma once

#include "support/deadlines.h"

#include <QAbstractAnimation>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace sorvik::test {

// Waits until a window's drawing holds still, for checks of its layout or a
// picture of it: first every animation of a set length under it (a sheet
// sliding in, an entrance) has ended, however slow the machine; then two
// drawings a moment apart match (reads done). A looping spinner never holds
// still, so that part gives up after twenty looks.
inline void waitForStillDrawing(QWidget *window)
{
    const auto animating = [window] {
        const QList<QAbstractAnimation *> animations = window->findChildren<QAbstractAnimation *>();
        return std::any_of(animations.cbegin(), animations.cend(), [](const QAbstractAnimation *animation) {
            return animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1;
        });
    };
    if (!QTest::qWaitFor([&] { return !animating(); }, kWorkDeadlineMs))
        qWarning("an animation under the window still runs");
    QImage before = window->grab().toImage();
    for (int looks = 0; looks < 20; ++looks) {
        QTest::qWait(150);
        QImage now = window->grab().toImage();
        if (now == before)
            return;
        before = std::move(now);
    }
}

} // namespace sorvik::test
