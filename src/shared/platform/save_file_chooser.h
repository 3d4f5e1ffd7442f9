#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace sorvik::platform {

// Asks the user where to save a file.
class SaveFileChooser
{
public:
    virtual ~SaveFileChooser() = default;

    // The chosen path, or empty when the user cancelled. `proposedPath` is
    // the folder and name offered first; `filter` as QFileDialog takes it.
    virtual QString choosePath(
        QWidget *parent, const QString &title, const QString &proposedPath, const QString &filter)
        = 0;

    // The process-wide chooser: set at start-up (tests install a recording
    // one); the desktop file dialog when nothing was set.
    static SaveFileChooser &instance();
    static void setInstance(std::shared_ptr<SaveFileChooser> chooser);
};

} // namespace sorvik::platform
