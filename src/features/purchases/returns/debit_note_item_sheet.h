#pragma once

#include "backend/query.h"
#include "features/purchases/returns/debit_note_draft.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

namespace sorvik::purchases {

// The debit note's row sheet: "Select Return Item" picks an item of the
// catalogue and one of its batches in stock, then the quantity, price and
// GST rate; "Edit Return Item" changes those of a row. Typed figures are
// read by the one number reader; returning more than the batch holds is
// warned about and kept as typed.
class DebitNoteItemSheet : public QWidget
{
    Q_OBJECT
public:
    using Done = std::function<void(const DebitNoteLine &)>;

    // Picking a new row from `catalogue` (the company's `items` rows).
    DebitNoteItemSheet(QList<QJsonObject> catalogue, Done done, QWidget *parent = nullptr);
    // Changing `row`.
    DebitNoteItemSheet(DebitNoteLine row, Done done, QWidget *parent = nullptr);

    // The sheet's steps, public for tests that drive it.
    QCoro::Task<void> chooseItem(QJsonObject item);
    void chooseBatch(int index);
    bool confirm(); // false: a figure was refused and shown

private:
    void buildFigures(QWidget *page);
    void filterCatalogue(const QString &text);

    Done m_done;
    QList<QJsonObject> m_catalogue;
    std::optional<DebitNoteLine> m_editing;
    QJsonObject m_item;
    backend::Records m_batches;

    QStackedWidget *m_pages = nullptr;
    QStandardItemModel *m_matches = nullptr;
    QListView *m_matchList = nullptr;
    QLabel *m_itemName = nullptr;
    QComboBox *m_batch = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QComboBox *m_rate = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace sorvik::purchases
