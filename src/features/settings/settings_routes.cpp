/*
 * Creates a new settings screen whenever the route's factory is called and passes its change
 * signal on to the shared events object, so listeners need no pointer to the screen.
 */
#include "features/settings/settings_routes.h"

#include "features/settings/settings_screen.h"
#include "shared/desktop/company_data_events.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerSettingsRoutes(ScreenRoutes &table)
{
    table.add(routes::kAppSettings, [](const QVariant &) -> QWidget * {
        auto *settings = new SettingsScreen;
        QObject::connect(settings, &SettingsScreen::companyDataChanged, &CompanyDataEvents::instance(),
            &CompanyDataEvents::changed);
        return settings;
    });
}

} // namespace sorvik
