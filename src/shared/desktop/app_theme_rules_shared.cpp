/*
 * Returns style text for widgets used across screens: bars, sheets, dialogs, loaders and the snack
 * bar. Most are found by role, but framed dialogs are found by a framed property instead, so a
 * dialog can have a border whatever its role is.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

QString sharedThemeRules()
{
    // The snack bar's look comes from three places: the role rounds the frame, the object name
    // snackBarText turns the text white, and the tone fills the background. Seven tones have a
    // fill. With another tone, the white text has no background from these rules and may be
    // unreadable, so add a tone rule along with each new tone.
    return QStringLiteral(R"css(
QLabel[role="animatedLoaderCard"], *[role="animatedLoaderCard"] QLabel { background: transparent; }
QWidget[role="scrim"] { background-color: rgba(0, 0, 0, 100); }
QDialog[framed="true"] { background: @white; border: 1px solid @border; }
QWidget[role="summaryCardTitle"] { color: @text; font-size: 16px; font-weight: bold; }
QWidget[role="summaryCardLine"] { color: @mutedText; }
*[role="screenBar"]#screenBar, *[role="screenBar"] #screenBar { background: @white; border-bottom: 1px solid @divider; }
QWidget[role="screenBarTitle"] { color: @text; font-size: 19px; font-weight: 700; }
QLabel[role="sheetTitle"] { color: @text; font-size: 18px; font-weight: 700; }
QListView[role="catalogueResults"] { background: @white; border: 1px solid @border; border-radius: 8px; }
*[role="bottomSheetScroll"]#bottomSheetScroll, *[role="bottomSheetScroll"] #bottomSheetScroll { background: transparent; }
*[role="shareDialog"]#shareDialog, *[role="shareDialog"] #shareDialog { background: white; border: 1px solid @blueGrey200; }
*[role="shareDialog"]#shareSaveButton, *[role="shareDialog"] #shareSaveButton { background: @blue600; color: white; font-weight: bold; border: none; border-radius: 4px; padding: 0 14px; }
QWidget[role="animatedLoaderTitle"] { color: @nearBlack1B; background: transparent; }
QWidget[role="animatedLoaderSubtitle"] { color: @gray500; background: transparent; }
QWidget[role="confirmDialogHeading"] { font-weight: bold; font-size: 16px; }
QWidget[role="deleteLoaderText"] { color: white; }
QWidget[role="shareDialogName"] { color: @grey800; }
QFrame[role="snackBar"] { border-radius: 6px; }
*[role="snackBar"] #snackBarText { color: white; }
QFrame[role="snackBar"][tone="@success"] { background-color: @success; }
QFrame[role="snackBar"][tone="@warning"] { background-color: @warning; }
QFrame[role="snackBar"][tone="@dangerStrong"] { background-color: @dangerStrong; }
QFrame[role="snackBar"][tone="@grey850"] { background-color: @grey850; }
QFrame[role="snackBar"][tone="@redA700"] { background-color: @redA700; }
QFrame[role="snackBar"][tone="@green700"] { background-color: @green700; }
QFrame[role="snackBar"][tone="@successBright"] { background-color: @successBright; }
)css");
}

} // namespace sorvik::theme
