#pragma once

#include "features/dashboard/dashboard_data_loader.h"
#include "features/dashboard/dashboard_targets.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace sorvik {

class DashboardHeader;
class DashboardSkeleton;
class DashboardSalesChart;

// The dashboard as the main window shows it: the header of narrow windows,
// then the skeleton while figures load, the body when the dashboard may be
// viewed, else a welcome text. Cards, quick actions and shortcuts ask the
// main window to open their screens through openRequested(); nothing is read
// again when those screens close.
class DashboardView : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardView(QWidget *parent = nullptr);

    DashboardDataLoader &data() { return *m_data; }

    // Reads every figure again ("Refresh", pull-down, the window opening).
    void refresh();
    // The period drop-down or a chip: the period becomes the chosen one and
    // the figures are read again.
    void choosePeriod(const QString &period);

    // Wide windows show the main window's own top bar instead.
    void setHeaderVisible(bool visible);

    // The monthly goal, in memory for this main window only.
    double goal() const { return m_goal; }

    QWidget *body() const { return m_body; }
    DashboardHeader *header() const { return m_header; }
    DashboardSkeleton *skeleton() const { return m_skeleton; }

    // The goal dialog; completes when it closes.
    QCoro::Task<void> showEditGoalModal();

signals:
    void openRequested(sorvik::DashboardTarget target);
    void menuRequested(); // the header's menu button: open the sidebar drawer

private:
    void rebuild();
    QWidget *buildDashboardHeader();
    QWidget *buildDashboardBody();
    QWidget *buildSalesGraph();
    QWidget *buildShimmerDashboard();
    QWidget *buildWelcome();

    DashboardDataLoader *m_data = nullptr;
    QVBoxLayout *m_layout = nullptr;
    DashboardHeader *m_header = nullptr;
    DashboardSkeleton *m_skeleton = nullptr;
    QWidget *m_body = nullptr;
    bool m_headerVisible = true;
    double m_goal = 100000;
};

} // namespace sorvik
