#pragma once

#include <QMainWindow>
#include <QPointer>

namespace sorvik {

class Navigator;

struct MainWindowOptions
{
    int startupDecisionMs = 1400; // the gate's wait before its first screen
};

// The root application "Sorvik ERP": the main window with the root navigator,
// opened on the route "/". A password-recovery event after the start-up gate
// has gone brings up the reset screen in place of everything.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(MainWindowOptions options = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    Navigator &navigator() const { return *m_navigator; }

private:
    void onRecovery();

    Navigator *m_navigator;
    QPointer<QWidget> m_gate;
};

} // namespace sorvik
