#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QListWidget;

namespace sorvik::sales {

// The "BILL TO" field: type to find a customer, pick one from the floating
// list (each with its balance chip), or quick-add a party from the text.
class CustomerPicker : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerPicker(QWidget *parent = nullptr);

    void setCustomers(const QList<QJsonObject> &customers);
    QString text() const;
    void setText(const QString &text);
    QLineEdit *field() const { return m_field; }

Q_SIGNALS:
    void customerChosen(const QJsonObject &customer);
    void quickAddRequested(const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshOptions();
    void hideOptions();
    QWidget *optionRow(const QJsonObject &customer);

    QLineEdit *m_field = nullptr;
    QPointer<QListWidget> m_options; // floats over the window
    QList<QJsonObject> m_customers;
    QList<QJsonObject> m_shown;
};

} // namespace sorvik::sales
