/*
 * Supplies the style sheet part for the dashboard, its sidebar and its cards, largely in slate
 * colours with green for what is active. A role picks the basic look, and further properties on
 * the same widget refine it: active and chosen are on-off states, scheme and tone are texts. The
 * rules stay plain text until allThemeRules() joins them and appStyleSheet() fills in the colours.
 * In the joined sheet they follow the auth part and come before the rest, so later parts win at
 * equal specificity.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// Of the extra properties, active and chosen fit setState(), which stores a bool that the sheet
// sees as "true". The scheme and tone need a string, and setting a property alone does not restyle
// a polished widget, so they should be in place before setRole() gives the role. A dashboardIcon
// without a known scheme gets its 9px corners but no colours from this part. The footerTile tones
// are @names inside quotes, which appStyleSheet() replaces too: the property has to hold "#334155"
// for slate700 or "#EF4444" for twRed500, the form cssColour() returns.
QString dashboardThemeRules()
{
    // Order matters for sidebarEntry: the active and hover rules are equally specific, so hover,
    // written last, wins the background, and an active entry under the mouse turns @slate100 but
    // stays green and bold. The dashboardHeader role on the frame also styles the tool buttons
    // inside it, white on @dashText. The drawerScrim colour is written out as numbers, and an
    // @name could not carry its alpha, since cssColour() drops it: 15, 23, 42 equals slate900 and
    // 110 of 255 is about 43% opaque, so a change to slate900 does not reach it.
    return QStringLiteral(R"css(
QScrollArea[role="animatedSidebarScroll"], *[role="animatedSidebarScroll"] QScrollArea { background: white; }
QFrame[role="sidebarFooter"]#sidebarFooter, *[role="sidebarFooter"] QFrame#sidebarFooter { background: @slate50; border-radius: 14px;border: 1px solid @dashBorder; }
QLabel[role="animatedSidebarLetter"], *[role="animatedSidebarLetter"] QLabel { color: white; font-size: 20px; font-weight: bold;border-radius: 12px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,stop:0 @successBright, stop:1 @greenA700Dark); }
QFrame[role="goalCard"]#goalCard, *[role="goalCard"] QFrame#goalCard { background: white; border: 1px solid @gray200; border-radius: 14px; }
QFrame[role="dashboardHeader"]#dashboardHeader, *[role="dashboardHeader"] QFrame#dashboardHeader { background: @dashText; border-radius: 18px; }
QToolButton[role="dashboardHeader"], *[role="dashboardHeader"] QToolButton { color: white; font-size: 18px; border: none; }
QTableWidget[role="dashboardListsTable"], *[role="dashboardListsTable"] QTableWidget { border: none; }
QFrame[role="salesChart"]#salesChart, *[role="salesChart"] QFrame#salesChart { background: @dashText; border-radius: 16px; }
QFrame[role="topBar"]#topBar, *[role="topBar"] QFrame#topBar { background: white; border-bottom: 1px solid @dashBorder; }
QWidget[role="sidebar"]#sidebar, *[role="sidebar"] QWidget#sidebar { background: white; border-right: 1px solid @dashBorder; }
QWidget[role="sidebarList"]#sidebarList, *[role="sidebarList"] QWidget#sidebarList { background: white; }
QWidget[role="animatedSidebarName"] { font-size: 15px; font-weight: bold; color: @dashText; }
QWidget[role="animatedSidebarDot"] { color: @successBright; font-size: 9px; }
QWidget[role="animatedSidebarHeading"] { color: @slate400; font-size: 11px; font-weight: bold; }
QWidget[role="dashboardCardsLabel"] { color: @dashMutedText; font-size: 11px; font-weight: bold; }
QWidget[role="dashboardGoalNote"] { color: @dashMutedText; }
QWidget[role="dashboardCardsArrow"] { color: @slate400; font-size: 20px; }
QWidget[role="dashboardCardsSub"] { color: @slate400; font-size: 11px; }
QWidget[role="dashboardCardsValueLabel"] { color: @dashText; font-weight: bold; }
QWidget[role="dashboardSectionLabel"] { color: @slate700; font-weight: bold; font-size: 12px; letter-spacing: 1px; }
QWidget[role="dashboardGoalPercent"] { color: @slate700; font-size: 12px; }
QWidget[role="dashboardHeaderGreeting"] { color: @slate400; font-size: 13px; }
QWidget[role="dashboardHeaderName"] { color: white; font-size: 20px; font-weight: bold; }
QWidget[role="dashboardListsName"] { font-weight: bold; color: @slate800; }
QWidget[role="dashboardSalesChartTitle"] { color: @slate300; font-weight: bold; font-size: 11px; }
QWidget[role="dashboardSalesChartTotal"] { color: white; font-weight: bold; font-size: 15px; }
QWidget[role="dashboardViewLabel"] { color: @slate400; font-size: 15px; padding: 60px; }
QWidget[role="drawerScrim"]#drawerScrim, *[role="drawerScrim"] QWidget#drawerScrim { background: rgba(15, 23, 42, 110); }
QWidget[role="homeScreen"]#HomeScreen, *[role="homeScreen"] QWidget#HomeScreen { background: @slate100; }
QPushButton[role="homeDialogOkay"] { border: none; padding: 8px 14px; color: @successBright; font-weight: bold; }
QFrame[role="dashboardCard"] { background: white; border: 1px solid @gray200; border-radius: 14px; }
QLabel[role="dashboardIcon"] { border-radius: 9px; }
QLabel[role="dashboardIcon"][scheme="sales"] { background: @twGreen100; color: @twGreen600; }
QLabel[role="dashboardIcon"][scheme="purchases"] { background: @twBlue100; color: @twBlue600; }
QLabel[role="dashboardIcon"][scheme="expense"] { background: @twRed100; color: @twRed600; }
QLabel[role="dashboardIcon"][scheme="stock"] { background: @indigo100; color: @indigo600; }
QLabel[role="dashboardIcon"][scheme="receive"] { background: @emerald100; color: @emerald600; }
QLabel[role="dashboardIcon"][scheme="pay"] { background: @twOrange100; color: @twOrange600; }
QPushButton[role="quickActionChip"] { background: white; border: 1px solid @gray300; border-radius: 16px; padding: 7px 14px; color: @dashText; font-weight: bold; }
QPushButton[role="quickActionChip"]:hover { border-color: @successBright; color: @successBright; }
QWidget[role="sectionMark"] { background: @successBright; border-radius: 2px; }
QPushButton[role="sidebarEntry"] { text-align: left; padding: 8px 12px; border: none; border-radius: 10px; color: @slate700; background: transparent; font-weight: normal; }
QPushButton[role="sidebarEntry"][active="true"] { color: @successBright; background: @green50; font-weight: bold; }
QPushButton[role="sidebarEntry"]:hover { background: @slate100; }
QLabel[role="sidebarMarker"] { color: @dashMutedText; background: transparent; }
QLabel[role="sidebarMarker"][active="true"] { color: @successBright; }
QPushButton[role="footerTile"] { text-align: left; padding: 6px 12px; border: none; border-radius: 8px; font-weight: 600; }
QPushButton[role="footerTile"][tone="@slate700"] { color: @slate700; }
QPushButton[role="footerTile"][tone="@twRed500"] { color: @twRed500; }
QPushButton[role="footerTile"]:hover { background: @slateMist; }
QWidget[role="goalMark"] { color: @successBright; font-size: 20px; }
QProgressBar[role="goalProgress"] { background: @gray200; border: none; border-radius: 4px; }
QProgressBar[role="goalProgress"]::chunk { background: @successBright; border-radius: 4px; }
QPushButton[role="periodChip"] { background: @slate800; color: @slate300; border: none; border-radius: 14px; padding: 6px 14px; }
QPushButton[role="periodChip"][chosen="true"] { background: @successBright; color: white; font-weight: bold; }
QWidget[role="warningTag"] { background: @twOrange100; color: @twOrange700; border-radius: 8px; padding: 2px 8px; font-size: 11px; font-weight: bold; }
QProgressBar[role="loadingStrip"] { border: none; background: @gray200; }
QProgressBar[role="loadingStrip"]::chunk { background: @successBright; }
)css");
}

} // namespace sorvik::theme
