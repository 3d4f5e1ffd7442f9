/*
 * Lets the user pick a spreadsheet, check its rows as cards and import the valid ones. A picked
 * file is read and parsed into m_rows; edits and removals go through that model, whose
 * rowsEdited() signal runs refresh(). That one method derives texts and visibility from the rows,
 * the file name and the m_parsing and m_importing flags, so code that changes a flag calls it
 * afterwards. The picking and importing coroutines check stillShown() after their waits before
 * going on. A finished import pops the screen with true, which openBulkImport() returns.
 */
#include "features/inventory/bulk_import_screen.h"

#include "features/inventory/bulk_import_card_delegate.h"
#include "features/inventory/bulk_import_edit_sheet.h"
#include "features/inventory/bulk_import_texts.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"
#include "shared/platform/file_open_dialog.h"
#include "shared/xlsx/xlsx_reader.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

namespace {

// The order is shared with the flags array in options(), which matches boxes to fields by
// position. A label added, removed or moved here needs the same change there.
const QStringList kOptionLabels { QStringLiteral("Category"), QStringLiteral("HSN"), QStringLiteral("GST"),
    QStringLiteral("Sale Price"), QStringLiteral("MRP"), QStringLiteral("Stock Quantity"),
    QStringLiteral("Purchase Price"), QStringLiteral("Batch No"), QStringLiteral("Expiry") };

const QString kFullHelp = QStringLiteral("Your .xlsx file must have these columns in order:\n"
                                         "A: Name*  |  B: Category  |  C: HSN Code\n"
                                         "D: GST%  |  E: Sale Price  |  F: MRP  |  G: Opening Stock\n"
                                         "Optional: Batch No  |  Expiry (MM/YY or date)  |  Purchase Price\n"
                                         "\n"
                                         "Row 1 is treated as header and will be skipped.");
const QString kCompactHelp
    = QStringLiteral("Header row + product rows. Optional batch/expiry/purchase columns supported.");

// The picked file's bytes, or the reason it cannot be read; the size is
// checked before anything is read.
std::optional<QByteArray> readPickedFile(const QString &path, QString &error)
{
    const QFileInfo info(path);
    const qint64 cap = xlsx::Limits {}.maxFileBytes;
    // False for a missing path and for a directory alike.
    if (!info.isFile()) {
        error = QStringLiteral("The file cannot be read.");
        return std::nullopt;
    }
    if (info.size() > cap) {
        // Whole megabytes by integer division, so a cap of 2.5 MB would read as 2.
        error = QStringLiteral("The file is larger than %1 MB.").arg(cap / (1024 * 1024));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    // Asks for one byte more than allowed, since the file may have grown after its size was
    // checked. With a cap of 5, getting 6 bytes back proves the file is too large without reading
    // the rest.
    const QByteArray bytes = file.read(cap + 1);
    if (bytes.size() > cap) {
        error = QStringLiteral("The file is larger than %1 MB.").arg(cap / (1024 * 1024));
        return std::nullopt;
    }
    return bytes;
}

// "Import Complete" with the counts and "Done".
QDialog *importResultDialog(const inventory::ItemImportOutcome &outcome)
{
    // Has no parent here; importRows() passes it to Navigator::showDialog().
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("importResultDialog"));
    dialog->setWindowTitle(QStringLiteral("Import Complete"));
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Import Complete"), dialog);
    theme::setRole(title, "confirmDialogHeading");
    layout->addWidget(title);
    auto *tick = new QLabel(QStringLiteral("\u2714"), dialog);
    theme::setRole(tick, "successText");
    layout->addWidget(tick, 0, Qt::AlignHCenter);
    auto *done = new QLabel(inventory::importedText(outcome.succeeded), dialog);
    done->setObjectName(QStringLiteral("importedText"));
    layout->addWidget(done);
    // The count of imported rows is shown in any case; the three parts that follow appear just
    // when they have something to report.
    if (outcome.failed > 0) {
        auto *failed = new QLabel(inventory::failedText(outcome.failed), dialog);
        failed->setObjectName(QStringLiteral("failedText"));
        theme::setRole(failed, "dangerText");
        layout->addWidget(failed);
    }
    if (!outcome.stockAdded.isEmpty()) {
        auto *added = new QLabel(inventory::stockAddedText(outcome.stockAdded), dialog);
        added->setObjectName(QStringLiteral("stockAddedText"));
        added->setWordWrap(true);
        layout->addWidget(added);
    }
    if (!outcome.existing.isEmpty()) {
        auto *existing = new QLabel(inventory::existingText(outcome.existing), dialog);
        existing->setObjectName(QStringLiteral("existingText"));
        existing->setWordWrap(true);
        theme::setRole(existing, "dangerText");
        layout->addWidget(existing);
    }
    auto *button = new QPushButton(QStringLiteral("Done"), dialog);
    button->setObjectName(QStringLiteral("importDoneButton"));
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(button, 0, Qt::AlignRight);
    return dialog;
}

} // namespace

BulkImportScreen::BulkImportScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BulkImportScreen"));
    // Without the permission none of the import widgets is made, just the refusal page with its
    // back button.
    if (!StaffPermissions::hasAccess(QStringLiteral("inventory"), QStringLiteral("create")))
        buildAccessDenied();
    else
        buildContent();
}

QWidget *BulkImportScreen::buildAppBar(const QString &titleText)
{
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    auto *back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setText(QStringLiteral("\u2190"));
    // Leaves without passing true, so the opener does not take it for a finished import.
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    auto *title = new QLabel(titleText, bar);
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setAlignment(Qt::AlignCenter);
    theme::setRole(title, "sectionTitle");
    layout->addWidget(back);
    layout->addWidget(title, 1);
    return bar;
}

void BulkImportScreen::buildAccessDenied()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(new AccessDeniedPage(buildAppBar(QStringLiteral("Access Denied")),
        QStringLiteral("You don't have permission to add items.")));
}

QWidget *BulkImportScreen::buildOptionsPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("importOptionsPanel"));
    auto *layout = new QVBoxLayout(panel);
    auto *caption = new QLabel(QStringLiteral("Select fields to import"), panel);
    theme::setRole(caption, "strongText");
    layout->addWidget(caption);
    auto *grid = new QGridLayout;
    for (int i = 0; i < kOptionLabels.size(); ++i) {
        auto *box = new QCheckBox(kOptionLabels[i], panel);
        // The label without its spaces ends the object name: "Stock Quantity" gives
        // "importOptionStockQuantity".
        box->setObjectName(
            QStringLiteral("importOption") + QString(kOptionLabels[i]).remove(QLatin1Char(' ')));
        box->setChecked(true);
        // Three boxes to a row: index 5 lands in row 1, column 2.
        grid->addWidget(box, i / 3, i % 3);
        // Appended in label order, which options() relies on.
        m_optionBoxes.append(box);
    }
    layout->addLayout(grid);
    return panel;
}

void BulkImportScreen::buildContent()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(buildAppBar(QStringLiteral("Bulk Import Products")));

    auto *help = new QWidget(this);
    theme::setRole(help, "card");
    auto *helpLayout = new QVBoxLayout(help);
    auto *helpTitle = new QLabel(QStringLiteral("\u2139 Excel Format Required"), help);
    theme::setRole(helpTitle, "strongText");
    m_helpText = new QLabel(kFullHelp, help);
    m_helpText->setObjectName(QStringLiteral("importHelpText"));
    theme::setRole(m_helpText, "mutedCaption");
    helpLayout->addWidget(helpTitle);
    helpLayout->addWidget(m_helpText);
    root->addWidget(help);

    // Gets no text here; refresh() sets it, as it does for the import button.
    m_fileButton = new QPushButton(this);
    m_fileButton->setObjectName(QStringLiteral("chooseFileButton"));
    connect(m_fileButton, &QPushButton::clicked, this, [this] {
        // A click during parsing is ignored. The returned task can be dropped, as a QCoro task
        // starts at once and runs on without its handle.
        if (!m_parsing)
            pickAndParseExcel();
    });
    root->addWidget(m_fileButton);

    m_fileLine = new QWidget(this);
    auto *fileLayout = new QHBoxLayout(m_fileLine);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    auto *tick = new QLabel(QStringLiteral("\u2714"), m_fileLine);
    theme::setRole(tick, "successText");
    m_fileNameLabel = new ElidedLabel(QString(), m_fileLine);
    m_fileNameLabel->setObjectName(QStringLiteral("importFileName"));
    m_validBadge = new QLabel(m_fileLine);
    m_validBadge->setObjectName(QStringLiteral("validRowsBadge"));
    theme::setRole(m_validBadge, "successText");
    fileLayout->addWidget(tick);
    fileLayout->addWidget(m_fileNameLabel, 1);
    fileLayout->addWidget(m_validBadge);
    root->addWidget(m_fileLine);

    m_unusedHeaders = new QLabel(this);
    m_unusedHeaders->setObjectName(QStringLiteral("unusedHeadersText"));
    m_unusedHeaders->setWordWrap(true);
    theme::setRole(m_unusedHeaders, "dangerText");
    root->addWidget(m_unusedHeaders);

    m_optionsPanel = buildOptionsPanel();
    root->addWidget(m_optionsPanel);

    m_previewTitle = new QLabel(this);
    m_previewTitle->setObjectName(QStringLiteral("previewTitle"));
    theme::setRole(m_previewTitle, "strongText");
    root->addWidget(m_previewTitle);

    m_preview = new QListView(this);
    m_preview->setObjectName(QStringLiteral("importPreview"));
    m_preview->setModel(&m_rows);
    // Lets the view measure one card for all; it holds because the delegate gives every card the
    // same height.
    m_preview->setUniformItemSizes(true);
    // Also makes the scroll bar count pixels, which the threshold of 24 further down depends on.
    // Scrolling by item would make it 24 cards.
    m_preview->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_preview->setFrameShape(QFrame::NoFrame);
    auto *delegate = new BulkImportCardDelegate(m_preview);
    m_preview->setItemDelegate(delegate);
    connect(
        delegate, &BulkImportCardDelegate::editRequested, this, [this](int row) { previewAndEditRow(row); });
    // Removal needs no question and no refresh call here, since the model's signal brings the
    // refresh.
    connect(delegate, &BulkImportCardDelegate::removeRequested, this,
        [this](int row) { m_rows.removeRowAt(row); });
    connect(m_preview->verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this](int position) { setCompactHeader(position > 24); });
    root->addWidget(m_preview, 1);

    m_emptyState = new QWidget(this);
    m_emptyState->setObjectName(QStringLiteral("importEmptyState"));
    auto *emptyLayout = new QVBoxLayout(m_emptyState);
    auto *symbol = new QLabel(QStringLiteral("\u25A6"), m_emptyState);
    theme::setRole(symbol, "pageTitle");
    auto *emptyTitle = new QLabel(QStringLiteral("No file selected"), m_emptyState);
    theme::setRole(emptyTitle, "strongText");
    auto *emptyText = new QLabel(QStringLiteral("Pick an Excel file to preview your products"), m_emptyState);
    theme::setRole(emptyText, "muted");
    for (QLabel *label : { symbol, emptyTitle, emptyText }) {
        label->setAlignment(Qt::AlignCenter);
        emptyLayout->addWidget(label);
    }
    emptyLayout->addStretch(1);
    // Has the same stretch as the preview; refresh() does not show the two together, so whichever
    // is visible fills the space.
    root->addWidget(m_emptyState, 1);

    m_importBar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(m_importBar);
    m_importButton = new QPushButton(m_importBar);
    m_importButton->setObjectName(QStringLiteral("importRowsButton"));
    theme::setRole(m_importButton, "addItemScreenSaveButton");
    // The button stays enabled during a run, so the flag is what turns a further click away.
    connect(m_importButton, &QPushButton::clicked, this, [this] {
        if (!m_importing)
            importRows();
    });
    barLayout->addWidget(m_importButton);
    root->addWidget(m_importBar);

    // Connected last, when the widgets refresh() touches exist. The direct call then sets the
    // first texts and hides what needs a file.
    connect(&m_rows, &BulkImportRowsModel::rowsEdited, this, &BulkImportScreen::refresh);
    refresh();
}

inventory::ItemImportOptions BulkImportScreen::options() const
{
    inventory::ItemImportOptions options;
    // With a different number of boxes than labels the defaults are returned, which also keeps the
    // loop within the flags array.
    if (m_optionBoxes.size() != kOptionLabels.size())
        return options;
    // Same order as kOptionLabels: box 5, "Stock Quantity", sets stockQuantity.
    bool *flags[] = { &options.category, &options.hsn, &options.gst, &options.salePrice, &options.mrp,
        &options.stockQuantity, &options.purchasePrice, &options.batchNo, &options.expiry };
    for (int i = 0; i < m_optionBoxes.size(); ++i)
        *flags[i] = m_optionBoxes[i]->isChecked();
    return options;
}

void BulkImportScreen::setCompactHeader(bool compact)
{
    // Called at each scroll step, so it goes on just when the threshold of 24 is crossed.
    // Scrolling from 30 to 40 changes nothing, from 30 to 10 brings the full help back.
    if (compact == m_compact || !m_helpText)
        return;
    m_compact = compact;
    m_helpText->setText(compact ? kCompactHelp : kFullHelp);
}

void BulkImportScreen::refresh()
{
    // The access denied page has none of these widgets, so there is nothing to update.
    if (!m_fileButton)
        return;
    const int count = int(m_rows.rows().size());
    const int valid = m_rows.validCount();
    // Parsing comes before the file name, because the name is already set while the file is being
    // read.
    m_fileButton->setText(m_parsing ? QStringLiteral("Parsing...")
            : m_fileName.isEmpty()  ? QStringLiteral("\u21E7 Choose Excel File (.xlsx)")
                                    : QStringLiteral("\u21E7 Change File"));
    // Follows the name and not the rows, so a file that failed to parse is still named.
    m_fileLine->setVisible(!m_fileName.isEmpty());
    m_fileNameLabel->setFullText(m_fileName);
    m_validBadge->setText(inventory::validRowsBadge(valid));
    // Shown even when no row is valid, as long as there are rows.
    m_validBadge->setVisible(count > 0);
    m_unusedHeaders->setText(inventory::unusedHeadersText(m_unusedHeaderNames));
    m_unusedHeaders->setVisible(count > 0 && !m_unusedHeaderNames.isEmpty());
    m_optionsPanel->setVisible(count > 0);
    m_previewTitle->setText(inventory::previewTitle(count));
    m_previewTitle->setVisible(count > 0);
    m_preview->setVisible(count > 0);
    // During parsing neither this nor the preview shows, as the list is empty but a file has been
    // chosen.
    m_emptyState->setVisible(count == 0 && !m_parsing);
    // With 10 rows and none valid the preview stays for fixing them, but there is nothing to
    // import. Correcting one card brings the bar back through rowsEdited().
    m_importBar->setVisible(count > 0 && valid > 0);
    m_importButton->setText(m_importing ? QStringLiteral("Importing...")
                                        : QStringLiteral("\u2601 ") + inventory::importButtonText(valid));
}

QCoro::Task<void> BulkImportScreen::pickAndParseExcel()
{
    // Taken before the first wait, because the screen can be destroyed while the file dialog is
    // open; the pointer then turns null.
    QPointer<QWidget> self(this);
    QCoro::Task<std::optional<QString>> picking = platform::FileOpenDialog::instance().pickFile(
        this, QStringLiteral("Choose Excel File"), { QStringLiteral("xlsx"), QStringLiteral("xls") });
    const std::optional<QString> path = co_await std::move(picking);
    // A cancelled dialog ends here, before anything is cleared, so the former file and its rows
    // stay.
    if (!path || !stillShown(self))
        co_return;
    m_parsing = true;
    m_fileName = QFileInfo(*path).fileName();
    // The old rows go before the new file is read. If reading fails, the list is empty instead of
    // showing the former file's rows under the new name.
    m_rows.setRows({});
    m_unusedHeaderNames.clear();
    refresh();

    // Read and parsed in one step: the screen does not redraw until it is over.
    QString error;
    if (const std::optional<QByteArray> bytes = readPickedFile(*path, error)) {
        inventory::ItemImportReading reading = inventory::readItemImportSheet(*bytes);
        error = reading.error;
        // Headers and rows are taken over just when the reader reports no error.
        if (error.isEmpty()) {
            // Set before the rows, because setRows() leads straight to refresh(), which reads
            // these names.
            m_unusedHeaderNames = reading.unusedHeaders;
            m_rows.setRows(std::move(reading.rows));
        }
    }
    // Reached by both kinds of failure, a file that could not be read and a sheet that could not
    // be parsed.
    if (!error.isEmpty())
        notify(QStringLiteral("Error parsing file: ") + error, SnackKind::Error);
    // Cleared after success and failure alike, and before the refresh, which would otherwise keep
    // "Parsing..." on the button.
    m_parsing = false;
    refresh();
}

QCoro::Task<void> BulkImportScreen::previewAndEditRow(int index)
{
    Navigator *navigator = Navigator::current();
    // Checked before the sheet is made, so no sheet is left without a navigator to show it.
    if (!navigator || index < 0 || index >= m_rows.rows().size())
        co_return;
    // The sheet copies the row, so nothing in the list changes unless it saves.
    auto *sheet = new BulkImportEditSheet(m_rows.rows().at(index));
    // The row is found again by its place when the sheet saves.
    connect(sheet, &BulkImportEditSheet::rowSaved, this,
        [this, index](const inventory::ItemImportRow &row) { m_rows.replaceRow(index, row); });
    // The sheet shows the message itself, so it is just passed on here, without a snack bar.
    connect(sheet, &BulkImportEditSheet::refused, this,
        [this](const QString &message) { Q_EMIT notified(message); });
    co_await navigator->showBottomSheet(sheet);
}

QCoro::Task<void> BulkImportScreen::importRows()
{
    // The run works on its own list; later edits of the preview do not touch it.
    const QList<inventory::ItemImportRow> rows = m_rows.validRows();
    // Stops before the question is asked, both with no valid row and while a run is going.
    if (rows.isEmpty() || m_importing)
        co_return;
    // Read before the question, so the run uses the boxes as they stood when the button was
    // pressed.
    const inventory::ItemImportOptions chosen = options();
    QPointer<QWidget> self(this);
    QCoro::Task<bool> asking = askConfirmation(QStringLiteral("Confirm Import"),
        inventory::confirmImportText(int(rows.size())), QStringLiteral("Import"), theme::accent);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !stillShown(self))
        co_return;

    // Set after the user has agreed, so a refusal leaves nothing to undo.
    m_importing = true;
    refresh();
    // Rows whose product is already held: one choice for all of them.
    inventory::HeldName held = inventory::HeldName::KeptOut;
    QStringList heldNames;
    try {
        // Given the valid rows alone, so an invalid card cannot bring up the question below.
        QCoro::Task<QStringList> finding
            = inventory::heldNames(rows, AppGlobals::currentCompanyId.value_or(QString()));
        heldNames = co_await std::move(finding);
    } catch (const std::exception &) {
        heldNames.clear(); // each row checks its name again as it is saved
    }
    if (!stillShown(self))
        co_return;
    // With no names found, or after a failed lookup, the question is skipped and the import goes
    // on.
    if (!heldNames.isEmpty()) {
        QCoro::Task<bool> choosing
            = askConfirmation(QStringLiteral("Already in Inventory"), inventory::heldNamesText(heldNames),
                QStringLiteral("Add Stock"), theme::accent, QStringLiteral("Keep Out"));
        const bool addStock = co_await std::move(choosing);
        if (!stillShown(self))
            co_return;
        // Both answers continue the import; they differ in what happens to rows whose product is
        // already held.
        held = addStock ? inventory::HeldName::StockAdded : inventory::HeldName::KeptOut;
    }
    // Takes the rows, the ticked fields and the choice for held names together; the outcome it
    // returns fills the result dialog.
    QCoro::Task<inventory::ItemImportOutcome> running = inventory::importItems(rows, chosen, held);
    const inventory::ItemImportOutcome outcome = co_await std::move(running);
    if (!stillShown(self))
        co_return;

    // Closing the result dialog in any way counts as "Done": the rows were
    // imported, so the screen never offers them again.
    Navigator *navigator = Navigator::current();
    if (navigator) {
        QCoro::Task<QVariant> showing = navigator->showDialog(importResultDialog(outcome));
        // The dialog's result is dropped, and the screen closes after it however it was closed.
        co_await std::move(showing);
    }
    if (!stillShown(self))
        co_return;
    m_importing = false;
    refresh();
    // The true passed here is what openBulkImport() looks for.
    Navigator::instance().pop(this, true);
}

void BulkImportScreen::notify(const QString &text, SnackKind kind)
{
    // The text goes two ways: to the user as a snack bar and to listeners as a signal.
    showSnackBar(this, text, kind);
    Q_EMIT notified(text);
}

} // namespace sorvik

namespace sorvik {

// Pushes the screen and waits until it is popped, so a caller can wait for the whole import.
QCoro::Task<bool> openBulkImport()
{
    QCoro::Task<QVariant> pushing = Navigator::instance().push(new BulkImportScreen);
    const QVariant result = co_await std::move(pushing);
    // A result that does not equal true, such as an empty one, gives false.
    co_return result == QVariant(true);
}

} // namespace sorvik
