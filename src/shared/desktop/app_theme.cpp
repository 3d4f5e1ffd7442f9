/*
 * Turns rule text written with @name colours into one application style sheet and lets widgets opt
 * into its looks. The sheet joins the parts from allThemeRules(), swaps each known name for the
 * hex value in namedColours(), and ends with generated filled-button rules. Widgets are matched by
 * dynamic properties: setRole() and setState() store one and then restyle, since Qt does not match
 * a polished widget against the sheet again by itself when a property changes. applyAppTheme()
 * installs palette and sheet at startup; restyle() installs the sheet alone if the application has
 * none.
 */
#include "shared/desktop/app_theme.h"

#include "shared/desktop/app_theme_rules.h"

#include <QApplication>
#include <QHash>
#include <QLocale>
#include <QPalette>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace sorvik {
namespace theme {
namespace {

// Keys are what a rule writes after the @, matched by exact case, so a constant added to
// app_theme.h can be used in rules only once it is listed here too. filledButtonRules() also walks
// this table to make its button rules.
const QHash<QString, QColor> &namedColours()
{
    static const QHash<QString, QColor> colours {
        { "white", white },
        { "black", black },
        { "grey50", grey50 },
        { "grey100", grey100 },
        { "grey200", grey200 },
        { "grey300", grey300 },
        { "grey400", grey400 },
        { "grey500", grey500 },
        { "grey600", grey600 },
        { "grey700", grey700 },
        { "grey800", grey800 },
        { "grey900", grey900 },
        { "grey850", grey850 },
        { "greyDDD", greyDDD },
        { "greyD0", greyD0 },
        { "greyCCC", greyCCC },
        { "grey999", grey999 },
        { "grey888", grey888 },
        { "grey777", grey777 },
        { "grey666", grey666 },
        { "grey555", grey555 },
        { "grey444", grey444 },
        { "nearBlack1B", nearBlack1B },
        { "nearBlack1A", nearBlack1A },
        { "pageBackground", pageBackground },
        { "deepPurple50", deepPurple50 },
        { "deepPurple300", deepPurple300 },
        { "deepPurple500", deepPurple500 },
        { "purple800", purple800 },
        { "purpleA700", purpleA700 },
        { "purple700", purple700 },
        { "purple50", purple50 },
        { "lavender50", lavender50 },
        { "lavender25", lavender25 },
        { "lavenderGrey", lavenderGrey },
        { "lavenderTint", lavenderTint },
        { "indigoMuted", indigoMuted },
        { "indigoGrey", indigoGrey },
        { "green50", green50 },
        { "green200", green200 },
        { "green600", green600 },
        { "green700", green700 },
        { "green800", green800 },
        { "greenA700", greenA700 },
        { "greenA700Dark", greenA700Dark },
        { "greenMist", greenMist },
        { "greenGreyMist", greenGreyMist },
        { "greenGreyMist2", greenGreyMist2 },
        { "red50", red50 },
        { "red100", red100 },
        { "red200", red200 },
        { "red600", red600 },
        { "red700", red700 },
        { "red800", red800 },
        { "redA700", redA700 },
        { "redSoft", redSoft },
        { "redPale", redPale },
        { "redBrick", redBrick },
        { "redCoral", redCoral },
        { "warmWhite", warmWhite },
        { "orange800", orange800 },
        { "blue600", blue600 },
        { "blueGrey200", blueGrey200 },
        { "blueGrey800", blueGrey800 },
        { "slate50", slate50 },
        { "slate100", slate100 },
        { "slate200", slate200 },
        { "slate300", slate300 },
        { "slate400", slate400 },
        { "slate500", slate500 },
        { "slate600", slate600 },
        { "slate700", slate700 },
        { "slate800", slate800 },
        { "slate900", slate900 },
        { "slateMist", slateMist },
        { "coolGrey", coolGrey },
        { "gray100", gray100 },
        { "gray200", gray200 },
        { "gray300", gray300 },
        { "gray400", gray400 },
        { "gray500", gray500 },
        { "twGreen100", twGreen100 },
        { "twGreen300", twGreen300 },
        { "twGreen600", twGreen600 },
        { "twGreen800", twGreen800 },
        { "emerald50", emerald50 },
        { "twRed50", twRed50 },
        { "twRed300", twRed300 },
        { "twRed500", twRed500 },
        { "twRed600", twRed600 },
        { "twOrange100", twOrange100 },
        { "twOrange700", twOrange700 },
        { "twBlue900", twBlue900 },
        { "green100", green100 },
        { "purple50", purple50 },
        { "purple700", purple700 },
        { "blueMist", blueMist },
        { "twBlue100", twBlue100 },
        { "twBlue600", twBlue600 },
        { "twRed100", twRed100 },
        { "indigo100", indigo100 },
        { "indigo600", indigo600 },
        { "emerald100", emerald100 },
        { "emerald600", emerald600 },
        { "twOrange600", twOrange600 },
        { "emerald700", emerald700 },
        { "rose600", rose600 },
        { "rose700", rose700 },
        { "statementProfit", statementProfit },
        { "statementProfitDeep", statementProfitDeep },
        { "statementLoss", statementLoss },
        { "statementLossDeep", statementLossDeep },
        { "statementCost", statementCost },
        { "netWorthEnd", netWorthEnd },
        { "accent", accent },
        { "accentDark", accentDark },
        { "accentSoft", accentSoft },
        { "hoverTint", hoverTint },
        { "card", card },
        { "text", text },
        { "mutedText", mutedText },
        { "faintText", faintText },
        { "border", border },
        { "divider", divider },
        { "danger", danger },
        { "dangerStrong", dangerStrong },
        { "deleteAction", deleteAction },
        { "success", success },
        { "successBright", successBright },
        { "warning", warning },
        { "chip", chip },
        { "dashText", dashText },
        { "dashMutedText", dashMutedText },
        { "dashBorder", dashBorder },
    };
    return colours;
}

// A widget given a role outside a themed application (a test, a preview)
// still looks as it does in the program.
void ensureAppStyleSheet()
{
    // A sheet already set, even one that is not the theme's, is left as it is. Without an
    // application object nothing is installed.
    if (qApp && qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(appStyleSheet());
}

void restyle(QWidget *widget)
{
    ensureAppStyleSheet();
    // A widget not polished yet takes the rules of its role at its first
    // polish (shown or measured): polishing it here as well did the work
    // twice for every themed widget a screen builds.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    // Selectors on properties are matched when a widget is polished, so the old look is dropped
    // and the widget polished again to make the new value count.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Filled buttons take their background from their tone; one rule per colour
// of the theme, so a button of any themed tone is drawn filled and legible.
QString filledButtonRules()
{
    QString rules = QStringLiteral(
        "QPushButton[role=\"filledButton\"] { background: %1; color: %2; border: none; border-radius: 8px;"
        " padding: 6px 14px; font-weight: 600; }\n")
                        .arg(cssColour(accent), cssColour(textOnTone(accent)));
    // Several names share one value, such as accent and deepPurple500 (both #673AB7), and one rule
    // serves them all. The hash has no fixed order, which does not matter here: each rule matches
    // a different tone, so no two compete for a button.
    QSet<QString> done;
    for (auto it = namedColours().cbegin(); it != namedColours().cend(); ++it) {
        const QString tone = cssColour(it.value());
        if (done.contains(tone))
            continue;
        done.insert(tone);
        // The extra [tone] selector makes this rule more specific than the accent default above,
        // so it wins when the button's tone property is exactly this upper-case text; "#d32f2f" in
        // lower case would fall back to accent.
        rules += QStringLiteral(
            "QPushButton[role=\"filledButton\"][tone=\"%1\"] { background: %1; color: %2; }\n")
                     .arg(tone, cssColour(textOnTone(it.value())));
    }
    return rules;
}

// Undoes the sRGB curve per channel, then weights green most and blue least, giving 0 for black
// and 1 for white. A channel at 0.5 comes out near 0.214, not half.
double relativeLuminance(const QColor &colour)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &one, const QColor &other)
{
    const double a = relativeLuminance(one);
    const double b = relativeLuminance(other);
    // Sorting the two makes the argument order irrelevant, and the 0.05 keeps black from dividing
    // by zero: black on white is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor textOnTone(const QColor &tone)
{
    // A tie goes to white. On accent, white reads at about 7.3 and the body text at about 2.2, so
    // white is chosen; on grey200 it is about 1.2 against 13.9, so the body text is.
    return contrastRatio(white, tone) >= contrastRatio(text, tone) ? white : text;
}

QString cssColour(const QColor &colour)
{
    // HexRgb leaves alpha out, so a translucent colour comes back opaque. The upper case gives
    // each colour one spelling, which the duplicate check and the tone match in
    // filledButtonRules() rely on.
    return colour.name(QColor::HexRgb).toUpper();
}

QString appStyleSheet()
{
    // The match takes the longest run of letters and digits, so @slate500 is never read as
    // @slate50 followed by a 0.
    static const QRegularExpression token(QStringLiteral("@([A-Za-z][A-Za-z0-9]*)"));
    const QString rules = allThemeRules();
    QString sheet;
    sheet.reserve(rules.size());
    // Marks the end of the text already copied. For "color: @accent;" the match starts at 7, so
    // "color: " and "#673AB7" are appended, last becomes 14 and the tail ";" is added after the
    // loop.
    qsizetype last = 0;
    for (auto it = token.globalMatch(rules); it.hasNext();) {
        const auto match = it.next();
        const auto found = namedColours().constFind(match.captured(1));
        // An unknown name is a typo in a rule; it stays visible in the sheet
        // (and fails the theme test) instead of turning black silently.
        const QString value = found == namedColours().constEnd() ? match.captured(0) : cssColour(*found);
        sheet += QStringView(rules).mid(last, match.capturedStart() - last);
        sheet += value;
        last = match.capturedEnd();
    }
    sheet += QStringView(rules).mid(last);
    return sheet + filledButtonRules();
}

void setRole(QWidget *widget, const char *role)
{
    const QString name = QString::fromLatin1(role);
    if (widget->property("role").toString() == name)
        return;
    widget->setProperty("role", name);
    restyle(widget);
}

void setState(QWidget *widget, const char *name, bool on)
{
    // An unset property differs from a stored false: the first call with false still stores it and
    // restyles, so a rule on [name="false"] can match from then on.
    const QVariant old = widget->property(name);
    if (old.isValid() && old.toBool() == on)
        return;
    widget->setProperty(name, on);
    restyle(widget);
}

void paintFadingChoice(
    QWidget *button, const QColor &background, const QColor &text, const QColor &border, bool bold)
{
    // A widget's own sheet outranks the application's, so this look stays until the button's sheet
    // is set again or cleared; whatever sheet it had is replaced.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                         "border-radius: 8px; font-weight: %4; }")
                              .arg(background.name(), text.name(), border.name(),
                                  bold ? QStringLiteral("bold") : QStringLiteral("normal")));
}

} // namespace theme

void applyAppTheme(QApplication &app)
{
    // Default-constructed QLocale objects follow this from here on, whatever the system's locale
    // is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, theme::pageBackground);
    palette.setColor(QPalette::Base, theme::white);
    palette.setColor(QPalette::AlternateBase, theme::lavenderTint);
    palette.setColor(QPalette::Button, theme::white);
    palette.setColor(QPalette::Highlight, theme::accent);
    palette.setColor(QPalette::HighlightedText, theme::white);
    palette.setColor(QPalette::Link, theme::accent);
    palette.setColor(QPalette::WindowText, theme::text);
    palette.setColor(QPalette::Text, theme::text);
    app.setPalette(palette);

    // One sheet for the whole program; applying twice changes nothing.
    app.setStyleSheet(theme::appStyleSheet());
}

} // namespace sorvik
