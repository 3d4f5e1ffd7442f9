/*
 * Builds a sized window whose navigator already holds a root screen, and takes the navigator down
 * before its window.
 */
#include "test_window.h"

namespace sorvik::test {

TestWindow::TestWindow()
    : m_window(std::make_unique<QWidget>())
    , m_navigator(std::make_unique<Navigator>(m_window.get()))
{
    m_window->resize(1280, 720);
    m_navigator->pushAndRemoveAll(new QWidget);
}

TestWindow::~TestWindow()
{
    m_navigator.reset();
    m_window.reset();
}

} // namespace sorvik::test
