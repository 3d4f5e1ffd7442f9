// Not a test: takes the pictures in docs/screens from a real window at
// 1366x768 (a scene may make it smaller, at the display's top left), each
// the display as ImageMagick's import sees it, cut to the window:
//   screen_shots <folder> [scene ...]
// Run it on a virtual display of that size (scripts/screen-pictures.sh);
// without scenes it takes them all.
#include "app/app_routes.h"
#include "core/items/batch_writes.h"
#include "core/preferences.h"
#include "features/inventory/edit_item_screen.h"
#include "features/parties/party_form_sheet.h"
#include "features/payments/payments_list_screen.h"
#include "features/purchases/returns/debit_note_item_sheet.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "features/sales/returns/sales_return_editor_screen.h"
#include "features/staff/pin_login_screen.h"
#include "picture_company.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "support/await.h"
#include "support/deadlines.h"
#include "support/still_drawing.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <iostream>

using namespace sorvik;

namespace {

// What a scene works with. The pointers borrow objects that main() owns and that outlive the
// stage; `seeded` holds the ids of the records a scene may open.
struct Stage
{
    QWidget *window = nullptr;
    Navigator *navigator = nullptr;
    test::SalesFixture *company = nullptr;
    test::PictureCompany seeded;
    std::vector<QCoro::Task<QVariant>> open; // routes opened without waiting on them
};

// Until every window shown holds still: its animations ended, its reads
// drawn.
void settle()
{
    // Drop-downs and dialogs can be top-level windows of their own, so waiting for the main window
    // alone could catch them half drawn. Hidden windows are passed over, as they have nothing to
    // draw.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            test::waitForStillDrawing(window);
}

// Makes `screen` the only route, so nothing of an earlier screen lies under it, and returns it
// once it is drawn. Callers can therefore click or type in the result at once.
QWidget *show(Stage &stage, QWidget *screen)
{
    stage.navigator->pushAndRemoveAll(screen);
    settle();
    return screen;
}

// Builds the screen through the route table, as the program itself does; scenes that need a
// constructor argument of their own call show() with a new screen instead.
QWidget *showRoute(Stage &stage, const QString &route, const QVariant &argument = {})
{
    return show(stage, stage.navigator->routes().build(route, argument));
}

// Finds the button by object name at any depth under `root`. A missing one is reported on stderr
// and the scene goes on, so the picture is still taken and the exit code does not change.
void click(QWidget *root, const QString &name)
{
    if (auto *button = root->findChild<QAbstractButton *>(name))
        button->click();
    else
        std::cerr << "no button " << qPrintable(name) << '\n';
    settle();
}

// A click on the first row of the screen's (first shown) list.
void clickFirstRow(QWidget *screen)
{
    // A screen may hold several lists, some hidden or still without rows; the first one that is
    // shown and has a row is taken.
    for (QListView *list : screen->findChildren<QListView *>()) {
        if (!list->isVisible() || !list->model() || list->model()->rowCount() == 0)
            continue;
        // visualRect() answers in the viewport's coordinates, so the click must go to the viewport
        // and not to the list, whose frame would shift it.
        const QRect row = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        settle();
        return;
    }
    std::cerr << "no list with rows\n";
}

// Sends the text key by key, so the field reacts as it does to a keyboard: setText() would not
// emit textEdited, which a search may wait for.
void typeInto(QWidget *root, const QString &name, const QString &text)
{
    if (auto *field = root->findChild<QLineEdit *>(name)) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    settle();
}

using Scene = std::function<void(Stage &)>;

// The scene in a window of `size` at the display's top left; the picture
// is cut to it.
Scene sized(QSize size, Scene scene)
{
    // Both values are captured by copy, because the scene runs long after sized() has returned.
    // The resize comes first, so the screen is built at the size it is pictured in; main() puts
    // the full size back afterwards.
    return [size, scene](Stage &stage) {
        stage.window->resize(size);
        settle();
        scene(stage);
    };
}

// Product Details of an item named with 120 letters.
void longNamedProduct(Stage &s)
{
    // The screen takes the item's whole record and not its id, so the row is read from the company
    // first.
    show(s, new EditItemScreen(s.company->row(QStringLiteral("items"), s.seeded.longNamed)));
}

// The debit note's item entry with that item chosen.
void longNamedReturnItem(Stage &s)
{
    QWidget *editor = showRoute(s, routes::kNewPurchaseReturn);
    click(editor, "addReturnItemButton");
    // Searched from the window, since the sheet need not be a child of the editor that opened it.
    auto *entry = s.window->findChild<purchases::DebitNoteItemSheet *>();
    if (!entry) {
        std::cerr << "no item entry\n";
        return;
    }
    // Choosing an item is a coroutine; it is run to its end here, so that the picture shows the
    // entry with the item filled in.
    test::await(entry->chooseItem(
        records::Item::fromRecord(s.company->row(QStringLiteral("items"), s.seeded.longNamed))));
    settle();
}

// The scenes by name, in the order they are taken. The name is both what the command line asks for
// and the picture's file name, so it must be unique. The list is built on the first call and kept,
// which makes the returned reference good for the whole run.
const QList<std::pair<QString, Scene>> &scenes()
{
    static const QList<std::pair<QString, Scene>> all {
        { "record-payment", [](Stage &s) { showRoute(s, routes::kRecordPayment); } },
        { "payment-history", [](Stage &s) { show(s, new PaymentsListScreen(false)); } },
        { "payment-options-sheet", [](Stage &s) { clickFirstRow(show(s, new PaymentsListScreen(false))); } },
        { "invoice-options-sheet", [](Stage &s) { clickFirstRow(showRoute(s, routes::kSalesList)); } },
        { "invoice-editor", [](Stage &s) { show(s, new sales::AddSaleScreen); } },
        { "customer-dropdown",
            [](Stage &s) { typeInto(show(s, new sales::AddSaleScreen), "customerSearchField", "a"); } },
        { "quick-add-party",
            [](Stage &s) {
                // The seeded parties are Asha, Ravi and the long-named supplier, so "meera stores"
                // matches none of them; the quick-add button is then clicked with that text in the
                // field.
                QWidget *editor = show(s, new sales::AddSaleScreen);
                typeInto(editor, "customerSearchField", "meera stores");
                click(editor, "quickAddPartyButton");
            } },
        { "purchase-editor", [](Stage &s) { showRoute(s, routes::kNewPurchase); } },
        { "credit-note-editor", [](Stage &s) { show(s, new sales::AddSalesReturnScreen); } },
        { "credit-note-item-picker",
            [](Stage &s) { click(show(s, new sales::AddSalesReturnScreen), "addItemButton"); } },
        { "debit-note-editor", [](Stage &s) { showRoute(s, routes::kNewPurchaseReturn); } },
        { "debit-note-item-picker",
            [](Stage &s) { click(showRoute(s, routes::kNewPurchaseReturn), "addReturnItemButton"); } },
        { "party-form",
            [](Stage &s) {
                showRoute(s, routes::kParties);
                // The task is kept and not awaited: the sheet has to stay open while its picture
                // is taken.
                s.open.push_back(
                    s.navigator->showBottomSheet(new PartyFormSheet(parties::PartyFormState::forNew())));
                settle();
            } },
        { "owner-password", [](Stage &s) { click(show(s, new PinLoginScreen(true)), "ownerBypassButton"); } },
        { "product-details",
            [](Stage &s) {
                show(s, new EditItemScreen(s.company->row(QStringLiteral("items"), s.seeded.item)));
            } },
        { "product-details-long-name", longNamedProduct },
        { "product-details-long-name-1024x700", sized(QSize(1024, 700), longNamedProduct) },
        { "debit-note-item-long-name", longNamedReturnItem },
        { "debit-note-item-long-name-1024x700", sized(QSize(1024, 700), longNamedReturnItem) },
        { "report-party-wise-profit-loss",
            [](Stage &s) {
                showRoute(s, routes::kReportViewer, QStringLiteral("Party Wise Profit & Loss"));
            } },
        { "product-details-out-of-stock",
            [](Stage &s) {
                // Adds an item to the company that the scenes share. It stands last in the list; a
                // scene placed after it would find this extra item as well.
                const QString item = s.company->addItem(QStringLiteral("Cough Syrup 100 ml"), 0);
                const QString batch = s.company->addBatch(item, QStringLiteral("CS-0425"), 6, 85);
                auto *screen = new EditItemScreen(s.company->row(QStringLiteral("items"), item));
                // Shown while the batch still exists. The batch is then deleted and the same
                // screen reads its batches again, so the picture shows an open screen that ran out
                // of stock and not one opened empty.
                show(s, screen);
                // The last batch goes, as its sheet's delete does.
                test::failureOf(items::deleteItemBatch(AppGlobals::session(), item, batch));
                test::failureOf(screen->fetchBatches());
                settle();
            } },
    };
    return all;
}

// The display cut to the window (`size` from the top left).
bool keepPicture(const QString &path, QSize size)
{
    // Grabs the root window and not the widget, so lists and sheets in windows of their own are in
    // the picture. execute() waits for the program and gives a negative number when it cannot
    // start or crashes, so anything but 0 counts as a failure.
    if (QProcess::execute(QStringLiteral("/usr/bin/import"), { "-window", "root", path }) != 0)
        return false;
    // A palette of 256 colours keeps text sharp at a fraction of the size.
    return QProcess::execute(QStringLiteral("/usr/bin/convert"),
               { path, "-crop", QStringLiteral("%1x%2+0+0").arg(size.width()).arg(size.height()), "+repage",
                   "-strip", "+dither", "-colors", "256", QStringLiteral("PNG8:") + path })
        == 0;
}

} // namespace

// Sets up one window over one seeded company, runs the wanted scenes in it one after the other and
// keeps a picture of each. Exits with 2 on wrong usage and with 1 when the window never shows or a
// picture could not be kept.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: screen_shots <folder> [scene ...]\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QStringList wanted;
    for (int i = 2; i < argc; ++i)
        wanted << QString::fromLocal8Bit(argv[i]);

    // Comes before preferences and company are set up, so nothing is written ahead of this check.
    // The preferences then go to a folder that is deleted at the end.
    test::requireIsolatedHome();
    QTemporaryDir prefsDir;
    Preferences::setInstance(std::make_shared<Preferences>(prefsDir.filePath("preferences.json")));
    installApplicationFont();
    applyAppTheme(app);

    test::SalesFixture company;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sorvik ERP"));
    // The window must sit at 0,0, because keepPicture() cuts from the display's top left.
    window.setGeometry(0, 0, 1366, 768);
    auto *navigator = new Navigator(&window);
    routes::registerScreenRoutes(navigator->routes());
    // The company is seeded here, before the first screen is built. Being declared last, the stage
    // and its open tasks also go before the window and the company do.
    Stage stage { &window, navigator, &company, test::seedPictureCompany(company), {} };
    navigator->pushAndRemoveAll(new QWidget);
    window.show();
    // The pictures are read off the display, so a window that is not there yet would leave them
    // without the program.
    if (!QTest::qWaitForWindowExposed(&window, test::kWorkDeadlineMs))
        return 1;

    int failed = 0;
    for (const auto &[name, scene] : scenes()) {
        if (!wanted.isEmpty() && !wanted.contains(name))
            continue;
        scene(stage);
        settle();
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (keepPicture(path, window.size())) {
            std::cout << qPrintable(path) << '\n';
        } else {
            std::cerr << "could not keep " << qPrintable(path) << '\n';
            // One failed picture does not stop the others; the count only decides the exit code.
            ++failed;
        }
        // Back to a blank screen at full size, so no scene inherits the sheets or the smaller
        // window of the one before. This follows keepPicture(), which cuts to the size the scene
        // left.
        navigator->pushAndRemoveAll(new QWidget);
        window.resize(1366, 768);
        settle();
    }
    return failed == 0 ? 0 : 1;
}
