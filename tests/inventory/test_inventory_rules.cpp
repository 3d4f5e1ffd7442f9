/*
 * Checks the inventory rules on plain values, with no backend and no window. Stored rows go
 * through productRowView to become the texts and colours of the list, and through
 * ProductsListModel to be sorted, searched, counted and selected. Add-item forms go through
 * validateAddItemForm and are turned into rows by newItemRow and newBatchRows; the number tests
 * build rows only from a form that was accepted. Slots ending in _data supply the table for the
 * slot of the same name, which runs once per row and reads its columns with QFETCH.
 */
#include "features/inventory/add_item_form.h"
#include "features/inventory/product_row_view.h"
#include "features/inventory/products_list_model.h"

#include <QJsonObject>
#include <QTest>

using namespace sorvik::inventory;
using sorvik::backend::Record;
using sorvik::backend::Records;

namespace {

// An undefined stock leaves the key out of the row, while a null stock is stored as null, so both
// kinds of missing stock can be tested.
Record item(const QString &id, const QString &name, QJsonValue stock, double price = 0)
{
    Record row { { "id", id }, { "name", name }, { "sale_price", price } };
    if (!stock.isUndefined())
        row.insert("current_stock", stock);
    return row;
}

// A row without a name gives an empty string, so the list keeps one entry per row and its order
// can be compared.
QStringList names(const Records &rows)
{
    QStringList out;
    for (const Record &row : rows)
        out << row.value("name").toString();
    return out;
}

} // namespace

// The slots share no fixture: each builds its own row, form or model, so any of them can be run
// alone.
class TestInventoryRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The stock is cut to a whole number before it is compared and shown: 5.9 becomes 5 and is
    // low, 1200.75 becomes 1200. Low means 5 or less, so 5 and 6 are the two sides of the limit.
    void stockRow_data()
    {
        QTest::addColumn<QJsonValue>("stock");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("low");
        QTest::newRow("5 is low") << QJsonValue(5) << "5 in stock" << true;
        QTest::newRow("6 is not") << QJsonValue(6) << "6 in stock" << false;
        QTest::newRow("5.9 counts as 5") << QJsonValue(5.9) << "5 in stock" << true;
        QTest::newRow("missing counts as 0") << QJsonValue(QJsonValue::Undefined) << "0 in stock" << true;
        QTest::newRow("null counts as 0") << QJsonValue(QJsonValue::Null) << "0 in stock" << true;
        QTest::newRow("large") << QJsonValue(1200.75) << "1200 in stock" << false;
    }
    void stockRow()
    {
        QFETCH(QJsonValue, stock);
        QFETCH(QString, text);
        QFETCH(bool, low);
        const ProductRowView view = productRowView(item("1", "Tea", stock, 10), "General");
        QCOMPARE(view.stockText, text);
        QCOMPARE(view.lowStock, low);
        // Text colour and background both have to follow the one low flag, so a row cannot mix the
        // two looks.
        QCOMPARE(view.stockColor, low ? rowColors::lowStock : rowColors::inStock);
        QCOMPARE(view.stockBackground, low ? rowColors::lowStockBackground : rowColors::inStockBackground);
        QCOMPARE(view.priceText, QStringLiteral("₹10.00"));
    }

    // The category picks the detail line. General and Pharmacy show the HSN code, Food Store and
    // Meat Shop show weight and unit, and Clothing shows the SKU and falls back to the HSN code. A
    // row without a name is shown as "Unknown".
    void detailLine_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<Record>("row");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::newRow("general hsn") << "General" << Record { { "name", "A" }, { "hsn_code", "0902" } }
                                     << "HSN: 0902"
                                     << "A";
        QTest::newRow("general no hsn") << "Pharmacy" << Record {} << "HSN: N/A"
                                        << "Unknown";
        QTest::newRow("food weight") << "Food Store" << Record { { "weight", 1.5 }, { "unit", "kg" } }
                                     << "1.5 kg"
                                     << "Unknown";
        // A missing weight is shown as a dash in front of the unit, not as 0.
        QTest::newRow("meat no weight") << "Meat Shop" << Record { { "unit", "g" } } << "- g"
                                        << "Unknown";
        QTest::newRow("clothing sku")
            << "Clothing" << Record { { "sku", "TS-1" }, { "hsn_code", "61" } } << "SKU: TS-1"
            << "Unknown";
        // An empty SKU counts as no SKU, so the line falls back to the HSN code 61 rather than
        // showing a bare label.
        QTest::newRow("clothing no sku")
            << "Clothing" << Record { { "sku", "" }, { "hsn_code", "61" } } << "HSN: 61"
            << "Unknown";
        QTest::newRow("clothing nothing") << "Clothing" << Record {} << "HSN: N/A"
                                          << "Unknown";
    }
    void detailLine()
    {
        QFETCH(QString, category);
        QFETCH(Record, row);
        QFETCH(QString, line);
        QFETCH(QString, name);
        const ProductRowView view = productRowView(row, category);
        QCOMPARE(view.detailLine, line);
        QCOMPARE(view.name, name);
    }

    void emptyCompanyCards()
    {
        ProductsListModel model;
        model.setLoaded({});
        // The three texts are the product count, the low stock count and the stock value. An empty
        // load gives zeros, not blanks.
        QCOMPARE(model.summaryTexts(), (QStringList { "0", "0", "₹0.00" }));
        QVERIFY(model.shown().isEmpty());
    }

    // The cards count whole stock; the value is the one stock value the
    // screen reads beside the rows (the sale price plays no part in it).
    void cardsUseWholeStock()
    {
        ProductsListModel model;
        // Stock 2.5 counts as 2 and is low, 10 is not, and the missing stock counts as 0 and is
        // low: 3 products, 2 of them low.
        model.setLoaded(
            { item("1", "a", 2.5, 10), item("2", "b", 10, 1.25), item("3", "c", QJsonValue::Undefined, 99) });
        QCOMPARE(model.summaryTexts(), (QStringList { "3", "2", "₹0.00" }));
        // 3919000 paise are 39190.00 rupees. Setting the value leaves both counts as they were.
        model.setStockValue(sorvik::Money::fromPaise(3919000));
        QCOMPARE(model.summaryTexts(), (QStringList { "3", "2", "₹39190.00" }));
    }

    void loadSortsByLowerCasedName()
    {
        ProductsListModel model;
        // The names are compared in lower case, which gives "apple", "apple pie", "banana". The
        // row without a name sorts as an empty string and comes first.
        model.setLoaded({ item("1", "banana", 9), item("2", "Apple", 9), Record { { "id", "3" } },
            item("4", "apple pie", 9) });
        QCOMPARE(names(model.shown()), (QStringList { "", "Apple", "apple pie", "banana" }));
    }

    // "low" and "low stock", in any letter case, are not searched as names but filter for low
    // stock. Other text is looked for inside the names, ignoring case.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty") << "" << QStringList { "Green Tea", "Low Fat Milk", "Rice", "Sugar" };
        // Sugar with 3 and Green Tea with 5.9, counted as 5, are low. Low Fat Milk has 20, so it
        // is left out although its name contains the word.
        QTest::newRow("low") << "low" << QStringList { "Green Tea", "Sugar" };
        QTest::newRow("LOW") << "LOW" << QStringList { "Green Tea", "Sugar" };
        QTest::newRow("Low Stock") << "Low Stock" << QStringList { "Green Tea", "Sugar" };
        // The trailing blank makes this different from the filter word, so it becomes a name
        // search and finds the milk.
        QTest::newRow("low with blank searches names") << "low " << QStringList { "Low Fat Milk" };
        QTest::newRow("name part") << "TEA" << QStringList { "Green Tea" };
        QTest::newRow("no match") << "xyz" << QStringList {};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        ProductsListModel model;
        // The rows are loaded out of order on purpose: the expected lists are in name order, so a
        // search has to keep the sorting made at load.
        model.setLoaded({ item("1", "Sugar", 3), item("2", "Rice", 40), item("3", "Green Tea", 5.9),
            item("4", "Low Fat Milk", 20) });
        model.runSearch(text);
        QCOMPARE(names(model.shown()), shown);
        // The cards always count the whole list.
        QCOMPARE(model.summary().totalProducts, 4);
    }

    void reloadShowsAllRowsUntilTheSearchChanges()
    {
        ProductsListModel model;
        model.setLoaded({ item("1", "Tea", 9), item("2", "Rice", 9) });
        model.runSearch("tea");
        QCOMPARE(model.shown().size(), 1);
        // Loading does not apply the earlier search again. "tea" had cut the list to one row, and
        // the reload brings back both.
        model.setLoaded({ item("1", "Tea", 9), item("2", "Rice", 9) });
        QCOMPARE(model.shown().size(), 2);
    }

    void selection()
    {
        ProductsListModel model;
        model.setLoaded({ item("1", "Tea", 9), item("2", "Rice", 9), item("3", "Tea Bags", 9) });
        model.setSelectionMode(true);
        // Turning selection mode on selects nothing by itself, and while nothing is selected the
        // label for selecting all is empty.
        QCOMPARE(model.selectionTitle(), QStringLiteral("0 selected"));
        QCOMPARE(model.selectAllLabel(), QString());

        // Rice is selected first and then hidden by the search for "tea", so the count below
        // covers a row that is not shown.
        model.toggleSelection("2");
        model.runSearch("tea");
        QCOMPARE(model.selectionTitle(), QStringLiteral("1 selected")); // hidden rows stay selected
        QCOMPARE(model.selectAllLabel(), QStringLiteral("Select All")); // 1 selected, 2 shown
    }

    void selectAllActsOnShownRows()
    {
        ProductsListModel model;
        model.setLoaded({ item("1", "Tea", 9), item("2", "Rice", 9), item("3", "Tea Bags", 9) });
        // The selection starts with Rice, which the search then hides, leaving Tea and Tea Bags
        // shown.
        model.startSelectionWith("2");
        model.runSearch("tea");
        QCOMPARE(model.selectAllLabel(), QStringLiteral("Select All"));
        // This replaces the selection with the shown rows instead of adding to it, so a later
        // action on the selection cannot touch a hidden row.
        model.selectAllOrNone();
        QCOMPARE(model.selection(), (QStringList { "1", "3" })); // "2" is hidden and dropped
        QCOMPARE(model.selectAllLabel(), QStringLiteral("Deselect All"));
        // The shown rows are now all selected, so the same call clears the selection, as the label
        // "Deselect All" announces.
        model.selectAllOrNone();
        QVERIFY(model.selection().isEmpty());
        model.setSelectionMode(false);
        QVERIFY(!model.selectionMode());
    }

    // The price is the MRP less the discount in percent, with two decimals: 500 less 10 % is
    // 450.00. An empty MRP or discount counts as 0, which is different from text that cannot be
    // read.
    void salePrice_data()
    {
        QTest::addColumn<QString>("mrp");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("price");
        QTest::newRow("12.5 off 200") << "200"
                                      << "12.5"
                                      << "175.00";
        QTest::newRow("10 off 500") << "500"
                                    << "10"
                                    << "450.00";
        QTest::newRow("empty mrp") << ""
                                   << "10"
                                   << "0.00";
        QTest::newRow("no discount") << "100"
                                     << ""
                                     << "100.00";
        // "unchanged" is not a price but the mark for an empty result, which tells the caller to
        // leave the typed sale price alone.
        QTest::newRow("letters keep the typed price") << "abc85"
                                                      << "5"
                                                      << "unchanged";
        QTest::newRow("bad discount keeps the typed price") << "100"
                                                            << "ten"
                                                            << "unchanged";
        // The comma is digit grouping: 1,500 less 10 % is 1350.00, not a price based on 1.
        QTest::newRow("grouped mrp") << "1,500"
                                     << "10"
                                     << "1350.00";
        // A binary double holds 1.005 as slightly less than that, so plain rounding of a double
        // would give 1.00. The tie has to be seen in decimal to give 1.01.
        QTest::newRow("tie rounds away from zero") << "1.005"
                                                   << ""
                                                   << "1.01";
    }
    void salePrice()
    {
        QFETCH(QString, mrp);
        QFETCH(QString, discount);
        QFETCH(QString, price);
        // value_or turns the empty result into a text, so that one column can hold both outcomes.
        QCOMPARE(salePriceFromMrp(mrp, discount).value_or("unchanged"), price);
    }

    // The batch name is the size, followed by a hyphen and the colour when there is one. An empty
    // size is replaced by "Free Size" in both the name and the stored size.
    void variationNames_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("batchNo");
        QTest::addColumn<QString>("storedSize");
        QTest::newRow("M Red") << "M"
                               << "Red"
                               << "M-Red"
                               << "M";
        QTest::newRow("L") << "L"
                           << ""
                           << "L"
                           << "L";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "Free Size"
                                 << "Free Size";
        // The colour goes into the batch name only; the stored size stays "Free Size" without it.
        QTest::newRow("colour only") << ""
                                     << "Blue"
                                     << "Free Size-Blue"
                                     << "Free Size";
    }
    void variationNames()
    {
        QFETCH(QString, size);
        QFETCH(QString, color);
        QFETCH(QString, batchNo);
        QFETCH(QString, storedSize);
        const SizeVariation variation { size, color, "1" };
        QCOMPARE(variationBatchNo(variation), batchNo);
        QCOMPARE(variationSize(variation), storedSize);
    }

    // An empty message means that the form is accepted. Name and sale price are needed in every
    // row; a batch number or a variation is needed only while stock is tracked, and the category
    // decides which of the two.
    void validation_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("salePrice");
        QTest::addColumn<bool>("track");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<int>("variations");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "General"
                                 << ""
                                 << "10" << true << "B1" << 0 << "Name and Sale Price are required";
        QTest::newRow("no price") << "General"
                                  << "Tea"
                                  << "" << true << "B1" << 0 << "Name and Sale Price are required";
        QTest::newRow("no batch") << "General"
                                  << "Tea"
                                  << "10" << true << "" << 0
                                  << "Batch Number is required when tracking inventory";
        QTest::newRow("no variation") << "Clothing"
                                      << "Shirt"
                                      << "10" << true << "" << 0 << "Please add at least one Size Variation";
        // The check for a required name looks for empty text and does not trim, so two blanks
        // pass.
        QTest::newRow("blank name passes") << "General"
                                           << "  "
                                           << "10" << true << "B1" << 0 << "";
        QTest::newRow("untracked needs no batch") << "General"
                                                  << "Tea"
                                                  << "10" << false << "" << 0 << "";
        // Without tracking, Clothing needs no variation, just as General needs no batch number.
        QTest::newRow("untracked clothing") << "Clothing"
                                            << "Shirt"
                                            << "10" << false << "" << 0 << "";
        // For Clothing a variation takes the place of the batch number, so the empty batch number
        // is accepted.
        QTest::newRow("clothing needs no batch") << "Clothing"
                                                 << "Shirt"
                                                 << "10" << true << "" << 1 << "";
    }
    void validation()
    {
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, salePrice);
        QFETCH(bool, track);
        QFETCH(QString, batch);
        QFETCH(int, variations);
        QFETCH(QString, message);
        AddItemForm form;
        form.name = name;
        form.salePrice = salePrice;
        form.trackInventory = track;
        form.batchNumber = batch;
        // The variations are left at their defaults, so an accepted form here shows that their
        // number counts and that a blank one is no error.
        for (int i = 0; i < variations; ++i)
            form.variations.append(SizeVariation {});
        QCOMPARE(validateAddItemForm(form, category).value_or(QString()), message);
    }

    // Every number field reads with the shared reader: refused text names
    // its field, grouped figures are stored whole, nothing becomes 0.
    void numberFieldsUseTheSharedReader_data()
    {
        // Rows with a message must be refused; rows with an empty message must be accepted, and
        // the test then checks the stored figure as well.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("mrp with letters") << "mrp"
                                          << "abc85"
                                          << "MRP must be a number";
        QTest::newRow("sale price nan") << "salePrice"
                                        << "nan"
                                        << "Sale Price must be a number";
        QTest::newRow("sale price exponent") << "salePrice"
                                             << "1e308"
                                             << "Sale Price must be a number";
        QTest::newRow("cost price negative") << "costPrice"
                                             << "-5"
                                             << "Cost Price cannot be negative";
        // A discount above 100 would make the sale price negative.
        QTest::newRow("discount above 100") << "discount"
                                            << "150"
                                            << "Discount cannot be above 100";
        // Opening stock has to be a whole number, so 2.5 is refused rather than cut to 2.
        QTest::newRow("fractional stock") << "openingStock"
                                          << "2.5"
                                          << "Opening Stock must be a whole number";
        QTest::newRow("grouped mrp") << "mrp"
                                     << "1,500"
                                     << "";
        QTest::newRow("grouped stock") << "openingStock"
                                       << "1,000"
                                       << "";
        // A size variation's stock is read by the same rule, never as 0.
        QTest::newRow("variation stock letters") << "variationStock"
                                                 << "abc"
                                                 << "Stock must be a number";
        QTest::newRow("variation stock fraction") << "variationStock"
                                                  << "2.5"
                                                  << "Stock must be a whole number";
        QTest::newRow("grouped variation stock") << "variationStock"
                                                 << "1,000"
                                                 << "";
    }
    void numberFieldsUseTheSharedReader()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The form is valid apart from the field under test, so a message can only come from that
        // field.
        AddItemForm form;
        form.name = "Tea";
        form.salePrice = "10";
        form.batchNumber = "B1";
        // "variationStock" also ends in the last branch, but its text goes into a variation below
        // and the pointer is not used for it.
        QString *target = field == "mrp" ? &form.mrp
            : field == "salePrice"       ? &form.salePrice
            : field == "costPrice"       ? &form.costPrice
            : field == "discount"        ? &form.discount
                                         : &form.openingStock;
        // Variations belong to Clothing, so the category has to change for their stock to be read.
        const QString category = field == "variationStock" ? "Clothing" : "General";
        if (field == "variationStock")
            form.variations.append(SizeVariation { "M", "", text });
        else
            *target = text;
        QCOMPARE(validateAddItemForm(form, category).value_or(QString()), message);
        if (!message.isEmpty())
            return;
        // Either way one batch comes out: the opening batch of the General item, or one for the
        // single Clothing variation.
        const Records batches = newBatchRows(form, category, "c1", "i1");
        QCOMPARE(batches.size(), 1);
        // 1,500 has to arrive as 1500 and 1,000 as 1000. Reading only up to the comma would store
        // 1 in both cases.
        if (field == "mrp")
            QCOMPARE(batches.first().value("mrp").toDouble(), 1500.0);
        else
            QCOMPARE(batches.first().value("batch_stock").toInt(), 1000);
    }

    // One form is turned into rows for three categories. It keeps a SKU, a unit and an empty
    // weight throughout, so the differences between the rows come from the category and not from
    // the input.
    void itemRowPerCategory()
    {
        AddItemForm form;
        form.name = " Rice ";
        form.category = "  ";
        form.masterSku = "SKU";
        form.weight = "";
        form.unit = "g";
        form.salePrice = "10";
        form.costPrice = "7.25";
        const Record food = newItemRow(form, "Food Store", "c1", std::nullopt);
        QCOMPARE(
            food.value("purchase_price").toDouble(), 7.25); // the item keeps its cost, not only its batch
        // The blanks around " Rice " are trimmed when the row is built.
        QCOMPARE(food.value("name").toString(), QStringLiteral("Rice"));
        QCOMPARE(food.value("category").toString(), QString()); // blanks are not "Uncategorized"
        QCOMPARE(food.value("weight").toDouble(), 0.0);
        QVERIFY(food.value("weight").isDouble());
        QCOMPARE(food.value("unit").toString(), QStringLiteral("g"));
        // The form does hold a SKU, but a Food Store row stores null for it; the Clothing row at
        // the end keeps it.
        QVERIFY(food.value("sku").isNull());
        QVERIFY(food.value("user_id").isNull());

        // Only a category that is really empty gets the default name; the two blanks used before
        // gave an empty text.
        form.category.clear();
        const Record general = newItemRow(form, "General", "c1", QStringLiteral("u1"));
        QCOMPARE(general.value("category").toString(), QStringLiteral("Uncategorized"));
        // The unit "g" is still on the form, yet a General row stores null for both weight and
        // unit.
        QVERIFY(general.value("weight").isNull());
        QVERIFY(general.value("unit").isNull());
        QCOMPARE(general.value("user_id").toString(), QStringLiteral("u1"));
        // The new row carries no stock of its own, since an item's stock is the sum of its
        // batches.
        QVERIFY(!general.contains("current_stock"));

        QCOMPARE(
            newItemRow(form, "Clothing", "c1", std::nullopt).value("sku").toString(), QStringLiteral("SKU"));
    }

    // Unlike opening stock, the alert level may be a fraction, so 2.5 is kept. An empty field is
    // stored as null and not as 0, which keeps "no level given" apart from a level of zero. The
    // stored column has no meaning in rows that are refused.
    void lowStockAlertIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QJsonValue>("stored");
        QTest::newRow("plain") << "7"
                               << "" << QJsonValue(7.0);
        QTest::newRow("grouped") << "1,200"
                                 << "" << QJsonValue(1200.0);
        QTest::newRow("fraction") << " 2.5 "
                                  << "" << QJsonValue(2.5);
        QTest::newRow("empty") << ""
                               << "" << QJsonValue(QJsonValue::Null);
        QTest::newRow("letters") << "abc"
                                 << "Low Stock Alert must be a number" << QJsonValue();
        // Exponent notation is refused here too, although 1e3 would be a whole 1000.
        QTest::newRow("exponent") << "1e3"
                                  << "Low Stock Alert must be a number" << QJsonValue();
        QTest::newRow("negative") << "-1"
                                  << "Low Stock Alert cannot be negative" << QJsonValue();
    }
    void lowStockAlertIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QJsonValue, stored);
        AddItemForm form;
        form.name = "Tea";
        form.salePrice = "10";
        form.batchNumber = "B1";
        form.lowStockAlert = typed;
        QCOMPARE(validateAddItemForm(form, "General").value_or(QString()), message);
        if (!message.isEmpty())
            return;
        QCOMPARE(newItemRow(form, "General", "c1", std::nullopt).value("minimum_stock_quantity"), stored);
        // Without stock tracking the field is not on the form.
        form.trackInventory = false;
        // The typed text is still in the form, so the null comes from the tracking switch and not
        // from an empty field.
        QVERIFY(newItemRow(form, "General", "c1", std::nullopt).value("minimum_stock_quantity").isNull());
    }

    void expiryIsLocalMidnightText()
    {
        // The day is dropped: 17 March becomes the first of March. The text has no zone suffix,
        // because a conversion to UTC could move midnight into the previous month.
        QCOMPARE(expiryMonthIso(QDate(2026, 3, 17)), QStringLiteral("2026-03-01T00:00:00.000"));
    }
};

QTEST_MAIN(TestInventoryRules)
#include "test_inventory_rules.moc"
