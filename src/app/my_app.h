#pragma once

#include <QMainWindow>
#include <QPointer>

namespace sorvik {

class Navigator;

struct MyAppOptions
{
    int startupDecisionMs = 1400; // the gate's wait before its first screen
};

// The root application "Sorvik ERP": the main window with the root navigator,
// opened on the route "/". A password-recovery event after the start-up gate
// has gone brings up the reset screen in place of everything.
class MyApp : public QMainWindow
{
    Q_OBJECT
public:
    explicit MyApp(MyAppOptions options = {}, QWidget *parent = nullptr);
    ~MyApp() override;

    Navigator &navigator() const { return *m_navigator; }

private:
    void _onRecovery();

    Navigator *m_navigator;
    QPointer<QWidget> m_gate;
};

} // namespace sorvik
