#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

QString reportsThemeRules()
{
    return QStringLiteral(R"css(
QWidget[role="reportPage"] { background: @pageBackground; }
QFrame[role="reportTitleBar"]#reportTitleBar, *[role="reportTitleBar"] QFrame#reportTitleBar { background: white; border-bottom: 1px solid @border; }
QFrame[role="reportDatePanel"] { background: white; border-bottom: 1px solid @border; }
QLabel[role="reportDateCaption"] { color: @mutedText; font-size: 11px; font-weight: bold; }
QPushButton[role="reportDateBox"] { background: white; border: 1px solid @border; border-radius: 6px; padding: 6px 10px; text-align: left; color: @text; }
QLabel[role="reportEmptyText"] { color: @mutedText; font-size: 14px; }
QTableView[role="reportTable"] { background: white; gridline-color: @border; color: @text; }
QFrame[role="reportTotalBar"] { background: @grey850; }
QLabel[role="reportTotalLabel"] { color: white; font-weight: bold; letter-spacing: 1px; }
QLabel[role="reportTotalAmount"] { color: @successBright; font-size: 20px; font-weight: bold; }
QLabel[role="reportTotalAmount"][negative="true"] { color: @danger; }
QLabel[role="reportCategoryTitle"] { font-weight: bold; font-size: 15px; color: @text; padding: 4px 0; }
QFrame[role="reportCategoryCard"] { background: white; border: 1px solid @border; border-radius: 10px; }
QFrame[role="reportDivider"] { color: @border; background: @border; max-height: 1px; border: none; }
QPushButton[role="reportEntry"] { background: transparent; border: none; text-align: left; padding: 12px 16px; color: @text; font-size: 14px; }
QPushButton[role="reportEntry"]:hover { background: @pageBackground; }
)css");
}

} // namespace sorvik::theme
