/*
 * Edits or deletes one stored batch of an item in a bottom sheet. editBatchSheet() opens the sheet
 * on its own copy of the record and waits for the number it closes with, which becomes the
 * Outcome. The inputs start from the stored values; saveBatch() passes them through
 * readBatchSheet() before writing, and deleteBatch() asks for confirmation first. Both are blocked
 * while m_saving is set, and both close the sheet only after success, so a failed write leaves it
 * open with a message if it is still shown.
 */
#include "features/inventory/batch_edit_sheet.h"

#include "backend/backend_error.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/text_lengths.h"
#include "core/business_category.h"
#include "core/debug_log.h"
#include "core/items/batch_writes.h"
#include "features/inventory/inventory_screen_parts.h"
#include "features/inventory/item_edit_forms.h"
#include "features/inventory/items_contract.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/expiry_month_picker.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::inventory {

using Batches = backend::columns::Batches;

namespace {

// Used both to create the button and in setSaving(), so the two places share the same wording.
const QString kSaveSheetText = QStringLiteral("SAVE BATCH");
// Milliseconds, so 5 seconds, for the longer message about a batch that bills or invoices still
// use.
constexpr int kStillReferencedMs = 5000;

// Reduces the stored expiry to the first day of its month, since the sheet works in months: the
// 17th of March becomes the 1st of March. Blank or unreadable text gives no month, and the row
// then offers to set one.
std::optional<QDate> sheetExpiryMonth(const backend::Record &batch)
{
    const QString text = textOf(batch.value(Batches::expiryDate)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (at.isValid())
        return QDate(at.date().year(), at.date().month(), 1);
    // Second try for text whose time part cannot be read: the first ten characters are the length
    // of an ISO date, so the day alone may still parse.
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    if (day.isValid())
        return QDate(day.year(), day.month(), 1);
    return std::nullopt;
}

// Gives the stored value as text. The fields are filled with it and saveBatch() sends it as
// storedStock, so an untouched stock field holds exactly the same text as the stored one.
QString sheetStoredText(const backend::Record &batch, const QString &column)
{
    return textOf(batch.value(column));
}

} // namespace

// The expiry month is read from m_batch and not from the batch parameter, which has been moved
// from by then. This needs m_batch to be declared before m_expiryMonth in the class, as members
// are initialised in that order.
BatchEditSheet::BatchEditSheet(
    QString itemId, backend::Record batch, QString businessCategory, QWidget *parent)
    : QWidget(parent)
    , m_itemId(std::move(itemId))
    , m_batch(std::move(batch))
    , m_category(std::move(businessCategory))
    , m_expiryMonth(sheetExpiryMonth(m_batch))
{
    setObjectName(QStringLiteral("batchEditSheet"));
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Edit Batch Data"), this);
    theme::setRole(title, "sectionTitle");
    layout->addWidget(title);

    const auto field = [this](const char *name, const QString &column, bool isNumber) {
        QLineEdit *edit = inputField(QLatin1String(name), this, isNumber);
        edit->setText(sheetStoredText(m_batch, column));
        return edit;
    };
    // The sheet has either size and color or a batch number, never both. saveBatch() tests the
    // pointers to see which inputs exist.
    if (categoryTraits(m_category).sizeVariations) {
        m_size = field("batchSizeField", Batches::size, false);
        m_color = field("batchColorField", Batches::color, false);
        auto *pair = new QHBoxLayout;
        pair->addWidget(captioned(QStringLiteral("Size (e.g. M, L)"), m_size, this), 1);
        pair->addWidget(captioned(QStringLiteral("Color (e.g. Red)"), m_color, this), 1);
        layout->addLayout(pair);
    } else {
        m_batchNo = field("batchNumberField", Batches::batchNo, false);
        m_batchNo->setMaxLength(int(backend::schema::kNumberLength));
        layout->addWidget(captioned(QStringLiteral("Batch Number"), m_batchNo, this));
    }
    m_stock = field("batchStockField", Batches::batchStock, true);
    m_purchasePrice = field("batchPurchasePriceField", Batches::purchasePrice, true);
    m_mrp = field("batchMrpField", Batches::mrp, true);
    auto *pair = new QHBoxLayout;
    pair->addWidget(captioned(QStringLiteral("Current Stock"), m_stock, this), 1);
    pair->addWidget(captioned(QStringLiteral("Purchase Price"), m_purchasePrice, this), 1);
    layout->addLayout(pair);
    layout->addWidget(captioned(QStringLiteral("MRP"), m_mrp, this));

    m_expiryRow = new QPushButton(this);
    m_expiryRow->setObjectName(QStringLiteral("expiryRow"));
    connect(m_expiryRow, &QPushButton::clicked, this, [this] { pickExpiryDate(); });
    layout->addWidget(m_expiryRow);
    // Must follow the creation of m_expiryRow, because updateExpiryRow() uses the button without a
    // null test.
    updateExpiryRow();

    m_saveButton = saveButton(kSaveSheetText, QStringLiteral("saveBatchButton"), this);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveBatch(); });
    layout->addWidget(m_saveButton);
    // Without the delete permission the button is not created, and the sheet then has no control
    // that leads to deleteBatch().
    if (StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("delete"))) {
        auto *remove = new QPushButton(QStringLiteral("DELETE BATCH"), this);
        remove->setIcon(QIcon(QStringLiteral(":/images/sales_icon_delete.svg")));
        remove->setObjectName(QStringLiteral("deleteBatchButton"));
        theme::setRole(remove, "outlinedDanger");
        connect(remove, &QPushButton::clicked, this, [this] { deleteBatch(); });
        layout->addWidget(remove);
    }
}

void BatchEditSheet::updateExpiryRow()
{
    if (m_expiryMonth) {
        m_expiryRow->setText(
            QStringLiteral("\u25A6  Expires: ") + AppGlobals::batchExpiryMmYy(QVariant(*m_expiryMonth)));
        theme::setRole(m_expiryRow, "expiryRowSet");
    } else {
        m_expiryRow->setText(QStringLiteral("\u25A6  Set Expiry (MM/YY) \u2014 Optional"));
        theme::setRole(m_expiryRow, "expiryRowEmpty");
    }
}

QCoro::Task<void> BatchEditSheet::pickExpiryDate()
{
    QPointer<QWidget> self(this);
    const ExpiryPick pick = co_await pickExpiryMonth(this, m_expiryMonth, true);
    // Three outcomes are told apart: a cancelled picker changes nothing, a cleared one removes the
    // month, and a picked one replaces it. The change stays in the sheet until saveBatch() writes
    // it.
    if (!stillShown(self) || pick.outcome == ExpiryPickOutcome::Cancelled)
        co_return;
    if (pick.outcome == ExpiryPickOutcome::Cleared)
        m_expiryMonth.reset();
    else
        m_expiryMonth = pick.month;
    updateExpiryRow();
}

QCoro::Task<void> BatchEditSheet::saveBatch()
{
    if (m_saving)
        co_return;
    BatchSheetInput input;
    // With no batch number field on the sheet, the stored number is passed on in its place, so it
    // is not mistaken for one the user has emptied.
    input.batchNo = m_batchNo ? m_batchNo->text() : sheetStoredText(m_batch, Batches::batchNo);
    input.stock = m_stock->text();
    input.storedStock = sheetStoredText(m_batch, Batches::batchStock);
    input.purchasePrice = m_purchasePrice->text();
    input.mrp = m_mrp->text();
    input.size = m_size ? m_size->text() : QString();
    input.color = m_color ? m_color->text() : QString();
    input.expiryMonth = m_expiryMonth;
    const FormRow read = readBatchSheet(input, m_category);
    // Refused input ends here with a warning, before the busy state is set, so there is nothing to
    // undo and the user can correct the field at once.
    if (!read.ok()) {
        notify(read.error, SnackKind::Warning);
        co_return;
    }
    setSaving(true);
    // The task is kept in a local and awaited by name, which keeps temporaries out of the co_await
    // expression; g++ 12 may destroy those twice. The callbacks capture this, so they must run
    // only while the sheet exists, and the sheet is passed in for that check.
    auto saving = savedIfShown(
        this,
        items::saveItemBatch(AppGlobals::session(), m_itemId, textOf(m_batch.value(Batches::id)), *read.row),
        [this] { setSaving(false); },
        StepFailure { .logContext = QStringLiteral("Error updating batch: "),
            .snackPrefix = QStringLiteral("Error updating batch: "),
            .describe = messageOf,
            .show = [this](const QString &text) { notify(text, SnackKind::Error); } });
    // Saved travels as a plain int through the navigator, and editBatchSheet() turns it back into
    // an Outcome.
    if (co_await saving)
        Navigator::instance().pop(this, int(Saved));
}

QCoro::Task<void> BatchEditSheet::deleteBatch()
{
    if (m_saving)
        co_return;
    QPointer<QWidget> self(this);
    const QString number = sheetStoredText(m_batch, Batches::batchNo);
    // Names the batch when it has a number, as in "Delete batch 'A01'?", and avoids empty quotes
    // when it has none.
    const QString question = number.isEmpty()
        ? QStringLiteral("Delete this batch? This will remove it permanently.")
        : QStringLiteral("Delete batch '") + number + QStringLiteral("'? This will remove it permanently.");
    auto asking
        = askConfirmation(QStringLiteral("Delete Batch?"), question, QStringLiteral("Delete"), theme::danger);
    const bool confirmed = co_await asking;
    // The sheet may have closed while the question was open, so a yes alone is not enough to go
    // on. Nothing has been marked as saving yet, so a refusal needs no clean-up.
    if (!confirmed || !stillShown(self))
        co_return;
    setSaving(true);
    auto deleting
        = items::deleteItemBatch(AppGlobals::session(), m_itemId, textOf(m_batch.value(Batches::id)));
    try {
        co_await deleting;
    } catch (const backend::BackendError &error) {
        // Logged before the shown check, so the failure is recorded even if the sheet has closed.
        logError(QStringLiteral("Error deleting batch: "), error.toString());
        if (!stillShown(self))
            co_return;
        setSaving(false);
        // A batch that other records refer to cannot be deleted. The user is told what to remove
        // first, and the message stays longer because there is more to read.
        if (isStillReferenced(error))
            notify(QStringLiteral("Cannot delete batch: It is linked to existing purchase bills or invoices. "
                                  "Please delete them first."),
                SnackKind::Error, kStillReferencedMs);
        else
            notify(QStringLiteral("Error deleting batch: ") + error.message(), SnackKind::Error);
        co_return;
    } catch (const std::exception &error) {
        // Failures that are not a BackendError end the same way, without the test for references.
        // This handler must stay second, or it would catch the backend's errors too.
        logError(QStringLiteral("Error deleting batch: "), describeError(error));
        if (!stillShown(self))
            co_return;
        setSaving(false);
        notify(QStringLiteral("Error deleting batch: ") + describeError(error), SnackKind::Error);
        co_return;
    }
    // m_saving is still set here, so no further save or delete can start while the sheet closes.
    if (stillShown(self))
        Navigator::instance().pop(this, int(Deleted));
}

// Only the save button shows the busy state. The delete button is held back by the m_saving test
// at the top of deleteBatch().
void BatchEditSheet::setSaving(bool saving)
{
    m_saving = saving;
    showBusy(m_saveButton, kSaveSheetText, saving);
}

void BatchEditSheet::notify(const QString &text, SnackKind kind, int ms)
{
    showSnackBar(this, text, kind, ms);
    Q_EMIT notified(text);
}

// The arguments are taken by value because the coroutine may outlive the caller's variables while
// the sheet is open.
QCoro::Task<std::optional<BatchEditSheet::Outcome>> editBatchSheet(
    QString itemId, backend::Record batch, QString businessCategory)
{
    auto *sheet = new BatchEditSheet(std::move(itemId), std::move(batch), std::move(businessCategory));
    const QVariant result = co_await Navigator::instance().showBottomSheet(sheet);
    // The sheet closes itself with an int only after a save or a delete. Any other result means
    // that neither was completed here, and the caller gets no outcome.
    if (result.typeId() != QMetaType::Int)
        co_return std::nullopt;
    co_return BatchEditSheet::Outcome(result.toInt());
}

} // namespace sorvik::inventory
