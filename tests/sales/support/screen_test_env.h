#pragma once

#include "sales_test_env.h"

#include "shared/desktop/navigator.h"
#include "shared/desktop/snack_bar.h"
#include "shared/platform/recording_share_service.h"

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include <memory>

namespace sorvik::test {

// The sales test data plus a main window with the root navigator and a
// recording share service, as the program puts them together.
struct ScreenTestEnv : SalesTestEnv
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator *navigator = nullptr;
    std::shared_ptr<platform::RecordingShareService> share
        = std::make_shared<platform::RecordingShareService>();

    ScreenTestEnv()
    {
        window->resize(1280, 720);
        navigator = new Navigator(window.get());
        auto *root = new QWidget;
        root->setObjectName(QStringLiteral("root"));
        navigator->pushAndRemoveAll(root);
        window->show();
        platform::ShareService::setInstance(share);
    }
    ~ScreenTestEnv()
    {
        window.reset();
        platform::ShareService::setInstance(nullptr);
    }

    QStringList snacks() const { return shownSnackBarTexts(window.get()); }

    QWidget *topOverlay() const
    {
        const QList<QWidget *> overlays = navigator->openOverlays();
        return overlays.isEmpty() ? nullptr : overlays.last();
    }

    // Clicks a button of the topmost dialog or sheet; false when there is none.
    bool clickInOverlay(const QString &objectName) const
    {
        QWidget *overlay = topOverlay();
        if (!overlay)
            return false;
        auto *button = overlay->findChild<QAbstractButton *>(objectName);
        if (!button)
            return false;
        button->click();
        return true;
    }
};

} // namespace sorvik::test
