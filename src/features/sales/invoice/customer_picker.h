#pragma once

#include "core/records/party.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QAbstractItemModel;
class QLineEdit;
class QListView;
class QModelIndex;

namespace sorvik::sales {

class CustomerFilterModel;
class CustomerOptionsModel;

// Where the floating list stands in a window of `window` size: under the
// field (its bottom-left corner at `below`), `rows` rows high up to 240 px,
// as wide as the window less 50 px but never past its right edge.
QRect customerOptionsGeometry(QSize window, QPoint below, int rows);

// The "BILL TO" field: type to find a customer, pick one from the floating
// list (each with its balance chip), or quick-add a party from the text.
class CustomerPicker : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerPicker(QWidget *parent = nullptr);
    ~CustomerPicker() override;

    void setCustomers(const QList<records::Party> &customers);
    QString text() const;
    void setText(const QString &text);
    QLineEdit *field() const { return m_field; }
    // The customers the typed text finds, as the floating list shows them.
    QAbstractItemModel *options() const;
    // Chooses the customer of a row of options(), as a click on it does.
    void chooseOption(const QModelIndex &index);

Q_SIGNALS:
    void customerChosen(const records::Party &customer);
    void quickAddRequested(const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshOptions();
    void hideOptions();

    QLineEdit *m_field = nullptr;
    QPointer<QListView> m_options; // floats over the window; goes with the picker
    CustomerOptionsModel *m_customers = nullptr;
    CustomerFilterModel *m_shown = nullptr;
};

} // namespace sorvik::sales
