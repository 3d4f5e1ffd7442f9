#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// The product list and the parties screen: summary cards, the item texts
// of the options sheet, the floating add buttons and the empty-tab text.
// Their rows are painted by delegates from the named colours.
QString listsThemeRules()
{
    return QStringLiteral(R"css(
*[role="summaryCard"] { background: @white; border: 1px solid @border; border-radius: 10px; }
*[role="summaryCard"][alert="true"] { border: 1px solid @redPale; }
*[role="summaryCaption"] { color: @grey777; font-size: 12px; }
*[role="summaryValue"] { font-size: 20px; font-weight: bold; color: @text; }
*[role="summaryValue"][alert="true"] { color: @danger; }

*[role="productIcon"] { font-size: 22px; color: @purple800; padding: 4px; }
*[role="productName"] { font-weight: bold; font-size: 14px; }
*[role="productDetail"] { color: @grey666; font-size: 12px; }
*[role="stockChip"] { color: @purple700; background: @purple50; border-radius: 6px; padding: 2px 6px; font-size: 11px; }
*[role="stockChip"][low="true"] { color: @red700; background: @redSoft; }

*[role="addProductButton"] { background: @purple800; color: @white; border-radius: 18px; padding: 8px 18px; font-weight: bold; }
*[role="addPartyButton"] { background: @twBlue900; color: @white; border-radius: 22px; padding: 0 18px; font-weight: bold; }
*[role="emptyTabText"] { color: @grey888; }
)css");
}

} // namespace sorvik::theme
