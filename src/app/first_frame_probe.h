#pragma once

#include <QObject>

#include <functional>

class QApplication;

namespace sorvik {

// Calls back once, right after the first paint of any widget: the moment the
// first window shows something. The start-up benchmark runs the program with
// SORVIK_FIRST_FRAME_PROBE set and reads the line it prints.
class FirstFrameProbe : public QObject
{
public:
    FirstFrameProbe(std::function<void()> painted, QObject *parent);

    // With SORVIK_FIRST_FRAME_PROBE set: prints "first-frame peak_kb=<VmHWM>"
    // on the first paint, then ends the program when the value is "quit".
    static void installWhenAsked(QApplication &app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_painted;
    bool m_seen = false;
};

// The process's peak resident memory in kilobytes (VmHWM), 0 when unknown.
qint64 peakResidentKb();

} // namespace sorvik
