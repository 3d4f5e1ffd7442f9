// The "Add Product" sheet as it opens over the invoice editor at the
// default window size: its fields keep their full height whatever the
// sheet's content does after it opened.
#include "core/items/catalogue_reads.h"
#include "features/sales/invoice/item_selector_sheet.h"
#include "sales_fixture.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/snack_bar.h"
#include "support/await.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::test;

// Opens the real sheet over a real window and compares the height each listed field got with the
// height it asks for. Each test starts from the fixture that init() fills, lets openSheet() build
// window, navigator and sheet, then changes the sheet's content by searching, choosing a product
// or choosing a batch. Layout runs from posted events, so settle() has to come between such a
// change and a check; without it the heights read are those from before the change.
class TestItemSheetLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> f;
    std::unique_ptr<QWidget> window;
    // Set anew by openSheet(), so it has no meaning before the first call or once cleanup() has
    // dropped the window.
    Navigator *navigator = nullptr;

    // The catalogue is read when this is called, so products must be in the fixture before. The
    // returned pointer is for looking only; the navigator shows the sheet inside the window.
    ItemSelectorSheet *openSheet(QSize windowSize)
    {
        window = std::make_unique<QWidget>();
        window->resize(windowSize);
        navigator = new Navigator(window.get());
        navigator->pushAndRemoveAll(new QWidget);
        // isVisible() is true only when the parents are shown too, and fieldProblems() relies on
        // it.
        window->show();
        auto *sheet = new ItemSelectorSheet(test::await(items::fetchCatalogue(f->company)), "General");
        navigator->showBottomSheet(sheet);
        QCoreApplication::processEvents();
        return sheet;
    }

    // Lets posted layout requests run, as the event loop does between two key presses.
    static void settle()
    {
        // Work handled in one pass can queue more for the next, so a single pass may stop before
        // the heights are final.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Gathers the problems instead of stopping at the first, so one failure names every squeezed
    // field. Empty text means none was found.
    static QString fieldProblems(ItemSelectorSheet *sheet)
    {
        QStringList problems;
        QWidget *frame = sheet->window()->findChild<QWidget *>("bottomSheet");
        if (!frame || !sheet->window()->rect().contains(frame->geometry()))
            problems << "sheet outside the window";
        for (const char *name : { "paidQtyField", "freeQtyField", "unitPriceField", "lineGstChoice",
                 "productSearchField", "addToInvoiceButton" }) {
            auto *field = sheet->findChild<QWidget *>(name);
            // isVisible() stays true for a field that is merely scrolled out of view, which is why
            // the low window can pass this check too. A renamed field is not found and is reported
            // as hidden.
            if (!field || !field->isVisible())
                problems << QStringLiteral("%1 hidden").arg(name);
            else if (field->height() < field->sizeHint().height())
                problems << QStringLiteral("%1 is %2 px high, wants %3")
                                .arg(name)
                                .arg(field->height())
                                .arg(field->sizeHint().height());
        }
        return problems.join("; ");
    }

    void search(ItemSelectorSheet *sheet, const QString &text)
    {
        // Real key presses make the line edit emit textEdited; setText() would emit only
        // textChanged.
        QTest::keyClicks(sheet->searchField(), text);
        settle();
    }

private slots:
    // Size hints depend on the font, so it is installed before the first widget is made.
    void initTestCase() { installApplicationFont(); }
    void init()
    {
        f = std::make_unique<SalesFixture>();
        // Enough similar names to fill the search list.
        for (const char *name : { "Paracetamol 500", "Paracetamol 650", "Paracetamol Syrup",
                 "Paracetamol Drops", "Paracetamol Kids", "Paracetamol Forte" }) {
            const QString item = f->addItem(name, 30);
            for (int b = 1; b <= 4; ++b)
                f->addBatch(item, QStringLiteral("B%1").arg(b), 10, 20 + b);
        }
    }
    void cleanup()
    {
        // The sheet was opened on the fixture's data, so the window holding it goes first.
        window.reset();
        f.reset();
    }

    void fieldsKeepTheirHeight_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("default window") << QSize(1280, 720);
        QTest::newRow("larger window") << QSize(1346, 780);
        // Must stay below the 500 px used at the end of the test, which demands that this row
        // really scrolls.
        QTest::newRow("low window") << QSize(1280, 320);
    }
    // The steps build on one another: the search fills the list, option 0 comes from that list,
    // and the batch belongs to that product. Checking after each one tells which change squeezed a
    // field.
    void fieldsKeepTheirHeight()
    {
        QFETCH(QSize, windowSize);
        ItemSelectorSheet *sheet = openSheet(windowSize);
        QVERIFY2(fieldProblems(sheet).isEmpty(), qPrintable("at opening: " + fieldProblems(sheet)));

        search(sheet, "Para");
        QVERIFY(sheet->findChild<QListView *>("productOptions")->isVisible());
        QVERIFY2(fieldProblems(sheet).isEmpty(), qPrintable("after a search: " + fieldProblems(sheet)));

        QVERIFY(!failureOf(sheet->chooseOption(0)));
        settle();
        QVERIFY(sheet->findChild<QComboBox *>("batchChoice")->isVisible());
        QVERIFY2(fieldProblems(sheet).isEmpty(), qPrintable("after a product: " + fieldProblems(sheet)));

        sheet->chooseBatch(1);
        settle();
        QVERIFY(!sheet->priceField()->text().isEmpty()); // the batch's price came in
        QVERIFY2(fieldProblems(sheet).isEmpty(), qPrintable("after a batch: " + fieldProblems(sheet)));

        // Taller than the room it has: the sheet scrolls instead of squeezing.
        auto *scroll = sheet->window()->findChild<QScrollArea *>("bottomSheetScroll");
        QVERIFY(scroll);
        const bool fits = sheet->minimumSizeHint().height() <= scroll->viewport()->height();
        // Works in both directions: a sheet that fits must not scroll, and one that does not fit
        // must.
        QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, !fits);
        if (windowSize.height() < 500)
            QVERIFY(!fits);
    }

    // A refused unit price is said above the field, which stays in sight
    // and in reach: the message takes none of its clicks.
    void unitPriceWarningLeavesTheFieldInSight_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1024x700") << QSize(1024, 700);
        QTest::newRow("default window") << QSize(1280, 720);
    }
    void unitPriceWarningLeavesTheFieldInSight()
    {
        QFETCH(QSize, windowSize);
        ItemSelectorSheet *sheet = openSheet(windowSize);
        search(sheet, "Para");
        QVERIFY(!failureOf(sheet->chooseOption(0)));
        sheet->chooseBatch(0);
        settle();
        // Replaces the price the batch brought in; typed keys would be inserted into it instead.
        sheet->priceField()->setText("12abc");
        sheet->addToInvoice();
        settle();
        QCOMPARE(shownSnackBarTexts(sheet), QStringList { "Unit Price must be a number" });
        auto *host = window->findChild<QWidget *>("snackBarHost");
        QVERIFY(host && host->isVisible());
        QLineEdit *price = sheet->priceField();
        // Mapped to window coordinates so that it can be compared with the rectangle of the
        // message host.
        const QRect field(price->mapTo(window.get(), QPoint(0, 0)), price->size());
        QVERIFY2(!host->geometry().intersects(field),
            qPrintable(QStringLiteral("message %1..%2, field %3..%4")
                           .arg(host->geometry().top())
                           .arg(host->geometry().bottom())
                           .arg(field.top())
                           .arg(field.bottom())));
        // childAt() passes over widgets that are transparent to the mouse, so what it finds is
        // what a click at that point would reach.
        QWidget *under = window->childAt(host->geometry().center());
        QVERIFY(under && !host->isAncestorOf(under) && under != host);
    }

    void sheetShrinksWhenTheListCloses()
    {
        ItemSelectorSheet *sheet = openSheet(QSize(1280, 720));
        QWidget *frame = window->findChild<QWidget *>("bottomSheet");
        const int opened = frame->height();
        search(sheet, "Para");
        QVERIFY(frame->height() > opened);
        // The sheet may take at most nine tenths of the window: 648 of 720 px.
        QVERIFY(frame->height() <= window->height() * 9 / 10);
        sheet->searchField()->clear();
        // clear() emits textChanged but not textEdited, so the signal a user's deletion would give
        // is sent by hand.
        emit sheet->searchField()->textEdited(QString());
        settle();
        QCOMPARE(frame->height(), opened);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestItemSheetLayout)
#include "test_item_sheet_layout.moc"
