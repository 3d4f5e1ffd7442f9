/*
 * Supplies the style sheet rules of the staff screens as one block of text: the add/edit form, the
 * staff list, the remove dialog and the PIN login. The rules find their widgets through the
 * dynamic property `role`, in places narrowed by an object name or a second property. Colours are
 * written as `@name`, which Qt's style sheet syntax does not know, so the text has to have them
 * replaced before it is given to Qt.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// Many selectors come in pairs: `QLabel[role="x"]` matches a label that carries the role itself,
// `*[role="x"] QLabel` matches labels anywhere below a widget that carries it. Change both halves
// together, or the two uses will look different. A `:disabled` or `:checked` rule sets only what
// differs and takes the rest from the plain rule.
QString staffThemeRules()
{
    // Qt compares property selectors when it polishes a widget, so a `pinDot` whose `filled`
    // changes later must be polished again to switch from outline to filled.
    return QStringLiteral(R"css(
QLabel[role="addEditStaffScreenLabel"], *[role="addEditStaffScreenLabel"] QLabel { color: @gray500; font-weight: bold; font-size: 12px; letter-spacing: 1px; }
QToolButton[role="addEditStaffScreenRemove"], *[role="addEditStaffScreenRemove"] QToolButton { color: @twRed600; font-size: 18px; }
QLabel[role="addEditStaffScreenNote"], *[role="addEditStaffScreenNote"] QLabel { color: @gray500; font-size: 12px; }
QPushButton[role="addEditStaffScreenSaveButton"], *[role="addEditStaffScreenSaveButton"] QPushButton { background: @twGreen600; color: white; border-radius: 8px; font-weight: bold; }
QPushButton[role="addEditStaffScreenSaveButton"]:disabled, *[role="addEditStaffScreenSaveButton"] QPushButton:disabled { background: @twGreen300; }
QLabel[role="addEditStaffScreenTitle"], *[role="addEditStaffScreenTitle"] QLabel { font-weight: bold; }
QPushButton[role="addEditStaffScreenChip"], *[role="addEditStaffScreenChip"] QPushButton { border: 1px solid @gray300; border-radius: 14px; padding: 4px 12px; }
QPushButton[role="addEditStaffScreenChip"]:checked, *[role="addEditStaffScreenChip"] QPushButton:checked { background: @twGreen100; border-color: @twGreen600; color: @twGreen800; }
*[role="pinLoginCard"]#pinLoginCard, *[role="pinLoginCard"] #pinLoginCard { background:white; border-radius:16px; }
QPushButton[role="pinLoginScreenKey"], *[role="pinLoginScreenKey"] QPushButton { border-radius:32px; font-size:22px; background:@slate100; }
QPushButton[role="removeStaffDialogRemove"], *[role="removeStaffDialogRemove"] QPushButton { color: @twRed600; font-weight: bold; }
QFrame[role="staffTitleBar"]#staffTitleBar, *[role="staffTitleBar"] QFrame#staffTitleBar { background: white; border-bottom: 1px solid @border; }
QProgressBar[role="staffListScreenSpinner"]::chunk, *[role="staffListScreenSpinner"] QProgressBar::chunk { background: @twGreen600; }
QLabel[role="staffListScreenEmptyText"], *[role="staffListScreenEmptyText"] QLabel { color: @grey888; }
QPushButton[role="staffListScreenAddButton"], *[role="staffListScreenAddButton"] QPushButton { background: @twGreen600; color: white; border-radius: 22px; padding: 0 18px; font-weight: bold; }
QWidget[role="pinLoginScreenResult"] { background:@green50; border-radius:36px; font-size:32px; }
QWidget[role="pinLoginScreenExit"] { color:white; background:@twRed500; padding:6px 14px; }
QWidget[role="pinLoginScreenDivider"] { color:@dashBorder; }
QLabel[role="pinDot"][filled="true"] { background: @successBright; border-radius: 8px; }
QLabel[role="pinDot"][filled="false"] { border: 2px solid @slate300; border-radius: 8px; }
QPushButton[role="pinConfirm"] { border-radius: 32px; font-size: 22px; color: white; background: @successBright; }
QWidget[role="pinTitle"] { font-size: 22px; font-weight: bold; }
QWidget[role="pinMuted"] { color: @dashMutedText; }
QFrame[role="permCard"] { background: white; border: 1px solid @gray200; border-radius: 10px; }
)css");
}

} // namespace sorvik::theme
