#pragma once

#include <QDialog>

class QLabel;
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
    // While the party is being written "Add Party" waits; a failure shows
    // under the fields and the dialog stays with what was typed.
    void setBusy(bool busy);
    void showProblem(const QString &text);

Q_SIGNALS:
    // "Add Party": the caller writes the party and closes the dialog only
    // once that succeeded.
    void addRequested();

private:
    QLineEdit *m_name = nullptr;
    QLineEdit *m_balance = nullptr;
    QPushButton *m_customer = nullptr;
    QPushButton *m_supplier = nullptr;
    QPushButton *m_add = nullptr;
    QLabel *m_problem = nullptr;
    QString m_type = QStringLiteral("Customer");
};

// Capitalises the first letter of each word as it is typed.
QString capitaliseWords(const QString &text);

} // namespace sorvik::sales
