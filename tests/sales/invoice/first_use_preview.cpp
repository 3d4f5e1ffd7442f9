// Shows a screen state at 1280x720 for a look or a screenshot, then quits:
//   first_use_preview sheet-search|sheet-batch|share [seconds]
// "sheet-search": the invoice editor's "Add Product" sheet after a search;
// "sheet-batch": the same after a product and a batch were chosen;
// "share": the share dialog over the editor.
#include "features/sales/invoice/add_sale_screen.h"
#include "features/sales/invoice/item_selector_sheet.h"
#include "sales_fixture.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "shared/platform/desktop_share_service.h"
#include "support/still_drawing.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace sorvik;
using namespace sorvik::sales;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installApplicationFont();
    applyAppTheme(app);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sheet-batch");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 8;

    test::SalesFixture f;
    for (const char *name :
        { "Paracetamol 500", "Paracetamol 650", "Paracetamol Syrup 60ml", "Paracetamol Drops" }) {
        const QString item = f.addItem(name, 30);
        for (int b = 1; b <= 3; ++b)
            f.addBatch(item, QStringLiteral("PCM-%1").arg(b), 10 * b, 20 + b);
    }

    QMainWindow window;
    window.resize(1280, 720);
    Navigator navigator(&window);
    auto *editor = new AddSaleScreen;
    navigator.pushAndRemoveAll(editor);
    window.show();
    test::failureOf(editor->whenLoaded());

    if (mode == QLatin1String("share")) {
        platform::DesktopShareService().share(
            "%PDF-1.4", QStringLiteral("INVOICE__INV_12_1765700000000.pdf"), [](QPagedPaintDevice &) {});
    } else {
        editor->findChild<QPushButton *>(QStringLiteral("addProductButton"))->click();
        test::waitForStillDrawing(&window);
        auto *sheet = qobject_cast<ItemSelectorSheet *>(navigator.openOverlays().value(0));
        if (!sheet)
            return 1;
        QTest::keyClicks(sheet->searchField(), QStringLiteral("Para"));
        test::waitForStillDrawing(&window);
        if (mode == QLatin1String("sheet-batch")) {
            test::failureOf(sheet->chooseOption(0));
            sheet->chooseBatch(1);
        }
    }
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
