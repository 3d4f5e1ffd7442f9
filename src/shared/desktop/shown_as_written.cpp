/*
 * Doubles each ampersand in a copy: "A & B" becomes "A && B".
 */
#include "shared/desktop/shown_as_written.h"

namespace sorvik::ui {

QString shownAsWritten(const QString &text)
{
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace sorvik::ui
