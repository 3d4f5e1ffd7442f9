#pragma once

#include "features/purchases/purchase_entry_logic.h"
#include "shared/desktop/documents/line_figure_fields.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;

namespace sorvik::purchases {

// The bottom sheet that receives one line: "Add Purchase Item" (search a
// product or name a new one, then the incoming batch) or, given a row,
// "Edit Purchase Item" for that row. It writes nothing to the backend.
class PurchaseItemSheet : public QWidget
{
    Q_OBJECT
public:
    // A new line, searching this copy of the catalogue.
    PurchaseItemSheet(QList<records::Item> catalogue, QString businessCategory, QWidget *parent = nullptr);
    // A change of `row`.
    PurchaseItemSheet(const PurchaseItemRow &row, QString businessCategory, QWidget *parent = nullptr);

    // Tests drive the sheet through these.
    void search(const QString &text);
    int optionCount() const;
    void pickOption(int index);
    QLineEdit *field(const QString &objectName) const;
    void setExpiry(std::optional<QDate> month);
    // "ADD TO BILL" / "UPDATE ITEM": the row, or the message shown.
    EntryReading submit();

Q_SIGNALS:
    void rowReady(const sorvik::purchases::PurchaseItemRow &row);
    void closeRequested();

private:
    void build(const QString &title, const QString &action, bool searching);
    QLineEdit *numberField(const QString &name, QWidget *parent);
    void pick(const EntryOption &option);
    void followMrpAndDiscount();
    void refreshExpiry();
    QCoro::Task<void> chooseExpiry();

    QList<records::Item> m_catalogue;
    QString m_category;
    std::optional<PurchaseItemRow> m_editing;
    QList<EntryOption> m_options;
    std::optional<EntryOption> m_picked;
    std::optional<QDate> m_expiry;

    QLineEdit *m_search = nullptr;
    QListView *m_optionsView = nullptr;
    QStandardItemModel *m_optionsModel = nullptr;
    QWidget *m_form = nullptr;
    QLineEdit *m_batch = nullptr;
    QLineEdit *m_size = nullptr;
    QLineEdit *m_color = nullptr;
    documents::LineFigureFields m_figures;
    QLineEdit *m_mrp = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_selling = nullptr;
    QPushButton *m_expiryButton = nullptr;
};

} // namespace sorvik::purchases
