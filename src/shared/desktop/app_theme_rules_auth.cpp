/*
 * Supplies the part of the style sheet for widgets such as those of the login, sign-up, password
 * reset and company selection screens. The text has no effect by itself: allThemeRules() puts it
 * first in the sheet, appStyleSheet() replaces its @names, and a widget gets a look once its role
 * property equals the one in a selector. Being first, it loses to another part's rule of equal
 * specificity.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// Returns the same constant text on each call, with the @names still in it, so it does not work as
// a style sheet until appStyleSheet() has filled them in. Plain white is the CSS keyword and
// passes through untouched, while @white is looked up in the colour table.
QString authThemeRules()
{
    // Paired selectors let a role sit on the button itself or on a container, where it reaches
    // every button inside. Those ending in #titleBar, #accountStrip or #bottomBar also need that
    // object name, so the role alone does not match them. State rules change just what they name:
    // a disabled authPrimaryButton turns from @accent to @deepPurple300 and keeps its white text
    // and 10px corners. The two field roles share a selector list, so an edit to it changes both.
    return QStringLiteral(R"css(
QPushButton[role="authPrimaryButton"], *[role="authPrimaryButton"] QPushButton { background: @accent; color: white; border: none; border-radius: 10px; font-size: 15px; font-weight: 600; }
QPushButton[role="authPrimaryButton"]:disabled, *[role="authPrimaryButton"] QPushButton:disabled { background: @deepPurple300; }
QPushButton[role="authFormWidgetsButton"], *[role="authFormWidgetsButton"] QPushButton { background: transparent; color: @accent; border: 1.5px solid @accent; border-radius: 10px; font-weight: 600; }
QPushButton[role="companyManagementSheetCreate"], *[role="companyManagementSheetCreate"] QPushButton { background: @successBright; color: white; border-radius: 10px;font-weight: bold; }
QPushButton[role="companyManagementSheetCreate"]:disabled, *[role="companyManagementSheetCreate"] QPushButton:disabled { background: @green200; }
QPushButton[role="companySelectionCardButton"], *[role="companySelectionCardButton"] QPushButton { color: @twRed500; text-align: left; padding: 6px 18px; border: none; }
QPushButton[role="companySelectionCardButton"]:hover, *[role="companySelectionCardButton"] QPushButton:hover { background: @twRed50; }
QFrame[role="titleBar"]#titleBar, *[role="titleBar"] QFrame#titleBar { background: white; }
QFrame[role="accountStrip"]#accountStrip, *[role="accountStrip"] QFrame#accountStrip { background: @emerald50; }
QPushButton[role="companySelectionScreenLogout"], *[role="companySelectionScreenLogout"] QPushButton { color: @twRed500; border: 1px solid @twRed300; border-radius: 8px;padding: 6px 14px; background: white; }
QFrame[role="bottomBar"]#bottomBar, *[role="bottomBar"] QFrame#bottomBar { background: white; border-top: 1px solid @dashBorder; }
QPushButton[role="companySelectionScreenAdd"], *[role="companySelectionScreenAdd"] QPushButton { background: @greenA700Dark; color: white; border-radius: 10px;font-weight: bold; font-size: 15px; }
QPushButton[role="loginScreenForgot"], *[role="loginScreenForgot"] QPushButton { color: @accent; border: none; font-weight: 600; }
QPushButton[role="loginScreenForgot"]:disabled, *[role="loginScreenForgot"] QPushButton:disabled { color: @grey400; }
*[role="titleBarTitleBar"]#titleBar, *[role="titleBarTitleBar"] #titleBar { background: @white; border-bottom: 1px solid @divider; }
QWidget[role="authFormWidgetsCaption"] { color: @grey800; font-weight: 600; }
QWidget[role="authDividerLine"] { color: @greyD0; }
QWidget[role="authFormWidgetsTitle"] { font-size: 26px; font-weight: 700; color: @text; }
QWidget[role="companyManagementSheetTitle"] { font-size: 18px; font-weight: bold; color: @dashText; }
QWidget[role="companySelectionScreenLabel"] { color: @dashMutedText; font-size: 15px; }
QWidget[role="companySelectionScreen"]#CompanySelectionScreen, *[role="companySelectionScreen"] QWidget#CompanySelectionScreen { background: @slate50; }
QWidget[role="resetPasswordScreenHeading"] { font-size: 22px; font-weight: 700; color: @text; }
QWidget[role="signUpScreenNote"] { color: @faintText; font-size: 11px; }
QWidget[role="titleBarLabel"] { color: @accent; font-size: 19px; font-weight: 600; }
QLineEdit[role="authField"], QLineEdit[role="authPasswordField"] { background: @white; border: 1px solid @greyD0; border-radius: 10px; padding: 10px 8px; font-size: 14px; }
QLineEdit[role="authField"]:focus, QLineEdit[role="authPasswordField"]:focus { border: 2px solid @accent; }
QLineEdit[role="authPasswordField"] { lineedit-password-character: 8226; }
QPushButton[role="workspaceDialogText"] { border: none; padding: 8px 14px; color: @slate600; }
QPushButton[role="workspaceDialogSave"] { background: @successBright; color: white; border-radius: 8px; padding: 8px 18px; font-weight: bold; }
)css");
}

} // namespace sorvik::theme
