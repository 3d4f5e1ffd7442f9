#pragma once

#include "app/shell/sidebar_entries.h"
#include "features/dashboard/dashboard_targets.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QScrollArea;

namespace sorvik {

class AnimatedSidebar;
class DashboardView;
class UpdatePrompt;

// The main window's screen once a company is chosen: the sidebar beside the
// content at desktop widths (1100 logical pixels and wider), a drawer below;
// the content is the dashboard (its figures, or a welcome text when the
// permission map does not allow it). The sidebar opens the other screens on top and switches
// the company, switches the user or signs out.
class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    explicit HomeScreen(QWidget *parent = nullptr);

    // Company name fixed when the screen was made, or "Sorvik ERP".
    QString title() const { return m_title; }
    QString chosenPeriod() const;
    bool isWideLayout() const { return m_wide.value_or(false); }
    // The fixed sidebar (wide layout) or the open drawer's; null otherwise.
    AnimatedSidebar *sidebar() const;
    bool isDrawerOpen() const { return m_drawer != nullptr; }
    // The narrow layout's menu button does this.
    void openDrawer();
    // The content beside or under the sidebar: the dashboard, which shows its
    // own header in narrow windows, its skeleton while loading, then its body
    // or the welcome text.
    DashboardView *dashboard() const { return m_dashboard; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    QWidget *buildWideLayout();
    QWidget *buildNarrowLayout();
    QWidget *buildTopBar();
    AnimatedSidebar *buildSidebar();
    void closeSidebarIfNeeded();
    void openEntry(SidebarTarget target);
    void openDashboardTarget(DashboardTarget target);
    void openRoute(const Route &route);
    void switchCompany();
    QCoro::Task<void> switchUser();
    QCoro::Task<void> signOut();
    QCoro::Task<bool> showExitConfirmationDialog();
    QCoro::Task<void> onBackRequest();
    void fetchDashboardData();
    void checkForWindowsUpdate();
    void showCompanyLogo();
    void placeDrawer();

    QString m_title;
    QString m_logo;
    bool m_opened = false;
    // Whether this screen was the navigator's top one at its last change.
    bool m_onTop = false;
    DashboardView *m_dashboard = nullptr;
    UpdatePrompt *m_updates = nullptr;
    QComboBox *m_periodBox = nullptr;
    std::optional<bool> m_wide;
    QWidget *m_frame = nullptr;
    AnimatedSidebar *m_fixedSidebar = nullptr;
    QWidget *m_drawer = nullptr; // the scrim holding the drawer's sidebar
    AnimatedSidebar *m_drawerSidebar = nullptr;
};

} // namespace sorvik

using sorvik::HomeScreen;
