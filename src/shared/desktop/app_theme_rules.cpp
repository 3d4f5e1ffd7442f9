#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

QString allThemeRules()
{
    // Later parts win over earlier ones at equal specificity.
    return baseThemeRules() + listsThemeRules();
}

} // namespace sorvik::theme
