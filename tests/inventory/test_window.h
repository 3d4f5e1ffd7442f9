#pragma once

#include "shared/desktop/navigator.h"

#include <QWidget>

#include <memory>

namespace sorvik::test {

// A main window with its navigator and a root screen, as the program has;
// dialogs and sheets open over it.
class TestWindow
{
public:
    TestWindow();
    ~TestWindow();

    // The topmost open dialog or sheet, when it is a T.
    template <class T> T *overlay() const
    {
        const QList<QWidget *> open = m_navigator->openOverlays();
        return open.isEmpty() ? nullptr : qobject_cast<T *>(open.last());
    }
    Navigator &navigator() { return *m_navigator; }

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Navigator> m_navigator;
};

} // namespace sorvik::test
