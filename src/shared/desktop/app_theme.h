#pragma once

#include <QColor>
#include <QString>

class QApplication;
class QWidget;

namespace sorvik {

// Installs the application font locale, the palette and the one
// application style sheet. Call it once, right after QApplication exists.
void applyAppTheme(QApplication &app);

namespace theme {

// Swatches: every colour the screens use, named by family and shade.
inline constexpr QColor white { 0xFF, 0xFF, 0xFF };
inline constexpr QColor black { 0x00, 0x00, 0x00 };
inline constexpr QColor grey50 { 0xFA, 0xFA, 0xFA };
inline constexpr QColor grey100 { 0xF5, 0xF5, 0xF5 };
inline constexpr QColor grey200 { 0xEE, 0xEE, 0xEE };
inline constexpr QColor grey300 { 0xE0, 0xE0, 0xE0 };
inline constexpr QColor grey400 { 0xBD, 0xBD, 0xBD };
inline constexpr QColor grey500 { 0x9E, 0x9E, 0x9E };
inline constexpr QColor grey600 { 0x75, 0x75, 0x75 };
inline constexpr QColor grey700 { 0x61, 0x61, 0x61 };
inline constexpr QColor grey800 { 0x42, 0x42, 0x42 };
inline constexpr QColor grey900 { 0x21, 0x21, 0x21 };
inline constexpr QColor grey850 { 0x32, 0x32, 0x32 };
inline constexpr QColor greyDDD { 0xDD, 0xDD, 0xDD };
inline constexpr QColor greyD0 { 0xD0, 0xD0, 0xD0 };
inline constexpr QColor greyCCC { 0xCC, 0xCC, 0xCC };
inline constexpr QColor grey999 { 0x99, 0x99, 0x99 };
inline constexpr QColor grey888 { 0x88, 0x88, 0x88 };
inline constexpr QColor grey777 { 0x77, 0x77, 0x77 };
inline constexpr QColor grey666 { 0x66, 0x66, 0x66 };
inline constexpr QColor grey555 { 0x55, 0x55, 0x55 };
inline constexpr QColor grey444 { 0x44, 0x44, 0x44 };
inline constexpr QColor nearBlack1B { 0x1B, 0x1B, 0x1B };
inline constexpr QColor nearBlack1A { 0x1A, 0x1A, 0x1A };
inline constexpr QColor pageBackground { 0xF9, 0xF9, 0xF9 };
inline constexpr QColor deepPurple50 { 0xED, 0xE7, 0xF6 };
inline constexpr QColor deepPurple300 { 0x95, 0x75, 0xCD };
inline constexpr QColor deepPurple500 { 0x67, 0x3A, 0xB7 };
inline constexpr QColor purple800 { 0x6A, 0x1B, 0x9A };
inline constexpr QColor purpleA700 { 0x62, 0x00, 0xEA };
inline constexpr QColor purple700 { 0x7B, 0x1F, 0xA2 };
inline constexpr QColor purple50 { 0xF3, 0xE5, 0xF5 };
inline constexpr QColor lavender50 { 0xF5, 0xF0, 0xFF };
inline constexpr QColor lavender25 { 0xF7, 0xF1, 0xFA };
inline constexpr QColor lavenderGrey { 0xF7, 0xF7, 0xFB };
inline constexpr QColor lavenderTint { 0xF3, 0xEE, 0xFA };
inline constexpr QColor indigoMuted { 0x5A, 0x53, 0x99 };
inline constexpr QColor indigoGrey { 0x9A, 0xA5, 0xC4 };
inline constexpr QColor green50 { 0xE8, 0xF5, 0xE9 };
inline constexpr QColor green200 { 0xA5, 0xD6, 0xA7 };
inline constexpr QColor green600 { 0x43, 0xA0, 0x47 };
inline constexpr QColor green700 { 0x38, 0x8E, 0x3C };
inline constexpr QColor green800 { 0x2E, 0x7D, 0x32 };
inline constexpr QColor greenA700 { 0x00, 0xC8, 0x53 };
inline constexpr QColor greenA700Dark { 0x00, 0x96, 0x24 };
inline constexpr QColor greenMist { 0xF1, 0xFA, 0xF2 };
inline constexpr QColor greenGreyMist { 0xF5, 0xF7, 0xF5 };
inline constexpr QColor greenGreyMist2 { 0xF5, 0xF8, 0xF6 };
inline constexpr QColor red50 { 0xFF, 0xEB, 0xEE };
inline constexpr QColor red100 { 0xFF, 0xCD, 0xD2 };
inline constexpr QColor red200 { 0xEF, 0x9A, 0x9A };
inline constexpr QColor red600 { 0xE5, 0x39, 0x35 };
inline constexpr QColor red700 { 0xD3, 0x2F, 0x2F };
inline constexpr QColor red800 { 0xC6, 0x28, 0x28 };
inline constexpr QColor redA700 { 0xD5, 0x00, 0x00 };
inline constexpr QColor redSoft { 0xFD, 0xEC, 0xEA };
inline constexpr QColor redPale { 0xF5, 0xB7, 0xB1 };
inline constexpr QColor redBrick { 0xB2, 0x3A, 0x2B };
inline constexpr QColor redCoral { 0xE5, 0x53, 0x3D };
inline constexpr QColor warmWhite { 0xFB, 0xF7, 0xF6 };
inline constexpr QColor orange800 { 0xEF, 0x6C, 0x00 };
inline constexpr QColor blue600 { 0x1E, 0x88, 0xE5 };
inline constexpr QColor blueGrey200 { 0xB0, 0xBE, 0xC5 };
inline constexpr QColor blueGrey800 { 0x37, 0x47, 0x4F };
inline constexpr QColor slate50 { 0xF8, 0xFA, 0xFC };
inline constexpr QColor slate100 { 0xF1, 0xF5, 0xF9 };
inline constexpr QColor slate200 { 0xE2, 0xE8, 0xF0 };
inline constexpr QColor slate300 { 0xCB, 0xD5, 0xE1 };
inline constexpr QColor slate400 { 0x94, 0xA3, 0xB8 };
inline constexpr QColor slate500 { 0x64, 0x74, 0x8B };
inline constexpr QColor slate600 { 0x47, 0x55, 0x69 };
inline constexpr QColor slate700 { 0x33, 0x41, 0x55 };
inline constexpr QColor slate800 { 0x1E, 0x29, 0x3B };
inline constexpr QColor slate900 { 0x0F, 0x17, 0x2A };
inline constexpr QColor slateMist { 0xEE, 0xF2, 0xF6 };
inline constexpr QColor coolGrey { 0xF5, 0xF6, 0xF8 };
inline constexpr QColor gray100 { 0xF3, 0xF4, 0xF6 };
inline constexpr QColor gray200 { 0xE5, 0xE7, 0xEB };
inline constexpr QColor gray300 { 0xD1, 0xD5, 0xDB };
inline constexpr QColor gray400 { 0x9C, 0xA3, 0xAF };
inline constexpr QColor gray500 { 0x6B, 0x72, 0x80 };
inline constexpr QColor twGreen100 { 0xDC, 0xFC, 0xE7 };
inline constexpr QColor twGreen300 { 0x86, 0xEF, 0xAC };
inline constexpr QColor twGreen600 { 0x16, 0xA3, 0x4A };
inline constexpr QColor twGreen800 { 0x16, 0x65, 0x34 };
inline constexpr QColor emerald50 { 0xEC, 0xFD, 0xF5 };
inline constexpr QColor twRed50 { 0xFE, 0xF2, 0xF2 };
inline constexpr QColor twRed300 { 0xFC, 0xA5, 0xA5 };
inline constexpr QColor twRed500 { 0xEF, 0x44, 0x44 };
inline constexpr QColor twRed600 { 0xDC, 0x26, 0x26 };
inline constexpr QColor twOrange100 { 0xFF, 0xED, 0xD5 };
inline constexpr QColor twOrange700 { 0xC2, 0x41, 0x0C };
inline constexpr QColor twBlue900 { 0x1E, 0x3A, 0x8A };
inline constexpr QColor green100 { 0xC8, 0xE6, 0xC9 };
inline constexpr QColor blueMist { 0xE6, 0xF2, 0xFF };
inline constexpr QColor twBlue100 { 0xDB, 0xEA, 0xFE };
inline constexpr QColor twBlue600 { 0x25, 0x63, 0xEB };
inline constexpr QColor twRed100 { 0xFE, 0xE2, 0xE2 };
inline constexpr QColor indigo100 { 0xE0, 0xE7, 0xFF };
inline constexpr QColor indigo600 { 0x4F, 0x46, 0xE5 };
inline constexpr QColor emerald100 { 0xD1, 0xFA, 0xE5 };
inline constexpr QColor emerald600 { 0x05, 0x96, 0x69 };
inline constexpr QColor twOrange600 { 0xEA, 0x58, 0x0C };
inline constexpr QColor emerald700 { 0x04, 0x78, 0x57 };
inline constexpr QColor rose600 { 0xE1, 0x1D, 0x48 };
inline constexpr QColor rose700 { 0xBE, 0x12, 0x3C };

// What the colours mean. Screens pick these first and a swatch only where
// a drawing needs one shade on purpose.
inline constexpr QColor accent = deepPurple500;
inline constexpr QColor accentDark = purple800;
inline constexpr QColor accentSoft = deepPurple50;
inline constexpr QColor hoverTint = lavender50;
inline constexpr QColor card = white;
inline constexpr QColor text = grey900;
inline constexpr QColor mutedText = grey600;
inline constexpr QColor faintText = grey500;
inline constexpr QColor border = grey300;
inline constexpr QColor divider = grey200;
inline constexpr QColor danger = red700;
inline constexpr QColor dangerStrong = red800;
inline constexpr QColor deleteAction = red600;
inline constexpr QColor success = green800;
inline constexpr QColor successBright = greenA700;
inline constexpr QColor warning = orange800;
inline constexpr QColor chip = deepPurple50;
// The profit and loss statement's and the balance sheet's profit, loss and cost.
inline constexpr QColor statementProfit = emerald600;
inline constexpr QColor statementProfitDeep = emerald700;
inline constexpr QColor statementLoss = rose600;
inline constexpr QColor statementLossDeep = rose700;
inline constexpr QColor statementCost = twOrange600;
inline constexpr QColor netWorthEnd = indigo600;
// The dashboard's slate family.
inline constexpr QColor dashText = slate900;
inline constexpr QColor dashMutedText = slate500;
inline constexpr QColor dashBorder = slate200;

// The application style sheet, with every @name replaced by its colour.
QString appStyleSheet();

// How far apart two colours read, as the ratio of their relative
// luminances (1 for the same colour, 21 for black on white).
double contrastRatio(const QColor &one, const QColor &other);

// The text colour a filled button of `tone` is drawn with: white, or the
// body text where white would not stand out from the tone.
QColor textOnTone(const QColor &tone);

// "#RRGGBB" of a named colour (or of any QColor), for rich text in labels.
QString cssColour(const QColor &colour);

// Gives a widget the look the style sheet keeps for `role`
// (matched as [role="..."]) and restyles it at once. Where the application
// has no style sheet yet (a test, a preview), the theme's is installed.
void setRole(QWidget *widget, const char *role);

// Sets a state the style sheet matches (as [name="true"]), such as
// "selected" or "invalid", and restyles the widget when it changed.
void setState(QWidget *widget, const char *name, bool on);

// A rounded choice button caught between two looks while it fades: colours
// worked out frame by frame cannot be rules of the one sheet, so they are
// set on the button alone.
void paintFadingChoice(
    QWidget *button, const QColor &background, const QColor &text, const QColor &border, bool bold);

} // namespace theme
} // namespace sorvik
