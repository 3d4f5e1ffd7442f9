/*
 * Lets the user import a purchase bill from a PDF, an image or a spreadsheet and opens the
 * purchase screen with the rows found. The screen switches between a page of choices and a busy
 * page, and setBusy and clearBusy keep that page and m_busy in step. Each import is a coroutine
 * that picks a file, reads it into rows, asks about rows that had to be left out, and then
 * replaces this screen. The screen can be closed during any of these waits, so the coroutines
 * check a QPointer to it before they touch it again.
 */
#include "features/purchases/import/import_purchase_screen.h"

#include "core/debug_log.h"
#include "features/purchases/add_purchase_screen.h"
#include "features/purchases/import/ai_bill_prompt.h"
#include "features/purchases/import/ai_reply_rows.h"
#include "features/purchases/import/import_file_reading.h"
#include "features/purchases/import/purchase_sheet_rows.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/loader_parts.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/platform/ai_service_client.h"
#include "shared/platform/file_open_dialog.h"
#include "shared/xlsx/xlsx_reader.h"

#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

const QString kAiNotSetUp = QStringLiteral("AI reading is not set up.");
// A prefix for both the log entry and the message on screen; the reason is appended.
const QString kAiFailed = QStringLiteral("AI Extraction failed: ");
const QString kNoItems = QStringLiteral("No items detected in the document.");

// The wait is bounded by the client's deadline; the text says so.
QString aiWaitText()
{
    // The cast drops a part minute: a deadline of 150 seconds would read as 2 minutes.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(platform::kAiRequestDeadline);
    return QStringLiteral("AI is reading the document. This can take up to %1 minutes...")
        .arg(minutes.count());
}

QLabel *importCardLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    theme::setRole(label, role);
    // Mouse events pass through the label to the card button beneath, so a click on the text
    // counts as a click on the card.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// What the dialog over the rows left out says: some can be read (the user
// may go on with them), or none (nothing opens).
QString leftOutSummary(const PurchaseImportReading &reading)
{
    // With one row refused and three kept, the whole text reads "1 row cannot be read and will be
    // left out. Continue with the 3 readable rows, or cancel and correct the file."
    const QString leftOut = reading.refusedRows == 1
        ? QStringLiteral("1 row cannot be read")
        : QStringLiteral("%1 rows cannot be read").arg(reading.refusedRows);
    if (reading.rows.isEmpty())
        return leftOut
            + QStringLiteral(" and no other row holds an item, so no bill is opened. Correct the file "
                             "and import it again.");
    const QString readable = reading.rows.size() == 1
        ? QStringLiteral("the 1 readable row")
        : QStringLiteral("the %1 readable rows").arg(reading.rows.size());
    return leftOut + QStringLiteral(" and will be left out. Continue with ") + readable
        + QStringLiteral(", or cancel and correct the file.");
}

// "Row 5, column E ..." lines and what the user may do about them.
QDialog *leftOutRowsDialog(const PurchaseImportReading &reading)
{
    const bool noneReadable = reading.rows.isEmpty();
    const QString title
        = noneReadable ? QStringLiteral("No row can be read") : QStringLiteral("Some rows cannot be read");
    // Created without a parent; keepReadableRows hands it straight to the navigator's showDialog.
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("leftOutRowsDialog"));
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    theme::setRole(heading, "confirmDialogHeading");
    layout->addWidget(heading);
    auto *summary = new QLabel(leftOutSummary(reading), dialog);
    summary->setObjectName(QStringLiteral("leftOutSummary"));
    summary->setWordWrap(true);
    layout->addWidget(summary);
    QStringList lines;
    for (const ImportProblem &problem : reading.problems)
        lines << problemText(problem);
    auto *list = new QListView(dialog);
    list->setObjectName(QStringLiteral("leftOutRowsList"));
    // A view does not take ownership of its model, so the list is made the model's parent and the
    // two are deleted together.
    list->setModel(new QStringListModel(lines, list));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(noneReadable ? QStringLiteral("Close") : QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("leftOutCancelButton"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    // With nothing readable there is no Continue button, so the dialog offers only ways to reject
    // and keepReadableRows does not go on with an empty list.
    if (!noneReadable) {
        auto *proceed = new QPushButton(QStringLiteral("Continue"), dialog);
        proceed->setObjectName(QStringLiteral("leftOutContinueButton"));
        theme::setRole(proceed, "filledButton");
        QObject::connect(proceed, &QPushButton::clicked, dialog, &QDialog::accept);
        buttons->addWidget(proceed);
    }
    layout->addLayout(buttons);
    return dialog;
}

} // namespace

ImportPurchaseScreen::ImportPurchaseScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ImportPurchaseScreen"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(buildBar());
    m_pages = new QStackedLayout;
    // The order fixes the page numbers: the choices are 0 and the busy page is 1, and setBusy and
    // clearBusy switch by these numbers. buildBusyPage also creates the status label and the
    // Cancel button those two methods use.
    m_pages->addWidget(buildChoices());
    m_pages->addWidget(buildBusyPage());
    root->addLayout(m_pages, 1);
}

ImportPurchaseScreen::~ImportPurchaseScreen()
{
    // Nothing waits for an answer this screen would drop.
    m_aiStop.request_stop();
}

QWidget *ImportPurchaseScreen::buildBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("purchaseBar"));
    theme::setRole(bar, "purchaseBar");
    auto *layout = new QHBoxLayout(bar);
    auto *back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setText(QStringLiteral("\u2190"));
    // Usable while busy: the reading is then dropped.
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    auto *title = new QLabel(QStringLiteral("Import Purchase Bill"), bar);
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setAlignment(Qt::AlignCenter);
    theme::setRole(title, "sectionTitle");
    layout->addWidget(back);
    layout->addWidget(title, 1);
    // An empty space as wide as the back button balances it, which keeps the title centred over
    // the whole bar.
    layout->addSpacing(back->sizeHint().width());
    return bar;
}

// Builds one choice as a push button with labels laid out inside it. The card has no parent and no
// click action yet; buildChoices adds both.
QWidget *ImportPurchaseScreen::buildImportCard(const QString &name, const QString &title,
    const QString &description, const QString &badge, const QString &icon, bool needsAi)
{
    auto *card = new QPushButton;
    card->setObjectName(name);
    theme::setRole(card, needsAi ? "importCardAi" : "importCardSheet");
    card->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(card);
    layout->addWidget(importCardLabel(icon, "importCardIcon", card), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *titleLine = new QHBoxLayout;
    titleLine->addWidget(importCardLabel(title, "strongText", card));
    titleLine->addWidget(importCardLabel(badge, needsAi ? "importBadgeAi" : "importBadgeSheet", card));
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    auto *text = importCardLabel(description, "mutedCaption", card);
    text->setWordWrap(true);
    texts->addWidget(text);
    // Tested once, while the card is built. The card stays clickable without a set-up service;
    // pickForAi tests again on the click and shows a warning.
    if (needsAi && !platform::AiServiceClient::instance().isSetUp()) {
        auto *note = importCardLabel(kAiNotSetUp
                + QStringLiteral(
                    " Set ai_base_url and ai_key in ~/.config/sorvik-erp/config.ini (or SORVIK_AI_BASE_URL"
                    " and SORVIK_AI_KEY); see the README."),
            "warningText", card);
        note->setObjectName(QStringLiteral("aiNotSetUpNote"));
        note->setWordWrap(true);
        texts->addWidget(note);
    }
    layout->addLayout(texts, 1);
    layout->addWidget(importCardLabel(QStringLiteral("\u203A"), "mutedBody", card));
    // A push button's size hint counts its own text and icon, not a layout placed inside it, so
    // without this minimum the labels could be squeezed.
    card->setMinimumHeight(layout->sizeHint().height());
    return card;
}

QWidget *ImportPurchaseScreen::buildChoices()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("purchaseContent"));
    theme::setRole(page, "purchaseContent");
    auto *layout = new QVBoxLayout(page);
    auto *heading = new QLabel(QStringLiteral("Choose Import Method"), page);
    theme::setRole(heading, "pageTitle");
    layout->addWidget(heading);
    auto *line = new QLabel(QStringLiteral("AI will automatically detect and parse invoices."), page);
    theme::setRole(line, "mutedBody");
    layout->addWidget(line);

    // One entry per card: its object name, its texts, whether it needs the AI service, and the
    // member coroutine a click starts. A new import method needs only another entry in the list
    // below and its coroutine.
    struct Way
    {
        const char *name;
        QString title;
        QString description;
        QString badge;
        QString icon;
        bool needsAi;
        QCoro::Task<void> (ImportPurchaseScreen::*action)();
    };
    const QList<Way> ways {
        { "importDocumentCard", QStringLiteral("PDF or Image File"),
            QStringLiteral("Upload a PDF invoice or Image \u2014 AI will perfectly extract line items."),
            QStringLiteral("GEN-AI"), QStringLiteral("PDF"), true, &ImportPurchaseScreen::importDocument },
        { "importPhotoCard", QStringLiteral("Take a Photo"),
            QStringLiteral("Capture a photo of a bill with your camera."), QStringLiteral("GEN-AI"),
            QStringLiteral("CAM"), true, &ImportPurchaseScreen::importFromCamera },
        { "importExcelCard", QStringLiteral("Excel File (.xlsx)"),
            QStringLiteral("Import from a structured Excel sheet."), QStringLiteral("STRUCTURED"),
            QStringLiteral("XLSX"), false, &ImportPurchaseScreen::importFromExcel },
    };
    for (const Way &way : ways) {
        QWidget *card = buildImportCard(
            QString::fromLatin1(way.name), way.title, way.description, way.badge, way.icon, way.needsAi);
        card->setParent(page);
        // Copied out of the entry because the lambda outlives the loop and the local list; a
        // captured reference to the entry would dangle.
        const auto action = way.action;
        connect(static_cast<QPushButton *>(card), &QPushButton::clicked, this, [this, action] {
            // m_busy is set only after a file has been chosen, so this does not cover the time a
            // file dialog is open; the actions test it again after the pick. The returned task is
            // dropped, since a QCoro task starts at once and runs on without its handle.
            if (!m_busy)
                (this->*action)();
        });
        layout->addWidget(card);
    }

    auto *note = new QLabel(
        QStringLiteral("Powered by AI. Works seamlessly with both PDF and Image receipts!"), page);
    note->setObjectName(QStringLiteral("importAiNote"));
    note->setWordWrap(true);
    theme::setRole(note, "importAiNote");
    layout->addWidget(note);
    layout->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

QWidget *ImportPurchaseScreen::buildBusyPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new ArcSpinner(40, theme::success, 1000, page), 0, Qt::AlignHCenter);
    m_statusLabel = new QLabel(page);
    m_statusLabel->setObjectName(QStringLiteral("importStatusText"));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    theme::setRole(m_statusLabel, "mutedBody");
    layout->addWidget(m_statusLabel);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), page);
    m_cancelButton->setObjectName(QStringLiteral("importCancelButton"));
    m_cancelButton->hide();
    // Only asks the request to stop. The busy page stays until generateContent returns a reply
    // marked as cancelled and runAiExtraction clears it.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_aiStop.request_stop(); });
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

// May be called again while busy, to move on to the next step's text. Each call decides afresh
// whether Cancel is shown, so a step that cannot be stopped does not inherit the button from the
// one before.
void ImportPurchaseScreen::setBusy(const QString &status, bool cancellable)
{
    m_busy = true;
    m_status = status;
    m_statusLabel->setText(status);
    m_cancelButton->setVisible(cancellable);
    m_pages->setCurrentIndex(1);
}

// Must run on every path that ends an import but stays on this screen; otherwise the busy page
// would remain and m_busy would block the cards.
void ImportPurchaseScreen::clearBusy()
{
    m_busy = false;
    m_status.clear();
    m_statusLabel->clear();
    m_cancelButton->hide();
    m_pages->setCurrentIndex(0);
}

void ImportPurchaseScreen::notify(const QString &text, SnackKind kind)
{
    showSnackBar(this, text, kind, kSnackBarDefaultMs);
}

QCoro::Task<void> ImportPurchaseScreen::importFromExcel()
{
    // The pointer lives in the coroutine's frame and becomes null when the screen is destroyed, so
    // it can still be tested when the screen itself cannot.
    QPointer<ImportPurchaseScreen> guard(this);
    // Lists built before co_await: g++ 12 fails on braced lists inside one.
    const QStringList extensions { QStringLiteral("xlsx"), QStringLiteral("xls") };
    const std::optional<QString> path = co_await platform::FileOpenDialog::instance().pickFile(
        this, QStringLiteral("Excel File (.xlsx)"), extensions);
    // stillShown has to come first: m_busy belongs to a screen that may no longer exist. No path
    // means nothing was picked, and m_busy means another import began while the dialog was open.
    if (!stillShown(guard) || !path || m_busy)
        co_return;
    setBusy(QStringLiteral("Parsing Excel..."));
    const qint64 cap = xlsx::Limits {}.maxFileBytes;
    const ImportFileBytes file = readImportFile(
        *path, cap, QStringLiteral("The file is larger than %1 MB.").arg(cap / (1024 * 1024)));
    // A file that could not be read leaves an empty reading with no error of its own, so the next
    // line takes the file's message instead.
    const PurchaseImportReading reading
        = file.ok() ? readPurchaseSheet(file.bytes) : PurchaseImportReading {};
    const QString error = file.ok() ? reading.error : file.error;
    if (!error.isEmpty()) {
        notify(QStringLiteral("Error parsing Excel: ") + error, SnackKind::Error);
        clearBusy();
        co_return;
    }
    // keepReadableRows receives its own copy, so the rows are still here to open the bill with. It
    // also ends the busy state unless the screen has gone.
    const bool open = co_await keepReadableRows(reading);
    if (open && stillShown(guard))
        openPurchaseScreenWithItems(reading.rows);
}

QCoro::Task<void> ImportPurchaseScreen::importDocument()
{
    const QStringList extensions { QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"),
        QStringLiteral("jpeg") };
    co_await pickForAi(QStringLiteral("PDF or Image File"), extensions);
}

QCoro::Task<void> ImportPurchaseScreen::importFromCamera()
{
    // No camera capture on the desktop: the same dialog, images only.
    const QStringList extensions { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg") };
    co_await pickForAi(QStringLiteral("Take a Photo"), extensions);
}

QCoro::Task<void> ImportPurchaseScreen::pickForAi(const QString &title, const QStringList &extensions)
{
    // Tested before the dialog, so the user is not asked to choose a file that could not be sent.
    if (!platform::AiServiceClient::instance().isSetUp()) {
        notify(kAiNotSetUp, SnackKind::Warning);
        co_return;
    }
    QPointer<ImportPurchaseScreen> guard(this);
    const std::optional<QString> path
        = co_await platform::FileOpenDialog::instance().pickFile(this, title, extensions);
    if (!stillShown(guard) || !path || m_busy)
        co_return;
    // The MIME type comes from the file's name alone; the content is not looked at.
    co_await runAiExtraction(*path, aiMimeTypeOf(*path));
}

// The path and MIME type are taken by value, so the coroutine owns them for as long as it is
// suspended.
QCoro::Task<void> ImportPurchaseScreen::runAiExtraction(QString path, QString mimeType)
{
    QPointer<ImportPurchaseScreen> guard(this);
    setBusy(QStringLiteral("Uploading to AI..."));
    const ImportFileBytes file
        = readImportFile(path, platform::kAiMaxFileBytes, platform::aiFileTooLargeMessage());
    if (!file.ok()) {
        logError(kAiFailed, file.error);
        notify(kAiFailed + file.error, SnackKind::Error);
        clearBusy();
        co_return;
    }
    // A stop source cannot be reset once stopped. Without a new one for each request, an import
    // begun after a Cancel would start with a token that is already stopped. It is replaced before
    // the Cancel button is shown, so a click reaches the request about to be sent.
    m_aiStop = std::stop_source();
    setBusy(aiWaitText(), true);
    platform::AiContentRequest request { kAiBillModel, aiBillPrompt(), file.bytes, mimeType,
        m_aiStop.get_token() };
    const platform::AiContentReply reply
        = co_await platform::AiServiceClient::instance().generateContent(std::move(request));
    // Closing the screen stops the request, so the coroutine can resume here after the screen is
    // gone; nothing of it may be touched before this test.
    if (!stillShown(guard))
        co_return;
    // Tested before ok(), so that a cancel by the user is not logged or shown as a failed
    // extraction.
    if (reply.cancelled) {
        // Cancel: nothing was read, so the screen is as it was before.
        clearBusy();
        co_return;
    }
    if (!reply.ok()) {
        logError(kAiFailed, reply.failure);
        notify(kAiFailed + reply.failure, SnackKind::Error);
        clearBusy();
        co_return;
    }

    setBusy(QStringLiteral("Processing items..."));
    // The time is taken once here and goes into each batch number made up for this reply.
    const PurchaseImportReading reading = readAiReply(reply.text, QDateTime::currentMSecsSinceEpoch());
    if (!reading.ok()) {
        // The log gets a fixed text instead of the reply, which holds the bill's content; the user
        // sees the reading's own message.
        logError(kAiFailed, QStringLiteral("the reply is not a JSON array"));
        notify(kAiFailed + reading.error, SnackKind::Error);
        clearBusy();
        co_return;
    }
    const bool open = co_await keepReadableRows(reading);
    if (!open || !stillShown(guard))
        co_return;
    // Left for a reply with no rows and none refused, such as "[]". If rows were refused and none
    // kept, the dialog has already ended the import above.
    if (reading.rows.isEmpty()) {
        notify(kNoItems, SnackKind::Warning);
        co_return;
    }
    openPurchaseScreenWithItems(reading.rows);
}

// Returns true when the caller may go on with the rows, asking the user only if some were refused.
// On true and on a cancel the choices page is back; when the screen has gone, false is returned
// and nothing is touched.
QCoro::Task<bool> ImportPurchaseScreen::keepReadableRows(PurchaseImportReading reading)
{
    QPointer<ImportPurchaseScreen> guard(this);
    if (reading.refusedRows > 0) {
        const QVariant answer = co_await Navigator::instance().showDialog(leftOutRowsDialog(reading));
        if (!stillShown(guard))
            co_return false;
        // An answer that holds no value converts to false, so it counts as a cancel.
        if (!answer.toBool()) {
            clearBusy();
            co_return false;
        }
    }
    clearBusy();
    co_return true;
}

// Both imports make this their last step, because the new screen takes this one's place in the
// navigator.
void ImportPurchaseScreen::openPurchaseScreenWithItems(const PurchaseItemRows &rows)
{
    Navigator::instance().replace(new AddPurchaseScreen(std::nullopt, rows));
}

} // namespace sorvik::purchases
