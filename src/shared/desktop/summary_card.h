#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

namespace sorvik::ui {

// The card at the top of an options sheet: an optional round badge, the
// party's name cut to its room, the lines under it, and at the right the
// amount with an optional note under it.
struct SummaryCard
{
    QString badge; // a glyph in a round badge in the amount's colour; empty: none
    QString title;
    QString titleName; // the title's object name
    const char *titleRole = nullptr; // none: bold
    QStringList lines;
    QString amount;
    QColor amountColour;
    const char *amountRole = nullptr; // none: bold in the amount colour
    QString amountNote; // empty: none
};

QWidget *makeSummaryCard(const SummaryCard &shown);

} // namespace sorvik::ui
