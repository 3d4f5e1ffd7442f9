/*
 * Produces the style text for the report pages, from the date panel and table to the statement
 * cards and rows. A role sets the neutral look, and the properties profit, loss, cost and negative
 * switch colours when they read "true". Those extra conditions make a selector more specific, so
 * it beats its base rule. Changing such a property on a widget already shown needs a re-polish
 * before the new colour appears.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// The text is one raw literal, so quotes need no escaping and everything up to the closing
// delimiter belongs to the sheet. A note starting with two slashes inside it would reach Qt's
// parser as broken style text.
QString reportsThemeRules()
{
    // State flags are meant to exclude each other. Profit, loss and cost rules are equally
    // specific, so the later one wins: a badge with both profit and loss set to "true" shows the
    // loss colours. The result card has no profit rule, since its base gradient is already the
    // profit one, and loss swaps the gradient but keeps the 14px radius. Gradient coordinates are
    // fractions of the painted area, so 0,0 to 1,1 runs from the top left corner to the bottom
    // right at whatever size.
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
QFrame[role="plResultCard"] { border-radius: 14px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @statementProfit, stop:1 @statementProfitDeep); }
QFrame[role="plResultCard"][loss="true"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @statementLoss, stop:1 @statementLossDeep); }
QFrame[role="netWorthCard"] { border-radius: 14px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @successBright, stop:1 @netWorthEnd); }
QLabel[role="plCardCaption"] { color: white; font-weight: bold; letter-spacing: 1px; }
QLabel[role="plCardAmount"] { color: white; font-size: 30px; font-weight: bold; }
QLabel[role="statementBadge"] { border-radius: 6px; background: @grey200; color: @text; font-weight: bold; }
QLabel[role="statementBadge"][profit="true"] { background: @emerald100; color: @statementProfit; }
QLabel[role="statementBadge"][loss="true"] { background: @twRed100; color: @statementLoss; }
QLabel[role="statementBadge"][cost="true"] { background: @twOrange100; color: @statementCost; }
QLabel[role="statementSectionTitle"] { color: @mutedText; font-weight: bold; letter-spacing: 1px; }
QFrame[role="statementRow"] { background: white; border: 1px solid @border; border-radius: 10px; }
QFrame[role="statementSummaryRow"] { background: @greenMist; border-radius: 10px; }
QFrame[role="balanceClosingBox"] { background: @greenMist; border: 1px solid @successBright; border-radius: 10px; }
QFrame[role="balanceTotalCard"] { background: white; border: 1px solid @border; border-radius: 10px; }
QFrame[role="balanceTotalCard"][profit="true"] { background: @emerald50; }
QFrame[role="balanceTotalCard"][loss="true"] { background: @twRed50; }
QLabel[role="statementRowLabel"] { color: @text; }
QLabel[role="statementFigure"] { color: @grey800; font-weight: bold; }
QLabel[role="statementFigure"][profit="true"] { color: @statementProfit; }
QLabel[role="statementFigure"][loss="true"] { color: @statementLoss; }
QLabel[role="statementFigure"][cost="true"] { color: @statementCost; }
QLabel[role="statementError"] { color: @danger; font-weight: bold; }
QLineEdit[role="statementSearch"] { background: white; border: 1px solid @border; border-radius: 10px; padding: 8px 12px; }
QToolButton[role="balanceRefresh"] { color: @greenA700Dark; font-size: 18px; }
)css");
}

} // namespace sorvik::theme
