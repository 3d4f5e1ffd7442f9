/*
 * Holds the process-wide save chooser in one static slot, which instance() fills with the desktop
 * chooser when empty.
 */
#include "shared/platform/save_file_chooser.h"

#include "shared/platform/save_file_chooser_desktop.h"

namespace sorvik::platform {

namespace {
std::shared_ptr<SaveFileChooser> &installedSaveFileChooser()
{
    static std::shared_ptr<SaveFileChooser> chooser;
    return chooser;
}
} // namespace

SaveFileChooser &SaveFileChooser::instance()
{
    std::shared_ptr<SaveFileChooser> &chooser = installedSaveFileChooser();
    if (!chooser)
        chooser = std::make_shared<DesktopSaveFileChooser>();
    return *chooser;
}

// Replacing the chooser drops the slot's share of the old one, so references from instance()
// should not be kept across this call.
void SaveFileChooser::setInstance(std::shared_ptr<SaveFileChooser> chooser)
{
    installedSaveFileChooser() = std::move(chooser);
}

} // namespace sorvik::platform
