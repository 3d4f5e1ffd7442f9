/*
 * Delivers the style text for sales, sales returns, credit notes and the choice of customer or
 * supplier type. Screens and cards are matched by role plus object name, so their fill does not
 * spread to the widgets inside. Smaller parts match on role, with tone, bold and chosen refining
 * them. Lists get a transparent background so that the colour of the screen behind can show
 * between the rows.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// Role values are compared whole and with case, so salesListScreen does not also match
// salesListScreenList. Object names are case-sensitive too: the screen rules expect
// SaleDetailScreen with a capital S beside the role saleDetailScreen, and a mismatch silently
// drops the background. For a custom QWidget subclass, Qt paints a style sheet background just
// when WA_StyledBackground is set or its paintEvent draws the styled widget.
QString salesThemeRules()
{
    // A chip's base rule gives a border width and style but no colour; the tone rule supplies that
    // along with the text colour, so a new tone needs its own rule here. For salesText, tone and
    // bold are independent and add up: tone "@warning" with bold "true" matches two rules and
    // gives bold text in the warning colour. Customer and supplier choices share a base rule but
    // split once chosen, into @success and @warning. A checked month chip changes its border
    // colour and keeps the 1px width, so its outline does not grow.
    return QStringLiteral(R"css(
QFrame[role="salesBottomBar"]#salesBottomBar, *[role="salesBottomBar"] QFrame#salesBottomBar { background: white; border-top: 1px solid @border; }
QFrame[role="saleLine"]#saleLine, *[role="saleLine"] QFrame#saleLine { border: 1px solid @divider; border-radius: 8px; }
QListView[role="customerPickerOptions"], *[role="customerPickerOptions"] QListView { background: white; border: 1px solid @border; border-radius: 8px; }
*[role="saleDetailScreen"]#SaleDetailScreen, *[role="saleDetailScreen"] #SaleDetailScreen { background: @lavenderGrey; }
QPushButton[role="salesListScreenRemove"], *[role="salesListScreenRemove"] QPushButton { color: @red600; font-weight: 600; }
*[role="salesListScreen"]#SalesListScreen, *[role="salesListScreen"] #SalesListScreen { background: @lavenderGrey; }
QListView[role="salesListScreenList"], *[role="salesListScreenList"] QListView { background: transparent; }
*[role="salesCard"]#salesCard, *[role="salesCard"] #salesCard { background: @white; border: 1px solid @border; border-radius: 12px; }
*[role="returnLineTile"]#returnLineTile, *[role="returnLineTile"] #returnLineTile { background: white; border: 1px solid @border; border-radius: 10px; text-align: left; }
*[role="addSalesReturnScreen"]#AddSalesReturnScreen, *[role="addSalesReturnScreen"] #AddSalesReturnScreen { background: @warmWhite; }
*[role="salesReturnsListScreen"]#SalesReturnsListScreen, *[role="salesReturnsListScreen"] #SalesReturnsListScreen { background: @warmWhite; }
QListView[role="salesReturnsListScreenList"], *[role="salesReturnsListScreenList"] QListView { background: transparent; }
QFrame[role="salesWidgetsSalesCard"]#salesCard, *[role="salesWidgetsSalesCard"] QFrame#salesCard { background: white; border: 1px solid @border; border-radius: 12px; }
QWidget[role="salesContent"]#salesContent, *[role="salesContent"] QWidget#salesContent { background: @coolGrey; }
QWidget[role="addSaleScreenAdd"] { padding: 10px; font-weight: bold; }
QWidget[role="addSaleScreenSave"] { padding: 8px 16px; font-weight: bold; }
QWidget[role="saleDetailScreenName"] { font-weight: 700; }
QWidget[role="saleDetailScreenDetails"] { color: @grey700; }
QWidget[role="saleDetailScreenCustomer"] { font-size: 18px; font-weight: 700; }
QWidget[role="saleDetailScreenTotal"] { font-size: 24px; font-weight: 700; color: @success; }
QWidget[role="salesListScreenText"] { color: @mutedText; font-size: 15px; }
QWidget[role="salesListScreenName"] { font-weight: 700; font-size: 16px; }
QWidget[role="salesListScreenAmount"] { font-weight: 700; color: @success; font-size: 16px; }
QWidget[role="salesListScreenTotal"] { font-size: 24px; font-weight: 700; color: @text; }
QWidget[role="salesListScreenBadge"] { background: @accentSoft; color: @accent; border-radius: 10px; padding: 4px 10px; font-weight: 600; }
QWidget[role="salesSectionLabel"] { color: @mutedText; font-size: 12px; font-weight: 700; letter-spacing: 1px; }
QWidget[role="salesReturnEditorScreenBanner"] { background: @redSoft; color: @redBrick; border-radius: 8px; padding: 10px; }
QWidget[role="salesReturnSheetsLabel"] { color: @grey700; font-size: 12px; }
QWidget[role="salesReturnSheetsNoBatches"] { color: @red600; }
QWidget[role="salesCardHeading"] { font-weight: bold; color: @mutedText; letter-spacing: 1px; }
QWidget[role="salesFieldCaption"] { color: @mutedText; font-size: 11px; font-weight: bold; }
QLabel[role="salesChip"] { border: 1px solid; border-radius: 8px; padding: 1px 6px; font-size: 11px; }
QLabel[role="salesChip"][tone="@success"] { color: @success; border-color: @success; }
QLabel[role="salesChip"][tone="@warning"] { color: @warning; border-color: @warning; }
QLabel[role="salesChip"][tone="@dangerStrong"] { color: @dangerStrong; border-color: @dangerStrong; }
QLabel[role="salesChip"][tone="@mutedText"] { color: @mutedText; border-color: @mutedText; }
QLabel[role="salesChip"][tone="@text"] { color: @text; border-color: @text; }
QLabel[role="salesText"][tone="@success"] { color: @success; }
QLabel[role="salesText"][tone="@warning"] { color: @warning; }
QLabel[role="salesText"][tone="@dangerStrong"] { color: @dangerStrong; }
QLabel[role="salesText"][tone="@mutedText"] { color: @mutedText; }
QLabel[role="salesText"][tone="@text"] { color: @text; }
QLabel[role="salesText"][bold="true"] { font-weight: bold; }
QWidget[role="customerBadge"] { background: @green50; color: @success; border-radius: 16px; font-weight: bold; }
QWidget[role="customerTypeChoice"], QWidget[role="supplierTypeChoice"] { background: @grey100; color: @grey800; padding: 6px; }
QWidget[role="customerTypeChoice"][chosen="true"] { background: @success; color: white; font-weight: bold; }
QWidget[role="supplierTypeChoice"][chosen="true"] { background: @warning; color: white; font-weight: bold; }
QPushButton[role="creditNoteOutlineButton"] { color: @redCoral; border: 1.5px solid @redCoral; border-radius: 8px; font-weight: 700; }
QPushButton[role="creditNoteMonthChip"] { border: 1px solid @border; border-radius: 14px; padding: 4px 12px; background: white; }
QPushButton[role="creditNoteMonthChip"]:checked { background: @redCoral; color: white; font-weight: 700; border-color: @redCoral; }
QWidget[role="creditNoteAmount"] { font-weight: 700; color: @redCoral; }
QWidget[role="creditNoteTotal"] { font-size: 24px; font-weight: 700; color: @redCoral; }
QWidget[role="saleGrandTotal"] { font-size: 22px; font-weight: bold; color: @success; }
QWidget[role="saleSavePrint"] { background: @success; color: white; font-weight: bold; padding: 8px 16px; }
QWidget[role="saleSheetAction"] { background: @success; color: white; font-weight: bold; padding: 10px; }
)css");
}

} // namespace sorvik::theme
