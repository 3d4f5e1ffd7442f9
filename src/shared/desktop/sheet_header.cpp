/*
 * Builds a sheet's top row, in which the title takes the spare width and the close button pops the
 * sheet off the navigator.
 */
#include "shared/desktop/sheet_header.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace sorvik::ui {

QHBoxLayout *makeSheetHeader(QWidget *sheet, const QString &title)
{
    // The row and its widgets have no parent yet; they get one when the caller puts the row into a
    // widget's layout.
    auto *row = new QHBoxLayout;
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("sheetTitle"));
    theme::setRole(heading, "sheetTitle");
    row->addWidget(heading, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeSheetButton"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    row->addWidget(close);
    // The sheet is the connection's context object, so the connection ends with it and the lambda
    // never runs on a deleted sheet.
    QObject::connect(close, &QToolButton::clicked, sheet, [sheet] { Navigator::instance().pop(sheet); });
    return row;
}

} // namespace sorvik::ui
