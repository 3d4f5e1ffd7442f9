// The product list's bulk edits, bulk delete, PDF export and item editor.
#include "features/inventory/products_list_screen.h"

#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/items/item_writes.h"
#include "features/inventory/bulk_edit_dialogs.h"
#include "features/inventory/edit_item_screen.h"
#include "features/inventory/items_contract.h"
#include "features/inventory/product_export.h"
#include "features/inventory/product_export_sheet.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"
#include "shared/pdf/pdf_generator.h"

#include <QBoxLayout>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace sorvik {

// Creates the bar and its four buttons once, then lets updateBulkBar decide what is visible.
void ProductsListScreen::buildBulkBar(QBoxLayout *row)
{
    m_bulkBar = new QWidget(this);
    m_bulkBar->setObjectName(QStringLiteral("bulkActionBar"));
    theme::setRole(m_bulkBar, "bulkActionBar");
    auto *layout = new QHBoxLayout(m_bulkBar);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto addButton = [&](const QString &text, const QString &name, const char *role) {
        auto *button = new QPushButton(text, m_bulkBar);
        button->setObjectName(name);
        theme::setRole(button, role);
        layout->addWidget(button, 1);
        return button;
    };
    m_setPriceButton
        = addButton(QStringLiteral("Set Price"), QStringLiteral("bulkSetPriceButton"), "bulkAction");
    m_setCategoryButton
        = addButton(QStringLiteral("Set Category"), QStringLiteral("bulkSetCategoryButton"), "bulkAction");
    m_moreButton = addButton(QStringLiteral("More"), QStringLiteral("bulkMoreButton"), "bulkAction");
    m_bulkDeleteButton
        = addButton(QStringLiteral("Delete"), QStringLiteral("bulkDeleteButton"), "bulkDelete");
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // bulkSet reports its outcome itself through notify.
    connect(m_setPriceButton, &QPushButton::clicked, this,
        [this] { bulkSet(inventory::BulkSetterKind::SalePrice); });
    connect(m_setCategoryButton, &QPushButton::clicked, this,
        [this] { bulkSet(inventory::BulkSetterKind::Category); });
    connect(m_moreButton, &QPushButton::clicked, this, [this] { showBulkActionsSheet(); });
    connect(m_bulkDeleteButton, &QPushButton::clicked, this, [this] { bulkDelete(); });
    // Index 0 puts the bar ahead of whatever the row already holds.
    row->insertWidget(0, m_bulkBar, 1);
    updateBulkBar();
}

// Has to be called again after a change of selection or permissions, since visibility is worked
// out only here.
void ProductsListScreen::updateBulkBar()
{
    // The bar may not have been built yet; then there is nothing to update.
    if (!m_bulkBar)
        return;
    const bool mayEdit = StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("edit"));
    const bool mayDelete = StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("delete"));
    // Both conditions are needed: selection mode can be on with nothing ticked, and then there is
    // nothing to act on.
    m_bulkBar->setVisible(m_rows.rules().selectionMode() && !m_rows.rules().selection().isEmpty());
    m_setPriceButton->setVisible(mayEdit);
    m_setCategoryButton->setVisible(mayEdit);
    m_moreButton->setVisible(mayEdit);
    m_bulkDeleteButton->setVisible(mayDelete);
}

void ProductsListScreen::setLoading(bool loading)
{
    m_loading = loading;
    updateListState();
}

// Returns records in loaded order, not in the order they were ticked. A selected id with no loaded
// row is skipped, so the result can be shorter than the selection.
backend::Records ProductsListScreen::selectedItems() const
{
    const QStringList &selection = m_rows.rules().selection();
    backend::Records selected;
    for (const backend::Record &row : m_rows.rules().loaded()) {
        if (selection.contains(inventory::textOf(row.value(QStringLiteral("id")))))
            selected.append(row);
    }
    return selected;
}

QCoro::Task<void> ProductsListScreen::showBulkActionsSheet()
{
    // The screen can be destroyed while the sheet is open. The QPointer then turns null, and
    // stillShown is asked before a member is touched again.
    QPointer<QWidget> self(this);
    // The inventory:: prefix is needed: the bare name would find this member function and call it
    // again.
    const std::optional<inventory::BulkSetterKind> kind = co_await inventory::showBulkActionsSheet();
    if (kind && stillShown(self))
        co_await bulkSet(*kind);
}

// Asks for a value, checks it, shows a preview, writes and reloads, in that order. Leaving at
// either dialog ends it before anything is written, with the selection kept.
QCoro::Task<void> ProductsListScreen::bulkSet(inventory::BulkSetterKind kind)
{
    QPointer<QWidget> self(this);
    const inventory::BulkSetter &setter = inventory::bulkSetter(kind);
    // Copied before the first wait, so the ids written are the ones counted in the question, even
    // if the selection changes meanwhile.
    const QStringList ids = m_rows.rules().selection();
    const int count = int(ids.size());
    auto asking = inventory::askBulkValue(kind, count);
    const std::optional<QString> typed = co_await asking;
    if (!typed || !stillShown(self))
        co_return;
    const inventory::BulkInput input = inventory::readBulkInput(setter, *typed);
    // A value that cannot be used ends the whole action with a warning; the user starts again from
    // the bar.
    if (!input.ok()) {
        notify(input.error, SnackKind::Warning);
        co_return;
    }
    const QString newValue = inventory::newValueShown(setter, input);
    const QStringList lines = inventory::previewLines(setter, selectedItems(), count, newValue);
    auto previewing = inventory::confirmBulkPreview(
        setter.previewTitle, inventory::previewText(setter, count, newValue), lines);
    const bool apply = co_await previewing;
    if (!apply || !stillShown(self))
        co_return;

    // Set only after both dialogs, so cancelling cannot leave the list in its loading state. From
    // here on, a path that stays on the screen must see that loading ends.
    setLoading(true);
    auto updating = items::updateItemsColumn(AppGlobals::session(), ids, setter.column, input.value);
    const std::optional<backend::BackendError> failure = co_await updating;
    // The write has already finished here; if the screen is gone, only the message and the reload
    // are skipped.
    if (!stillShown(self))
        co_return;
    // On failure the selection stays as it was, so the same items can be tried again.
    if (failure) {
        logError(setter.failurePrefix, failure->toString());
        notify(setter.failurePrefix + failure->message(), SnackKind::Error);
        setLoading(false);
        co_return;
    }
    // Selection mode ends before rebuild so that the rebuilt screen no longer shows it. The
    // message comes before the reload and does not wait for it.
    m_rows.setSelectionMode(false);
    rebuild();
    notify(inventory::successMessage(setter, input), SnackKind::Success);
    co_await fetchProducts();
}

// Follows the same course as bulkSet, with a single question and no preview.
QCoro::Task<void> ProductsListScreen::bulkDelete()
{
    QPointer<QWidget> self(this);
    // A copy taken before the question, so the number the user confirms is the number of ids
    // passed to removeItems.
    const QStringList ids = m_rows.rules().selection();
    auto asking = askConfirmation(inventory::kBulkDeleteTitle, inventory::bulkDeleteQuestion(int(ids.size())),
        QStringLiteral("Delete All"), theme::danger);
    const bool confirmed = co_await asking;
    if (!confirmed || !stillShown(self))
        co_return;

    setLoading(true);
    // Products used in bills stay and are named; the rest go in one transaction.
    std::optional<items::ItemsRemoval> removal;
    // A failure arrives here as an exception, unlike the returned error in bulkSet. It is logged
    // and leaves removal empty, which is what the test after the wait looks for.
    try {
        auto deleting = items::removeItems(AppGlobals::session(), ids);
        removal = co_await deleting;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Bulk delete failed: "), describeError(error));
    }
    if (!stillShown(self))
        co_return;
    // Empty only when the removal threw. Products kept because of bills are not a failure; they
    // come back in keptNames.
    if (!removal) {
        notify(QStringLiteral("The selected products could not be deleted. Nothing was deleted."),
            SnackKind::Error);
        setLoading(false);
        co_return;
    }
    m_rows.setSelectionMode(false);
    rebuild();
    // No kept names means the whole selection went. Otherwise the message names those that stayed,
    // so the user can see why they are still listed.
    if (removal->keptNames.isEmpty())
        notify(QStringLiteral("Selected products deleted."), SnackKind::Error);
    else
        notify(items::keptInBillsText(removal->keptNames), SnackKind::Warning);
    co_await fetchProducts();
}

// Takes the record by value and moves it into the editor, which then does not depend on the list's
// rows while it is open.
QCoro::Task<void> ProductsListScreen::openEditItem(backend::Record item)
{
    QPointer<QWidget> self(this);
    auto pushing = Navigator::instance().push(new EditItemScreen(std::move(item)));
    const QVariant result = co_await pushing;
    // Only a true bool from the editor triggers a reload; closing it any other way leaves the list
    // as it is.
    if (stillShown(self) && result.typeId() == QMetaType::Bool && result.toBool())
        co_await fetchProducts();
}

QCoro::Task<void> ProductsListScreen::showExportOptions()
{
    QPointer<QWidget> self(this);
    const std::optional<inventory::ExportChoice> choice = co_await inventory::showExportSheet();
    if (!choice || !stillShown(self))
        co_return;
    // There is no default case, so compilers that warn about unhandled enumerators can point here
    // when ExportChoice grows.
    switch (*choice) {
    case inventory::ExportChoice::All:
        co_await exportAll();
        break;
    case inventory::ExportChoice::LowStock:
        co_await exportLowStock();
        break;
    case inventory::ExportChoice::Category:
        co_await showCategoryPickerForExport();
        break;
    case inventory::ExportChoice::DateRange:
        co_await showDateRangePickerForExport();
        break;
    }
}

// The common end of the export paths. Items and title are held by value, so they outlast the wait
// even when the caller passed temporaries.
QCoro::Task<void> ProductsListScreen::exportItems(backend::Records items, QString title)
{
    // Read once and used for both rows and headers; two reads could disagree if the global
    // changed, and the columns would no longer match.
    const QString category = AppGlobals::currentBusinessCategory;
    auto building = pdf::PdfGenerator::generateAndSharePdf(this, inventory::exportRows(items, category),
        inventory::exportHeaders(category), title, inventory::exportSummary(items));
    co_await building;
}

QCoro::Task<void> ProductsListScreen::exportAll()
{
    // Takes loaded(), not the shown rows, as the other exports do.
    co_await exportItems(m_rows.rules().loaded(), inventory::kAllInventoryTitle);
}

QCoro::Task<void> ProductsListScreen::exportLowStock()
{
    const backend::Records low = inventory::lowStockItems(m_rows.rules().loaded());
    // Stops before a PDF with headers and no rows is made.
    if (low.isEmpty()) {
        notify(inventory::kNoLowStock, SnackKind::Info);
        co_return;
    }
    co_await exportItems(low, inventory::kLowStockTitle);
}

QCoro::Task<void> ProductsListScreen::showCategoryPickerForExport()
{
    QPointer<QWidget> self(this);
    const QStringList categories = inventory::exportCategories(m_rows.rules().loaded());
    if (categories.isEmpty()) {
        notify(inventory::kNoCategories, SnackKind::Info);
        co_return;
    }
    // Chosen from the names gathered above, so "Uncategorized" can be picked too and leads to the
    // items without a category.
    const std::optional<QString> chosen = co_await inventory::pickExportCategory(categories);
    if (chosen && stillShown(self))
        co_await exportCategory(*chosen);
}

// Needs no empty check of its own: the picker offers only names that at least one loaded item had
// when it opened.
QCoro::Task<void> ProductsListScreen::exportCategory(QString category)
{
    co_await exportItems(
        inventory::itemsOfCategory(m_rows.rules().loaded(), category), inventory::categoryTitle(category));
}

QCoro::Task<void> ProductsListScreen::showDateRangePickerForExport()
{
    QPointer<QWidget> self(this);
    const std::optional<std::pair<QDate, QDate>> range = co_await inventory::pickExportDateRange();
    // From here first is not after last, because the dialog keeps its second field at or after the
    // first.
    if (range && stillShown(self))
        co_await exportDateRange(range->first, range->second);
}

QCoro::Task<void> ProductsListScreen::exportDateRange(QDate first, QDate last)
{
    const backend::Records kept = inventory::itemsCreatedBetween(m_rows.rules().loaded(), first, last);
    // An ordinary outcome, since the picker accepts any days from 2020 on, whether or not items
    // were created then.
    if (kept.isEmpty()) {
        notify(inventory::kNoItemsInRange, SnackKind::Info);
        co_return;
    }
    co_await exportItems(kept, inventory::dateRangeTitle(first, last));
}

} // namespace sorvik
