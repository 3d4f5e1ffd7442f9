#pragma once

#include "backend/query.h"
#include "shared/desktop/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace sorvik::inventory {

// "Edit Batch Data": one batch of the item editor. It saves or deletes the
// batch itself (the item then holds the sum of its batches) and closes with
// what it did; a failure keeps it open with its inputs.
class BatchEditSheet : public QWidget
{
    Q_OBJECT
public:
    enum Outcome { Saved = 1, Deleted = 2 };

    BatchEditSheet(
        QString itemId, backend::Record batch, QString businessCategory, QWidget *parent = nullptr);

    QCoro::Task<void> saveBatch();
    QCoro::Task<void> deleteBatch();
    QCoro::Task<void> pickExpiryDate();

Q_SIGNALS:
    void notified(const QString &text);

private:
    void updateExpiryRow();
    void setSaving(bool saving);
    void notify(const QString &text, SnackKind kind, int ms = kSnackBarDefaultMs);

    QString m_itemId;
    backend::Record m_batch;
    QString m_category;
    bool m_saving = false;
    std::optional<QDate> m_expiryMonth;
    QLineEdit *m_batchNo = nullptr;
    QLineEdit *m_size = nullptr;
    QLineEdit *m_color = nullptr;
    QLineEdit *m_stock = nullptr;
    QLineEdit *m_purchasePrice = nullptr;
    QLineEdit *m_mrp = nullptr;
    QPushButton *m_expiryRow = nullptr;
    QPushButton *m_saveButton = nullptr;
};

// Opens the sheet for `batch`; what it did, or nothing when dismissed.
QCoro::Task<std::optional<BatchEditSheet::Outcome>> editBatchSheet(
    QString itemId, backend::Record batch, QString businessCategory);

} // namespace sorvik::inventory
