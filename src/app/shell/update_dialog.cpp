/*
 * Shows an update offer with the current and latest versions and the notes, and opens the download
 * address on request. The dialog keeps its own copy of the offer, because the button needs the
 * address long after the constructor has ended.
 */
#include "app/shell/update_dialog.h"

#include "shared/desktop/app_theme.h"
#include "shared/platform/url_launcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace sorvik {

UpdateDialog::UpdateDialog(update::UpdateOffer offer, QWidget *parent)
    : QDialog(parent)
    , m_offer(std::move(offer))
{
    setObjectName(QStringLiteral("updateDialog"));
    setWindowTitle(QStringLiteral("Update Available"));
    setModal(true);
    setMinimumWidth(380);

    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(22, 22));
    auto *title = new QLabel(QStringLiteral("Update Available"));
    title->setObjectName(QStringLiteral("updateDialogTitle"));
    theme::setRole(title, "confirmDialogHeading");
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    // Reads m_offer, as the parameter has already been moved from.
    auto *content = new QLabel(contentText(m_offer));
    content->setObjectName(QStringLiteral("updateDialogContent"));
    content->setWordWrap(true);
    // Shows the notes literally; by default a label would render text that looks like HTML as rich
    // text.
    content->setTextFormat(Qt::PlainText);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(content);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *updateNow = new QPushButton(QStringLiteral("Update Now"));
    updateNow->setObjectName(QStringLiteral("updateNowButton"));
    updateNow->setAutoDefault(false);
    connect(updateNow, &QPushButton::clicked, this, &UpdateDialog::openDownload);
    buttons->addWidget(updateNow);
    layout->addLayout(buttons);
}

// The three values go in with a single arg() call, so a "%1" inside the notes stays as written;
// chained calls could replace it.
QString UpdateDialog::contentText(const update::UpdateOffer &offer)
{
    return QStringLiteral("Current: v%1\nLatest: v%2\n\n%3")
        .arg(offer.currentVersion, offer.latestVersion, offer.notes);
}

// Any scheme other than https ends the call silently. The dialog stays open in either case, since
// nothing here accepts or rejects it.
void UpdateDialog::openDownload()
{
    // The offer only ever holds an https address; checked again right here
    // because this is where the address leaves the program.
    if (m_offer.downloadUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return;
    platform::UrlLauncher::instance().openUrl(m_offer.downloadUrl);
}

} // namespace sorvik
