#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace sorvik::sales {

// "Quick Add Party": a name, an optional opening balance and the party type.
class QuickAddPartyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit QuickAddPartyDialog(const QString &name, QWidget *parent = nullptr);

    QString partyName() const;
    QString balanceText() const;
    QString partyType() const { return m_type; }
    void setPartyType(const QString &type);

private:
    QLineEdit *m_name = nullptr;
    QLineEdit *m_balance = nullptr;
    QPushButton *m_customer = nullptr;
    QPushButton *m_supplier = nullptr;
    QString m_type = QStringLiteral("Customer");
};

// Capitalises the first letter of each word as it is typed.
QString capitaliseWords(const QString &text);

} // namespace sorvik::sales
