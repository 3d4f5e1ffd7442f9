#pragma once

#include "shared/desktop/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace sorvik {

// "Batch for <item>": one more batch of an existing item. Closes with true
// after a save; the item then holds the sum of its batches.
class AddBatchScreen : public QWidget
{
    Q_OBJECT
public:
    AddBatchScreen(QString itemId, QString itemName, QWidget *parent = nullptr);

    QCoro::Task<void> saveBatch();
    QCoro::Task<void> pickExpiryDate();

Q_SIGNALS:
    // Every message shown to the user, as shown.
    void notified(const QString &text);

private:
    void buildForm();
    void updateExpiryRow();
    void setSaving(bool saving);
    void notify(const QString &text, SnackKind kind);

    QString m_itemId;
    QString m_itemName;
    bool m_saving = false;
    std::optional<QDate> m_expiryMonth;
    QLineEdit *m_batchNo = nullptr;
    QLineEdit *m_mrp = nullptr;
    QLineEdit *m_stock = nullptr;
    QLineEdit *m_salePrice = nullptr;
    QPushButton *m_expiryRow = nullptr;
    QPushButton *m_saveButton = nullptr;
};

} // namespace sorvik
