/*
 * Shows a form for one more batch of an existing item and saves it, or an access denied page when
 * the staff member may not create inventory. The form's texts and the picked month stay in the
 * widgets and m_expiryMonth until saveBatch reads them together. Picking a month and saving are
 * coroutines, so the screen may be gone when they resume, and each checks for that before it goes
 * on. Messages pass through notify, which shows them and also emits them.
 */
#include "features/inventory/add_batch_screen.h"

#include "backend/backend_error.h"
#include "backend/schema/text_lengths.h"
#include "core/debug_log.h"
#include "core/items/batch_writes.h"
#include "features/inventory/inventory_screen_parts.h"
#include "features/inventory/item_edit_forms.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/editor_header.h"
#include "shared/desktop/expiry_month_picker.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sorvik {

namespace {
// Used both to build the button and to switch its busy state, so the two captions cannot differ.
const QString kSaveNewBatchText = QStringLiteral("SAVE BATCH");
}

AddBatchScreen::AddBatchScreen(QString itemId, QString itemName, QWidget *parent)
    : QWidget(parent)
    , m_itemId(std::move(itemId))
    , m_itemName(std::move(itemName))
{
    setObjectName(QStringLiteral("AddBatchScreen"));
    // Without the right no form is built and the input pointers stay null, which saveBatch relies
    // on to do nothing.
    if (StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("create"))) {
        buildForm();
    } else {
        auto *root = new QVBoxLayout(this);
        root->setContentsMargins(0, 0, 0, 0);
        root->addWidget(new AccessDeniedPage(ui::makeEditorHeader(this, QStringLiteral("Access Denied")),
            QString(), AccessDeniedPage::Heading::Shown));
    }
    installFocusRelease(this);
}

void AddBatchScreen::buildForm()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(ui::makeEditorHeader(this, QStringLiteral("Batch for ") + m_itemName));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *form = new QVBoxLayout(body);
    form->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    m_batchNo = inventory::inputField(QStringLiteral("batchNumberField"), body);
    // Caps typing at the schema's length, so a longer batch number cannot be entered.
    m_batchNo->setMaxLength(int(backend::schema::kNumberLength));
    m_batchNo->setPlaceholderText(QStringLiteral("Batch Number"));
    m_mrp = inventory::inputField(QStringLiteral("batchMrpField"), body, true);
    m_mrp->setPlaceholderText(QStringLiteral("Batch MRP"));
    m_stock = inventory::inputField(QStringLiteral("batchStockField"), body, true);
    m_stock->setPlaceholderText(QStringLiteral("Batch Stock"));
    m_salePrice = inventory::inputField(QStringLiteral("batchSalePriceField"), body, true);
    m_salePrice->setPlaceholderText(QStringLiteral("Sale Price for this Batch"));
    form->addWidget(inventory::captioned(QStringLiteral("Batch Number"), m_batchNo, body));
    auto *pair = new QHBoxLayout;
    pair->addWidget(inventory::captioned(QStringLiteral("Batch MRP"), m_mrp, body), 1);
    pair->addWidget(inventory::captioned(QStringLiteral("Batch Stock"), m_stock, body), 1);
    form->addLayout(pair);
    form->addWidget(inventory::captioned(QStringLiteral("Sale Price for this Batch"), m_salePrice, body));

    m_expiryRow = new QPushButton(body);
    m_expiryRow->setObjectName(QStringLiteral("expiryRow"));
    connect(m_expiryRow, &QPushButton::clicked, this, [this] { pickExpiryDate(); });
    form->addWidget(m_expiryRow);
    // Gives the row its first text and role; it must follow the creation of m_expiryRow, which it
    // uses unchecked.
    updateExpiryRow();

    m_saveButton = inventory::saveButton(kSaveNewBatchText, QStringLiteral("saveBatchButton"), body);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveBatch(); });
    form->addWidget(m_saveButton);
    // Takes up the spare height, so the fields stay together at the top of a tall window.
    form->addStretch();
}

void AddBatchScreen::updateExpiryRow()
{
    // Text and role change together, so every change of m_expiryMonth has to be followed by a call
    // to this method.
    if (m_expiryMonth) {
        m_expiryRow->setText(
            QStringLiteral("\u25A6  ") + AppGlobals::batchExpiryMmYy(QVariant(*m_expiryMonth)));
        theme::setRole(m_expiryRow, "expiryRowSet");
    } else {
        m_expiryRow->setText(QStringLiteral("\u25A6  Set Expiry Date"));
        theme::setRole(m_expiryRow, "expiryRowEmpty");
    }
}

QCoro::Task<void> AddBatchScreen::pickExpiryDate()
{
    // The picker stays open for as long as the user likes, and the screen can close meanwhile. The
    // pointer turns null if the widget is destroyed, so it is checked before any member is
    // touched.
    QPointer<QWidget> self(this);
    const ExpiryPick pick = co_await pickExpiryMonth(this, m_expiryMonth, false);
    // Any outcome other than Picked leaves the month chosen earlier in place.
    if (!stillShown(self) || pick.outcome != ExpiryPickOutcome::Picked)
        co_return;
    m_expiryMonth = pick.month;
    updateExpiryRow();
}

QCoro::Task<void> AddBatchScreen::saveBatch()
{
    // A second click during a save ends here, so one form does not add two batches. A screen
    // without a form or a session without a company has nothing to save either.
    if (m_saving || !m_batchNo || !AppGlobals::currentCompanyId)
        co_return;
    const inventory::FormRow read = inventory::readNewBatch(
        { m_batchNo->text(), m_mrp->text(), m_stock->text(), m_salePrice->text(), m_expiryMonth },
        *AppGlobals::currentCompanyId, m_itemId);
    // The row may be read only after this check. A refusal comes before the busy state is set, so
    // the form stays open for correction.
    if (!read.ok()) {
        notify(read.error, SnackKind::Warning);
        co_return;
    }
    // Set before the first wait, so that a click arriving during the save already finds m_saving
    // true.
    setSaving(true);
    // The call gets the steps that end the busy state and show a failure as callbacks, because
    // they use this screen and must not run once it is gone.
    auto adding = savedIfShown(
        this, items::addItemBatch(AppGlobals::session(), m_itemId, *read.row), [this] { setSaving(false); },
        StepFailure { .logContext = QStringLiteral("Batch Error: "),
            .describe = messageOf,
            .show = [this](const QString &text) { notify(text, SnackKind::Error); } });
    // On false the screen is not popped and no member is used again.
    if (!co_await adding)
        co_return;
    Navigator::instance().pop(this, true);
}

void AddBatchScreen::setSaving(bool saving)
{
    m_saving = saving;
    inventory::showBusy(m_saveButton, kSaveNewBatchText, saving);
}

void AddBatchScreen::notify(const QString &text, SnackKind kind)
{
    showSnackBar(this, text, kind);
    Q_EMIT notified(text);
}

} // namespace sorvik
