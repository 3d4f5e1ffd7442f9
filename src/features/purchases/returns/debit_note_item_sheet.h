#pragma once

#include "core/records/batch.h"
#include "core/records/item.h"
#include "features/purchases/returns/debit_note_draft.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace sorvik {
class ElidedLabel;
}

namespace sorvik::documents {
class CatalogueResults;
}

namespace sorvik::purchases {

// The debit note's row sheet: "Select Return Item" picks an item of the
// catalogue and one of its batches in stock, then the quantity, price and
// GST rate; "Edit Return Item" changes those of a row. Typed figures are
// read by the one number reader; returning more than the batch holds is
// kept as typed (the editor says what the note would leave).
class DebitNoteItemSheet : public QWidget
{
    Q_OBJECT
public:
    using Done = std::function<void(const DebitNoteLine &)>;

    // Picking a new row from the company's `catalogue`.
    DebitNoteItemSheet(QList<records::Item> catalogue, Done done, QWidget *parent = nullptr);
    // Changing `row`.
    DebitNoteItemSheet(DebitNoteLine row, Done done, QWidget *parent = nullptr);

    // The sheet's steps, public for tests that drive it.
    QCoro::Task<void> chooseItem(records::Item item);
    const QList<records::Batch> &batches() const { return m_batches; }
    void chooseBatch(int index);
    bool confirm(); // false: a figure was refused and shown

private:
    // The title over the pages: the picker (none when changing a row), then
    // the figures.
    void buildPages(const QString &title, QWidget *picker);
    QWidget *buildPicker(QList<records::Item> catalogue);
    void buildFigures(QWidget *page);

    Done m_done;
    std::optional<DebitNoteLine> m_editing;
    std::optional<records::Item> m_item;
    QList<records::Batch> m_batches;

    QStackedWidget *m_pages = nullptr;
    documents::CatalogueResults *m_matches = nullptr;
    ElidedLabel *m_itemName = nullptr;
    QComboBox *m_batch = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QComboBox *m_rate = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace sorvik::purchases
