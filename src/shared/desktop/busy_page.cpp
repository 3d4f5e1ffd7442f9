/*
 * Builds a page without a parent, a progress bar centred on it; the caller owns it until it gets a
 * parent.
 */
#include "shared/desktop/busy_page.h"

#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

namespace sorvik {

QWidget *busyPage(const QString &barName)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QProgressBar;
    if (!barName.isEmpty())
        bar->setObjectName(barName);
    // Minimum and maximum both 0 make Qt show a running animation instead of a share done.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    layout->addWidget(bar, 0, Qt::AlignCenter);
    return page;
}

} // namespace sorvik
