#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

QString allThemeRules()
{
    // Later parts win over earlier ones at equal specificity; within a part
    // the rules for a container's children come before single-widget rules.
    // One rule set per line, so each feature adds its own line.
    return authThemeRules() + dashboardThemeRules() + financeThemeRules() + inventoryThemeRules()
        + inventoryEditThemeRules() + partiesThemeRules() + paymentsThemeRules() + purchasesThemeRules()
        + reportsThemeRules() + salesThemeRules() + settingsThemeRules() + sharedThemeRules()
        + staffThemeRules() + baseThemeRules() + listsThemeRules();
}

} // namespace sorvik::theme
