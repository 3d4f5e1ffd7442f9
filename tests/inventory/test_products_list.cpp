/*
 * Drives the products list screen against a test backend and checks what it shows, deletes,
 * restores and reloads. Each test starts its own backend, fills it with rows, and mostly opens the
 * screen through one helper that waits for the first load. Checks then read child widgets by
 * object name, the list's model through its roles, or the database rows directly. The deletes that
 * go through the screen need their dialog's answer queued before they are awaited, because the
 * wait itself runs the event loop that delivers it. Staff and business category are process-wide
 * state, reset before each test.
 */
#include "backend/conflict_retry.h"
#include "inventory_test_backend.h"
#include "support/deadlines.h"
#include "test_window.h"

#include "core/items/item_removal.h"
#include "core/number_format.h"
#include "core/stock_value.h"
#include "features/inventory/add_item_save.h"
#include "features/inventory/add_item_screen.h"
#include "features/inventory/items_contract.h"
#include "features/inventory/product_card_delegate.h"
#include "features/inventory/product_removal.h"
#include "features/inventory/product_rows_model.h"
#include "features/inventory/products_list_screen.h"
#include "shared/desktop/list_tap_filter.h"
#include "shared/desktop/session/app_globals.h"
#include "support/await.h"
#include "support/backend_drain.h"
#include "support/losing_commits.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace sorvik;
using backend::Record;
using backend::Records;

namespace {

// Opens a list and waits for its first load.
std::unique_ptr<ProductsListScreen> openList()
{
    // The spy is attached before the event loop runs again, so a load that answers through the
    // loop cannot be missed.
    auto screen = std::make_unique<ProductsListScreen>();
    QSignalSpy loaded(screen.get(), &ProductsListScreen::productsLoaded);
    // A timeout only warns, since QVERIFY contains a bare return and cannot be used in a function
    // that returns a value. The caller still gets a screen, and its own comparisons then fail.
    if (!loaded.wait(test::kWorkDeadlineMs))
        qWarning("the product list did not load");
    return screen;
}

// A label that is not found yields a text such as "<missing emptyLabel>", so the comparison fails
// and names the widget instead of dereferencing null.
QString labelText(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// The rows the list's view shows, one per shown product.
QList<QModelIndex> rowCards(QWidget *root)
{
    // These are plain indexes, not persistent ones: they hold until the model is reset or its rows
    // move, so callers fetch them again after a search or a reload.
    QList<QModelIndex> rows;
    const QAbstractItemModel *model = root->findChild<QListView *>(QStringLiteral("productList"))->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->index(row, 0));
    return rows;
}

// Reads the same role for name, stock text, price and low flag. If the role held another type,
// value() would return a default-built view rather than fail.
inventory::ProductRowView rowView(const QModelIndex &row)
{
    return row.data(inventory::ProductRowsModel::RowViewRole).value<inventory::ProductRowView>();
}

// Answers the delete dialog as soon as it opens.
void answerNextDialog(test::TestWindow &window, bool confirm)
{
    // The zero timer fires on the next pass of the event loop, which runs while the caller awaits
    // the delete. So this must be called before the delete starts. The navigator is the timer's
    // context: if it is destroyed first, the callback is dropped and the captured window reference
    // is not used.
    QTimer::singleShot(0, &window.navigator(), [&window, confirm] {
        // A failed check in here returns from the lambda only. The test is marked as failed, but
        // the dialog stays unanswered and the caller's await has to end some other way.
        auto *dialog = window.overlay<QDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("confirmDialog"));
        // The text is fixed to 'Tea', so only a delete of a product with that name, such as the
        // one fullItem() describes, can be answered here.
        QCOMPARE(dialog->findChild<QLabel *>("confirmText")->text(),
            QStringLiteral("Are you sure you want to delete 'Tea'?"));
        dialog->findChild<QPushButton *>(confirm ? "confirmActionButton" : "confirmCancelButton")->click();
    });
}

// A product with many columns filled, so a restore that drops one shows up when whole rows are
// compared. Stock 7 is above its own minimum of 3, and it equals the 4 + 3 units of the two
// batches in the undo test.
Record fullItem(const QString &companyId)
{
    return Record { { "company_id", companyId }, { "name", "Tea" }, { "category", "Beverages" },
        { "hsn_code", "0902" }, { "gst_rate", 5 }, { "tax_included", true }, { "default_mrp", 120 },
        { "sale_price", 110.5 }, { "purchase_price", 80 }, { "track_inventory", true }, { "sku", "T-1" },
        { "size", "L" }, { "weight", 0.25 }, { "unit", "kg" }, { "current_stock", 7 },
        { "minimum_stock_quantity", 3 } };
}

} // namespace

// Qt Test runs the private slots one by one, with init() before each test and before each data
// row; a slot ending in _data supplies the rows for its namesake. Within a test the backend is
// declared first, then the window, then the screen, so destruction runs in reverse and the screen
// goes while both still exist.
class TestProductsList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // These globals outlive a test, and a failed check leaves a test early, before any
        // clean-up at its end. Resetting here keeps one test's staff permissions from hiding
        // buttons in the next.
        AppGlobals::clearStaff();
        AppGlobals::currentBusinessCategory = QStringLiteral("General");
    }

    void emptyCompanyShowsZeroCards()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        auto screen = openList();
        QCOMPARE(labelText(screen.get(), "totalProductsCardValue"), QStringLiteral("0"));
        QCOMPARE(labelText(screen.get(), "lowStockCardValue"), QStringLiteral("0"));
        QCOMPARE(labelText(screen.get(), "inventoryValueCardValue"), QStringLiteral("₹0.00"));
        // The screen is never shown in this test, so isVisible() would be false for all its
        // children. isHidden() tells only whether the label itself was hidden, which is what
        // matters here.
        QVERIFY(!screen->findChild<QLabel *>("emptyLabel")->isHidden());
        QCOMPARE(labelText(screen.get(), "emptyLabel"), QStringLiteral("No products match your search."));
    }

    void rowsShowStockAndTheLowFlag()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        // These rows set no minimum quantity, so they probe the limit used without one: 5 counts
        // as low and 6 does not.
        db.insertRow("items",
            { { "company_id", db.companyId() }, { "name", "Five" }, { "current_stock", 5 },
                { "sale_price", 2 }, { "purchase_price", 1.5 } });
        db.insertRow("items",
            { { "company_id", db.companyId() }, { "name", "Six" }, { "current_stock", 6 },
                { "sale_price", 1 }, { "purchase_price", 0.75 } });
        // A stock of 5.9 lies between the two rows above. It is shown as 5 and flagged low, so the
        // fraction is cut off, not rounded up to 6.
        const QString fractional = db.insertRow("items",
                                         { { "company_id", db.companyId() }, { "name", "Fractional" },
                                             { "current_stock", 5.9 }, { "purchase_price", 2 } })
                                       .value("id")
                                       .toString();
        // 4 units in a batch at its own price, 1.9 outside at the item's.
        db.insertRow("batches",
            { { "company_id", db.companyId() }, { "item_id", fractional }, { "batch_no", "F1" },
                { "batch_stock", 4 }, { "purchase_price", 2.5 } });
        // No stock and no prices at all: the missing stock must read as 0, count as low and add
        // nothing to the value.
        db.insertRow("items", { { "company_id", db.companyId() }, { "name", "Missing" } });
        auto screen = openList();

        // Keyed by name so the checks do not depend on the order of the rows. A missing product
        // gives an empty pair, which fails its comparison.
        QMap<QString, QPair<QString, bool>> shown;
        for (const QModelIndex &row : rowCards(screen.get())) {
            const inventory::ProductRowView view = rowView(row);
            shown.insert(view.name, { view.stockText, view.lowStock });
        }
        QCOMPARE(shown.value("Five"), qMakePair(QStringLiteral("5 in stock"), true));
        QCOMPARE(shown.value("Six"), qMakePair(QStringLiteral("6 in stock"), false));
        QCOMPARE(shown.value("Fractional"), qMakePair(QStringLiteral("5 in stock"), true));
        QCOMPARE(shown.value("Missing"), qMakePair(QStringLiteral("0 in stock"), true));
        QCOMPARE(labelText(screen.get(), "totalProductsCardValue"), QStringLiteral("4"));
        // Five, Fractional and Missing are low; Six is not.
        QCOMPARE(labelText(screen.get(), "lowStockCardValue"), QStringLiteral("3"));
        // The one stock value (batches at their price, the rest at the item's),
        // as the dashboard, Stock Summary and Balance Sheet show it; never
        // stock × sale price (₹16.00).
        QCOMPARE(labelText(screen.get(), "inventoryValueCardValue"), QStringLiteral("₹25.80"));
        QCOMPARE(labelText(screen.get(), "inventoryValueCardValue"),
            fmt::rupees2(test::await(stock::loadStockValue(db.companyId()))));

        // None of the four names contains "low", so the three hits come from the low stock flag,
        // and the capitals show that case is ignored. The next search finds a product by its name.
        screen->findChild<QLineEdit *>("searchField")->setText("LOW");
        QCOMPARE(rowCards(screen.get()).size(), 3);
        screen->findChild<QLineEdit *>("searchField")->setText("six");
        QCOMPARE(rowCards(screen.get()).size(), 1);
    }

    // A 130-character name ends in "…" and leaves every row's price and
    // stock whole, without a horizontal scroll bar.
    void longNameIsElidedInItsRow()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        // The phrase is 29 characters long with its trailing space, so five repeats give 145 and
        // the cut leaves exactly 130.
        const QString longName = QStringLiteral("Extra Long Premium Assam Tea ").repeated(5).left(130);
        db.insertRow("items",
            { { "company_id", db.companyId() }, { "name", longName }, { "current_stock", 12 },
                { "sale_price", 1234.5 } });
        db.insertRow("items",
            { { "company_id", db.companyId() }, { "name", "Salt" }, { "current_stock", 40 },
                { "sale_price", 20 } });
        auto screen = openList();
        // A narrow window forces the long name to give way. Sizes are read only after the window
        // is exposed and pending events have run, because the row rectangles are not settled
        // before that.
        screen->resize(420, 700);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get(), test::kWorkDeadlineMs));
        QApplication::processEvents();

        auto *list = screen->findChild<QListView *>("productList");
        QVERIFY(list);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        auto *cards = qobject_cast<inventory::ProductCardDelegate *>(list->itemDelegate());
        QVERIFY(cards);
        const QList<QModelIndex> rows = rowCards(screen.get());
        QCOMPARE(rows.size(), 2);
        for (const QModelIndex &row : rows) {
            const QString fullName = rowView(row).name;
            const bool isLong = fullName == longName;
            // Asks the delegate for the geometry with the view's own rectangle and font, so the
            // checks measure where the parts of the card are placed without comparing pixels.
            const inventory::ProductCardLayout card
                = cards->layoutFor(row, list->visualRect(row), list->font());
            // The tooltip keeps the whole name, which is the only way to read it once the card has
            // cut it.
            QCOMPARE(row.data(Qt::ToolTipRole).toString(), fullName);
            // Checked in both directions: the long name must end in the ellipsis character U+2026,
            // and "Salt" must not.
            QCOMPARE(card.elidedName.endsWith(QChar(0x2026)), isLong);
            QVERIFY(card.card.right() <= list->viewport()->width());
            const QList<std::tuple<const char *, QRect, QSize>> figures { { "productPrice", card.price,
                                                                              card.priceNeeded },
                { "productStock", card.stock, card.stockNeeded } };
            // Each figure needs a place at least as wide as its text and wholly inside the card.
            // The figure's name is passed along so that a failure says which of the two was
            // squeezed.
            for (const auto &[figure, placed, needed] : figures) {
                QVERIFY2(placed.width() >= needed.width(), figure);
                QVERIFY2(card.card.contains(placed), figure);
            }
        }
    }

    // A search and a selection change the list's model, never its widgets;
    // a long press starts the selection with its row, taps then toggle rows
    // and the selected ones are drawn on the green ground.
    void searchAndSelectionBuildNoWidgets()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        for (int i = 0; i < 40; ++i)
            db.insert("items",
                { { "company_id", db.companyId() },
                    { "name", QStringLiteral("Item %1").arg(i, 2, 10, QChar('0')) },
                    { "current_stock", 10 } });
        auto screen = openList();
        screen->resize(800, 600);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get(), test::kWorkDeadlineMs));
        auto *list = screen->findChild<QListView *>("productList");
        auto *search = screen->findChild<QLineEdit *>("searchField");
        // Counted once the window is up, and compared again at the very end. If the list made a
        // widget per row or per selected row, the two counts would differ.
        const qsizetype widgets = screen->findChildren<QWidget *>().size();

        search->setText("1"); // Item 01, 10 to 19, 21 and 31
        QCOMPARE(rowCards(screen.get()).size(), 13);
        search->clear();
        QCOMPARE(rowCards(screen.get()).size(), 40);

        auto idOf = [](const QModelIndex &row) {
            return row.data(inventory::ProductRowsModel::ItemIdRole).toString();
        };
        // Positions count from zero, so these are rows 3 and 4, the names "third" and "fourth"
        // notwithstanding. They are fetched after the search was cleared and used until the end,
        // which holds only because selecting changes data and does not reset the model.
        const QModelIndex third = rowCards(screen.get()).value(3);
        const QModelIndex fourth = rowCards(screen.get()).value(4);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
        // The button is held 50 ms beyond the long press limit while events keep running, so the
        // filter's timer can fire. The release that follows must not count as a tap, or it would
        // toggle the row straight off again.
        test::stayQuietFor(ListTapFilter::kLongPressMs + 50); // held down
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
        QVERIFY(screen->model().selectionMode());
        QCOMPARE(screen->model().selection(), QStringList { idOf(third) });
        QCOMPARE(labelText(screen.get(), "screenTitle"), QStringLiteral("1 selected"));

        // The first tap adds row 4 and the second removes row 3. The title says "1 selected"
        // before and after, so the ids are compared too: the count alone would not show that the
        // selection moved.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(fourth).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
        QCOMPARE(screen->model().selection(), QStringList { idOf(fourth) });
        QCOMPARE(labelText(screen.get(), "screenTitle"), QStringLiteral("1 selected"));
        QVERIFY(fourth.data(inventory::ProductRowsModel::SelectedRole).toBool());
        QVERIFY(!third.data(inventory::ProductRowsModel::SelectedRole).toBool());

        // The ground just inside each card's left edge.
        const QImage painted = list->viewport()->grab().toImage();
        // Samples one pixel 4 units in from the card's left edge, at half height, where no text is
        // expected to cover the ground.
        auto groundOf = [&](const QModelIndex &row) {
            const QRect card = inventory::layoutProductCard(
                list->visualRect(row), rowView(row), true, inventory::ProductCardFonts::from(list->font()))
                                   .card;
            // The grabbed image is in device pixels while the layout is in logical ones. At a
            // ratio of 2, a point at (12, 40) is found at (24, 80).
            const qreal scale = painted.devicePixelRatio();
            return painted.pixelColor(QPoint(card.left() + 4, card.center().y()) * scale);
        };
        // Allows a difference of 2 per colour channel, so a small rounding in painting does not
        // fail the check.
        auto closeTo = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2
                && qAbs(a.blue() - b.blue()) <= 2;
        };
        QVERIFY(closeTo(groundOf(fourth), inventory::productCardColors().selectedGround));
        QVERIFY(closeTo(groundOf(third), inventory::productCardColors().ground));
        QCOMPARE(screen->findChildren<QWidget *>().size(), widgets);
    }

    void deleteThenUndoRestoresTheItemAndItsBatches()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        const Record stored = db.insertRow("items", fullItem(db.companyId()));
        const QString id = stored.value("id").toString();
        const Record b1 = db.insertRow("batches",
            { { "company_id", db.companyId() }, { "item_id", id }, { "batch_no", "B1" }, { "batch_stock", 4 },
                { "mrp", 120 }, { "expiry_date", "2027-03-01T00:00:00.000" } });
        const Record b2 = db.insertRow("batches",
            { { "company_id", db.companyId() }, { "item_id", id }, { "batch_no", "B2" }, { "batch_stock", 3 },
                { "sale_price", 100 } });
        // Read back from the database rather than built from the inserted values, so columns
        // filled in by the database are part of the later comparison.
        const Records batchesBefore = db.rows("batches", "item_id", id);
        QCOMPARE(batchesBefore.size(), 2);
        // The item as its batches left it: the database keeps their figures on it.
        const Record withBatches = db.row("items", id);

        auto screen = openList();
        QVERIFY(screen->findChild<QToolButton *>("undoDeleteButton")->isHidden());
        QSignalSpy notes(screen.get(), &ProductsListScreen::notified);

        answerNextDialog(window, true);
        // The awaited result is true only for a delete that went through. The loaded row is handed
        // over whole, as a tap in the list would do.
        QVERIFY(sorvik::test::await(screen->deleteProduct(screen->model().loaded().first())));
        QVERIFY(!db.maybeRow("items", id));
        QVERIFY(db.rows("batches", "item_id", id).isEmpty());
        QVERIFY(screen->canUndo());
        QVERIFY(!screen->findChild<QToolButton *>("undoDeleteButton")->isHidden());
        QCOMPARE(notes.first().first().toString(), QStringLiteral("Product deleted."));

        sorvik::test::await(screen->undoDelete());
        // The delete's reloads may still be on their way: only the newest
        // load, the undo's or a later one, announces its rows.
        QSignalSpy reloaded(screen.get(), &ProductsListScreen::productsLoaded);
        QTRY_VERIFY_WITH_TIMEOUT(reloaded.count() > 0, test::kWorkDeadlineMs);
        QCOMPARE(notes.last().first().toString(), QStringLiteral("Product restored!"));
        QVERIFY(!screen->canUndo());

        // Same id, every column as it was, and the same batches.
        QCOMPARE(db.maybeRow("items", id).value_or(Record()), withBatches);
        Records batchesAfter = db.rows("batches", "item_id", id);
        // The restored batches may come back in another order. Both lists are sorted by batch
        // number, B1 before B2, so only their contents count.
        auto byNo = [](const Record &a, const Record &b) {
            return a.value("batch_no").toString() < b.value("batch_no").toString();
        };
        Records before = batchesBefore;
        std::sort(before.begin(), before.end(), byNo);
        std::sort(batchesAfter.begin(), batchesAfter.end(), byNo);
        QCOMPARE(batchesAfter, before);
        Q_UNUSED(b1);
        Q_UNUSED(b2);
        QCOMPARE(screen->model().loaded().size(), 1);
    }

    void overlappingLoadsAnnounceOnlyTheNewest()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        auto screen = openList();
        db.insertRow("items", { { "company_id", db.companyId() }, { "name", "Rice" } });
        // The insert's own reload, and two more asked before any answers:
        // the reads run on two connections and may end in any order.
        QSignalSpy reloaded(screen.get(), &ProductsListScreen::productsLoaded);
        screen->fetchProducts();
        screen->fetchProducts();
        // Waits until the backend has nothing left to do, so a late answer from an older load
        // would already have been counted below. Waiting for the first signal alone could not show
        // that no second one follows.
        test::finishBackendWork(*db.client());
        // Three loads were asked for, but only one may announce its rows; the other answers are
        // dropped. The loading state must end all the same.
        QCOMPARE(reloaded.count(), 1);
        QVERIFY(!screen->isLoading());
        QCOMPARE(screen->model().loaded().size(), 1);
    }

    void cancelledDeleteChangesNothing()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        const QString id = db.insertRow("items", fullItem(db.companyId())).value("id").toString();
        auto screen = openList();
        // The dialog is answered with its cancel button, so the delete reports false, leaves the
        // row and has nothing to undo.
        answerNextDialog(window, false);
        QVERIFY(!sorvik::test::await(screen->deleteProduct(screen->model().loaded().first())));
        QVERIFY(db.maybeRow("items", id));
        QVERIFY(!screen->canUndo());
    }

    // On a shared server another machine's save may win a conflict: the
    // delete and the add run again whole and land exactly once.
    void deleteAndAddRunAgainAfterLosingAConflict_data()
    {
        QTest::addColumn<int>("losses");
        QTest::addColumn<bool>("lands");
        // The last row marks the limit: with kSaveAttempts - 1 losses the final try still lands,
        // and with one loss more there is no try left.
        QTest::newRow("one lost conflict") << 1 << true;
        QTest::newRow("all but the last try lost") << backend::kSaveAttempts - 1 << true;
        QTest::newRow("every try lost: gives up, nothing written") << backend::kSaveAttempts << false;
    }

    void deleteAndAddRunAgainAfterLosingAConflict()
    {
        QFETCH(int, losses);
        QFETCH(bool, lands);
        test::InventoryTestBackend db;
        const QString id = db.insert("items", fullItem(db.companyId()));
        db.insert("batches",
            { { "company_id", db.companyId() }, { "item_id", id }, { "batch_no", "B1" },
                { "batch_stock", 4 } });
        const Record loaded = *db.maybeRow("items", id);

        // Wraps the real client and makes the given number of commits lose. Setup and checks go
        // through db, so they do not use up any of those losses.
        auto losing = std::make_shared<test::LosingCommits>(db.client(), losses);
        backend::setBackend(losing);
        const auto deleteFailure = test::failureOf(items::removeItem(AppGlobals::session(), loaded));
        // One lost conflict means two transactions begun, the lost one and the one that lands.
        // When every try loses, the count stops at kSaveAttempts, which shows that the retry is
        // bounded.
        QCOMPARE(losing->begun(), lands ? losses + 1 : backend::kSaveAttempts);
        QCOMPARE(!deleteFailure, lands);
        // Item and batches must share one fate: both gone when the delete lands, both still there
        // when it gives up.
        QCOMPARE(!db.maybeRow("items", id), lands);
        QCOMPARE(db.rows("batches", "item_id", id).isEmpty(), lands);
        if (!lands)
            QCOMPARE(deleteFailure->code(), QStringLiteral("40001"));

        // A fresh wrapper, because the first one has already spent its losses on the delete.
        auto losingAgain = std::make_shared<test::LosingCommits>(db.client(), losses);
        backend::setBackend(losingAgain);
        inventory::AddItemForm form;
        form.name = QStringLiteral("Green Tea");
        form.salePrice = QStringLiteral("45");
        form.batchNumber = QStringLiteral("G1");
        form.openingStock = QStringLiteral("12");
        std::optional<QString> added;
        std::optional<backend::BackendError> addFailure;
        // Giving up reaches the test as an exception, which is an expected outcome for the last
        // data row. It is kept and compared with lands instead of ending the test.
        try {
            added = test::await(
                inventory::saveNewItem(form, QStringLiteral("General"), db.companyId(), std::nullopt));
        } catch (const backend::BackendError &error) {
            addFailure = error;
        }
        // The read below goes through the global backend, so the real client is put back first.
        backend::setBackend(db.client());
        QCOMPARE(!addFailure, lands);
        const Records named = test::awaitOrFail(
            backend::backend().from("items").select("id").eq("name", "Green Tea").execute(), "read items");
        // Exactly one row shows that a lost try left nothing behind: had one been half kept, the
        // retry would have added a second "Green Tea".
        QCOMPARE(named.size(), lands ? 1 : 0);
        if (lands) {
            // The opening stock of 12 went into batch G1, and the item carries the same figure.
            // The id is dereferenced only after the checks above have shown that the save
            // succeeded.
            QCOMPARE(db.rows("batches", "item_id", *added).size(), 1);
            QCOMPARE(db.maybeRow("items", *added)->value("current_stock").toDouble(), 12.0);
        }
    }

    void anItemOnABillCannotBeDeleted()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        const QString id = db.insertRow("items", fullItem(db.companyId())).value("id").toString();
        const QString batchId = db.insertRow("batches",
                                      { { "company_id", db.companyId() }, { "item_id", id },
                                          { "batch_no", "B1" }, { "batch_stock", 4 } })
                                    .value("id")
                                    .toString();
        const QString billId
            = db.insertRow("sale_bills",
                    { { "company_id", db.companyId() }, { "bill_number", "INV-1" }, { "total_amount", 10 } })
                  .value("id")
                  .toString();
        // The bill line names both the item and its batch, so each of the two is held by a
        // reference of its own.
        db.insertRow("sale_bill_items",
            { { "sale_bill_id", billId }, { "item_id", id }, { "batch_id", batchId }, { "quantity", 1 } });

        auto screen = openList();
        QSignalSpy notes(screen.get(), &ProductsListScreen::notified);
        answerNextDialog(window, true);
        QVERIFY(!sorvik::test::await(screen->deleteProduct(screen->model().loaded().first())));
        // Exactly one message: the refusal must not be accompanied by the note that a product was
        // deleted.
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().first().toString(),
            QStringLiteral("Cannot delete: Product is used in existing bills."));
        QVERIFY(!screen->canUndo());
        QVERIFY(screen->findChild<QToolButton *>("undoDeleteButton")->isHidden());
        // Nothing half-deleted: the item and its batch are still there.
        QVERIFY(db.maybeRow("items", id));
        QCOMPARE(db.rows("batches", "item_id", id).size(), 1);

        // The batch alone is refused the same way, with the code editors recognise.
        QCOMPARE(test::failureCode(backend::backend().from("batches").remove().eq("id", batchId).execute()),
            inventory::kStillReferencedCode);
        QVERIFY(db.maybeRow("batches", batchId));
    }

    void theUndoWindowCloses()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        db.insertRow("items", fullItem(db.companyId()));
        auto screen = openList();
        // Set before the delete, since the window starts to run with it. It is short enough to
        // test, yet has to last until the check right after the delete.
        screen->setUndoWindow(50);
        answerNextDialog(window, true);
        QVERIFY(sorvik::test::await(screen->deleteProduct(screen->model().loaded().first())));
        QVERIFY(screen->canUndo());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->canUndo(), test::kWorkDeadlineMs);
        QVERIFY(screen->findChild<QToolButton *>("undoDeleteButton")->isHidden());
    }

    void permissionGates_data()
    {
        QTest::addColumn<QJsonObject>("inventory");
        QTest::addColumn<bool>("add");
        // Bulk edit follows the edit right, while the add and import buttons follow the create
        // right. No row grants delete.
        QTest::addColumn<bool>("bulkEdit");
        QTest::newRow("view only") << QJsonObject { { "view", true } } << false << false;
        QTest::newRow("edit, no create")
            << QJsonObject { { "view", true }, { "edit", true } } << false << true;
        QTest::newRow("create only") << QJsonObject { { "create", true } } << true << false;
    }
    void permissionGates()
    {
        QFETCH(QJsonObject, inventory);
        QFETCH(bool, add);
        QFETCH(bool, bulkEdit);
        test::InventoryTestBackend db;
        test::TestWindow window;
        // The staff member and the permission map are in place before either screen is built.
        AppGlobals::activeStaffId = QStringLiteral("staff-1");
        AppGlobals::activeStaffPermissions = QJsonObject { { "inventory", inventory } };
        db.insertRow("items", fullItem(db.companyId()));
        auto screen = openList();
        QCOMPARE(!screen->findChild<QPushButton *>("addProductButton")->isHidden(), add);
        QCOMPARE(!screen->findChild<QToolButton *>("importButton")->isHidden(), add);
        QCOMPARE(!screen->findChild<QToolButton *>("bulkEditButton")->isHidden(), bulkEdit);
        // Export is there in each data row, even the one that grants only create.
        QVERIFY(!screen->findChild<QToolButton *>("exportButton")->isHidden());

        // The add screen checks the right itself, so a way in that bypasses the hidden button
        // still ends at "Access Denied".
        AddItemScreen addItem;
        QCOMPARE(addItem.findChild<QLabel *>("screenTitle")->text(),
            add ? QStringLiteral("Add Product") : QStringLiteral("Access Denied"));

        // A tap on a row opens its options with the allowed actions only.
        screen->resize(800, 600);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get(), test::kWorkDeadlineMs));
        auto *list = screen->findChild<QListView *>("productList");
        const QModelIndex row = rowCards(screen.get()).value(0);
        QVERIFY(row.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        QWidget *sheet = window.overlay<QWidget>();
        QVERIFY(sheet);
        QCOMPARE(sheet->objectName(), QStringLiteral("productOptionsSheet"));
        QCOMPARE(sheet->findChild<QLabel *>("productName")->text(), QStringLiteral("Tea"));
        // Actions that are not allowed are missing from the sheet altogether, so the search for
        // the button gives null; the list's own buttons exist but are hidden.
        QCOMPARE(sheet->findChild<QPushButton *>("editItemAction") != nullptr, bulkEdit);
        QVERIFY(!sheet->findChild<QPushButton *>("deleteItemAction"));
        window.navigator().closeTopmost();
        AppGlobals::clearStaff();
    }

    void addProductOpensTheFormAndReloadsWhenItCloses()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        auto screen = openList();
        // Attached after the first load, so the only reload it waits for is the one that follows
        // the closing of the form.
        QSignalSpy reloaded(screen.get(), &ProductsListScreen::productsLoaded);
        screen->findChild<QPushButton *>("addProductButton")->click();
        QVERIFY(qobject_cast<AddItemScreen *>(window.navigator().topScreen()));
        QVERIFY(window.navigator().closeTopmost()); // back without a result
        QVERIFY(reloaded.wait(test::kWorkDeadlineMs));
    }

    void anInsertElsewhereReachesTheOpenList()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        auto screen = openList();
        QVERIFY(screen->model().loaded().isEmpty());
        // "Rice" does not match this text, so a row that appears after the insert shows that the
        // reload did not apply the filter.
        screen->findChild<QLineEdit *>("searchField")->setText("tea");

        QSignalSpy reloaded(screen.get(), &ProductsListScreen::productsLoaded);
        db.insertRow(
            "items", { { "company_id", db.companyId() }, { "name", "Rice" }, { "current_stock", 40 } });
        QTRY_COMPARE_WITH_TIMEOUT(screen->model().loaded().size(), 1, test::kWorkDeadlineMs);
        // The reload shows every row while the field keeps its text.
        QCOMPARE(screen->model().shown().size(), 1);
        QCOMPARE(screen->findChild<QLineEdit *>("searchField")->text(), QStringLiteral("tea"));

        // Another company's items do not reach this list.
        const QString other = db.insertRow("companies", { { "name", "Other" } }).value("id").toString();
        db.insertRow("items", { { "company_id", other }, { "name", "Other" } });
        // The own company's insert comes last and gives the wait something to end on. Rice and Tea
        // make 2; a row of the other company would make 3.
        db.insertRow("items", { { "company_id", db.companyId() }, { "name", "Tea" } });
        QTRY_COMPARE_WITH_TIMEOUT(screen->model().loaded().size(), 2, test::kWorkDeadlineMs);
        QCOMPARE(screen->model().shown().size(), 2);
    }
};

// Builds the application object and runs the slots. The .moc include after it is needed because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestProductsList)
#include "test_products_list.moc"
