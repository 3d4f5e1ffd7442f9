#pragma once

#include "core/update_check/update_feed.h"

#include <QDialog>

namespace sorvik {

// "Update Available": both versions and the release notes, with one button
// that opens the download address in the browser. The dialog stays open after
// it; Esc closes it.
class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateDialog(update::UpdateOffer offer, QWidget *parent = nullptr);

    // "Current: v…\nLatest: v…\n\n" and the notes.
    static QString contentText(const update::UpdateOffer &offer);

private:
    void openDownload();

    update::UpdateOffer m_offer;
};

} // namespace sorvik
