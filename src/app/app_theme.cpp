/*
 * Sets the application's default locale, then its palette, then its style sheet, in one call on
 * the running QApplication. The locale applies to QLocale objects default-constructed afterwards,
 * so text formatted through one before this call does not follow it.
 */
#include "app/app_theme.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>

namespace sorvik {

void applyAppTheme(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    const QColor accent(0x67, 0x3A, 0xB7);
    // Starting from the current palette keeps the roles not set below as they were.
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, QColor(0xF9, 0xF9, 0xF9));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xF3, 0xEE, 0xFA));
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::WindowText, QColor(0x21, 0x21, 0x21));
    palette.setColor(QPalette::Text, QColor(0x21, 0x21, 0x21));
    app.setPalette(palette);

    // Appended to the sheet already set, so earlier rules survive; a second call would add these
    // rules again.
    app.setStyleSheet(app.styleSheet() + QStringLiteral(
        "QScrollBar:vertical { width: 12px; background: #EEEEEE; }"
        "QScrollBar:horizontal { height: 12px; background: #EEEEEE; }"
        "QScrollBar::handle { background: #BDBDBD; border-radius: 6px; min-height: 24px; min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"));
}

} // namespace sorvik
