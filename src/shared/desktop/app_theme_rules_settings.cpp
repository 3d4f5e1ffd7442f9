/*
 * Gives the style text for the settings screen, its tabs and cards, and the email and reset
 * dialogs. Container rules pair role and object name to keep fills and borders off their children.
 * Button rules accept the role on the button or on a parent, and in the second case they reach
 * every button of that type below it.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// Subcontrols such as ::tab and ::indicator are parts that Qt draws inside a widget, not child
// widgets, so they cannot carry a role themselves. The role therefore sits on the tab bar, on a
// parent of it, or on the check box.
QString settingsThemeRules()
{
    // Overlay alphas run from 0 to 255: 89 is about 35% black for the coming-soon layer, and 120
    // about 47% for the logo cover. The cover's 12px radius equals that of the logo square, so its
    // corners line up. The toggle's radius of 11px is half its 22px height, which gives fully
    // rounded ends; change both together. Checking it replaces the fill alone.
    return QStringLiteral(R"css(
QPushButton[role="changeEmailDialogSave"], *[role="changeEmailDialogSave"] QPushButton { background: @success; color: white; padding: 6px 14px; }
*[role="comingSoonLayer"]#comingSoonLayer, *[role="comingSoonLayer"] #comingSoonLayer { background: rgba(0, 0, 0, 89); }
QPushButton[role="comingSoonCoverButton"], *[role="comingSoonCoverButton"] QPushButton { background: white; color: @text; font-weight: 700; border-radius: 18px; padding: 8px 18px; }
*[role="resetWarningBox"]#resetWarningBox, *[role="resetWarningBox"] #resetWarningBox { background: @red50; border: 1px solid @red100; border-radius: 8px; }
QPushButton[role="resetWorkspaceDialogRemove"], *[role="resetWorkspaceDialogRemove"] QPushButton { background: @danger; color: white; padding: 6px 14px; }
*[role="settingsCard"]#settingsCard, *[role="settingsCard"] #settingsCard { background: white; border: 1px solid @border; border-radius: 12px; }
*[role="settingsScreen"]#SettingsScreen, *[role="settingsScreen"] #SettingsScreen { background: @greenGreyMist; }
*[role="settingsAppBar"]#settingsAppBar, *[role="settingsAppBar"] #settingsAppBar { background: white; border-bottom: 1px solid @divider; }
QTabBar[role="settingsScreenTabs"]::tab, *[role="settingsScreenTabs"] QTabBar::tab { color: @mutedText; padding: 8px 14px; }
QTabBar[role="settingsScreenTabs"]::tab:selected, *[role="settingsScreenTabs"] QTabBar::tab:selected { color: @success; border-bottom: 2px solid @success; }
QToolButton[role="settingsTabPagesLogoSquare"], *[role="settingsTabPagesLogoSquare"] QToolButton { background: @grey100; border: 2px solid @success; border-radius: 12px; font-size: 28px; }
QWidget[role="settingsLogoBadge"] { background: @success; border-radius: 12px; }
QWidget[role="settingsLogoCover"] { background: rgba(0, 0, 0, 120); border-radius: 12px; }
QToolButton[role="settingsTabPagesChooseLogo"], *[role="settingsTabPagesChooseLogo"] QToolButton { color: @success; border: 1px solid @success; border-radius: 6px; padding: 4px 10px; }
QPushButton[role="settingsTabPagesChange"], *[role="settingsTabPagesChange"] QPushButton { color: @success; border: 1px solid @success; border-radius: 6px; padding: 4px 12px; }
QPushButton[role="settingsTabPagesReset"], *[role="settingsTabPagesReset"] QPushButton { background: @danger; color: white; border-radius: 6px; padding: 4px 14px; }
QPushButton[role="settingsTabPagesReset"]:disabled, *[role="settingsTabPagesReset"] QPushButton:disabled { background: @red200; }
QWidget[role="changeEmailDialogTitle"] { font-weight: 700; font-size: 18px; }
QWidget[role="resetWorkspaceDialogTitle"] { font-weight: 700; font-size: 18px; color: @danger; }
QWidget[role="settingsFieldsText"] { font-weight: 700; font-size: 16px; color: @text; }
QWidget[role="settingsScreenTitle"] { font-size: 19px; font-weight: 700; }
QWidget[role="settingsAppBarTitle"] { font-size: 19px; font-weight: 700; color: @text; }
QWidget[role="settingsScreenBusyMark"] { color: @success; font-size: 18px; }
QWidget[role="settingsTabPagesDanger"] { color: @danger; font-weight: 700; font-size: 16px; margin-top: 16px; }
QCheckBox[role="settingsToggle"]::indicator { width: 40px; height: 22px; border-radius: 11px; background: @grey400; }
QCheckBox[role="settingsToggle"]::indicator:checked { background: @success; }
)css");
}

} // namespace sorvik::theme
