#pragma once

#include "features/sales/invoice/item_selector_logic.h"
#include "shared/desktop/documents/line_figure_fields.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

class QAbstractItemModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace sorvik::sales {

class ProductOptionsModel;

// The "Add Product" sheet of the invoice editor: search a product (or create
// one), choose its batch, type quantities and price, and add one line.
class ItemSelectorSheet : public QWidget
{
    Q_OBJECT
public:
    ItemSelectorSheet(
        const QList<records::Item> &items, const QString &businessCategory, QWidget *parent = nullptr);

    // Public for tests: what the search offers and the choices a user makes.
    const QList<ProductOption> &options() const;
    // The same options as the list under the search field shows them.
    QAbstractItemModel *optionsModel() const;
    QCoro::Task<void> chooseOption(int index);
    void chooseBatch(int index);
    void addToInvoice();

    QLineEdit *searchField() const { return m_search; }
    QLineEdit *paidField() const { return m_figures.paid; }
    QLineEdit *freeField() const { return m_figures.free; }
    QLineEdit *priceField() const { return m_figures.price; }

Q_SIGNALS:
    void lineAdded(const sorvik::sales::SaleItemRow &line);
    void closeRequested();

private:
    void refreshOptions();
    // Typing over a chosen product drops it: only a product the field shows
    // is added.
    void dropChoiceNotShown(const QString &typed);
    QCoro::Task<void> selectProduct(records::Item item);
    QCoro::Task<void> loadBatches(QString itemId);
    QCoro::Task<void> createProduct(QString typedName);
    void showBatchArea();

    QList<records::Item> m_items; // the search list
    QString m_category;
    ProductOptionsModel *m_options = nullptr;
    ItemSelection m_selection;
    bool m_batchesLoading = false;

    QLineEdit *m_search = nullptr;
    QListView *m_optionList = nullptr;
    QLabel *m_totalStock = nullptr;
    QWidget *m_batchBox = nullptr;
    QComboBox *m_batchCombo = nullptr;
    QLabel *m_noBatches = nullptr;
    QLabel *m_ownStock = nullptr; // a product without batches sells from this
    documents::LineFigureFields m_figures;
    QPushButton *m_add = nullptr;
};

} // namespace sorvik::sales
