#pragma once

#include <QObject>

#include <functional>

class QApplication;
class QWidget;

namespace sorvik {

// Calls back once, right after the first paint of any widget (or of any
// widget in a window `inWindow` accepts): the moment the first window, or
// that window, shows something. The start-up benchmark runs the program with
// SORVIK_FIRST_FRAME_PROBE set and reads the lines it prints.
class FirstFrameProbe : public QObject
{
public:
    FirstFrameProbe(
        std::function<void()> painted, QObject *parent, std::function<bool(QWidget *)> inWindow = {});

    // With SORVIK_FIRST_FRAME_PROBE set: prints "first-frame peak_kb=<VmHWM>"
    // on the first paint and "main-window peak_kb=<VmHWM>" on the main
    // window's first paint, then ends the program after that when the value
    // is "quit".
    static void installWhenAsked(QApplication &app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_painted;
    std::function<bool(QWidget *)> m_inWindow;
    bool m_seen = false;
};

// The process's peak resident memory in kilobytes (VmHWM), 0 when unknown.
qint64 peakResidentKb();

} // namespace sorvik
