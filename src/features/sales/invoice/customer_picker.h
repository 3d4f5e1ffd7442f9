#pragma once

#include "core/records/party.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QLineEdit;
class QListView;
class QModelIndex;

namespace sorvik::sales {

class CustomerFilterModel;
class CustomerOptionsModel;

// The "BILL TO" field: type to find a customer, pick one from the floating
// list (each with its balance chip), or quick-add a party from the text.
class CustomerPicker : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerPicker(QWidget *parent = nullptr);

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

private:
    void refreshOptions();
    void hideOptions();

    QLineEdit *m_field = nullptr;
    QPointer<QListView> m_options; // floats over the window
    CustomerOptionsModel *m_customers = nullptr;
    CustomerFilterModel *m_shown = nullptr;
};

} // namespace sorvik::sales
