/*
 * Shows a finished PDF's name with buttons to save, open or print it. The constructor takes over
 * the bytes and the print callback and fixes the file name that the three actions share. Saving
 * and opening both write the bytes through writeFile(), while printing lets the callback draw the
 * document anew. Failures end in fail(), which leaves the dialog open for another try; only a
 * successful save accepts it.
 */
#include "shared/platform/share_dialog.h"

#include "core/debug_log.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/snack_bar.h"
#include "shared/platform/save_file_chooser.h"
#include "shared/platform/url_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace sorvik::platform {

namespace {

constexpr int kDialogWidth = 460;

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile fills a temporary file and puts it in the target's place in commit(), so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    // The order matters: a short write stops before commit(), and the unfinished file is then
    // dropped with the object.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QPushButton *addButton(QHBoxLayout *row, const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setMinimumHeight(34);
    row->addWidget(button);
    return button;
}

} // namespace

// Names the folder without the file: "/home/u/Documents/bill.pdf" gives "PDF saved to
// /home/u/Documents" where the separator is a slash.
QString savedToFolderMessage(const QString &path)
{
    return QStringLiteral("PDF saved to ") + QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

ShareDialog::ShareDialog(QByteArray bytes, const QString &fileName, PrintCallback print, QWidget *parent)
    : QDialog(parent)
    , m_bytes(std::move(bytes))
    , m_fileName(safePdfFileName(fileName))
    , m_print(std::move(print))
{
    setObjectName(QStringLiteral("shareDialog"));
    setWindowTitle(QStringLiteral("Share PDF"));
    setModal(true);
    setMinimumWidth(kDialogWidth);
    // A card of its own, also where no window manager draws a frame.
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "shareDialog");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("Share PDF"), this);
    title->setObjectName(QStringLiteral("shareTitle"));
    theme::setRole(title, "sectionTitle");
    layout->addWidget(title);

    auto *name = new QLabel(m_fileName, this);
    name->setObjectName(QStringLiteral("shareFileName"));
    // A file name that holds markup is shown as typed, not rendered as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setWordWrap(true);
    theme::setRole(name, "shareDialogName");
    layout->addWidget(name);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPushButton *save
        = addButton(buttons, QStringLiteral("Save As…"), QStringLiteral("shareSaveButton"), this);
    save->setDefault(true);
    QPushButton *open = addButton(buttons, QStringLiteral("Open"), QStringLiteral("shareOpenButton"), this);
    QPushButton *printButton
        = addButton(buttons, QStringLiteral("Print"), QStringLiteral("sharePrintButton"), this);
    // Asks the member, since the parameter was moved from in the initialiser list.
    printButton->setEnabled(bool(m_print));
    buttons->addStretch(1);
    QPushButton *close
        = addButton(buttons, QStringLiteral("Close"), QStringLiteral("shareCloseButton"), this);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &ShareDialog::saveAs);
    connect(open, &QPushButton::clicked, this, &ShareDialog::openInViewer);
    connect(printButton, &QPushButton::clicked, this, &ShareDialog::printDocument);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Logs the error and shows it in a modal box, so the calling action goes on only once the user has
// closed it.
void ShareDialog::fail(const QString &context, const QString &error)
{
    logError(context, error);
    QMessageBox::warning(this, QStringLiteral("Error"), context + error);
}

// A cancelled choice changes nothing and a failed write only reports; in both cases the dialog
// stays open.
void ShareDialog::saveAs()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = SaveFileChooser::instance().choosePath(this, QStringLiteral("Save PDF"),
        QDir(folder).filePath(m_fileName), QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writeFile(path, m_bytes, &error)) {
        fail(QStringLiteral("Could not save the PDF: "), error);
        return;
    }
    // The message outlives the dialog: it goes on the window below.
    QPointer<QWidget> below = parentWidget();
    // Listeners run before the dialog closes and may delete the window below, which is why it is
    // held in a QPointer.
    Q_EMIT saved(path);
    accept();
    showSnackBar(below.data(), savedToFolderMessage(path), SnackKind::Success);
}

// The viewer reads the file after this call returns, so the file is left in place; opening the
// same name again replaces it.
void ShareDialog::openInViewer()
{
    // A per-user cache folder, never a shared temporary one.
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/shared-documents"));
    if (!folder.mkpath(QStringLiteral("."))) {
        fail(QStringLiteral("Could not open the PDF: "), QStringLiteral("no folder for it"));
        return;
    }
    const QString path = folder.filePath(m_fileName);
    QString error;
    if (!writeFile(path, m_bytes, &error)) {
        fail(QStringLiteral("Could not open the PDF: "), error);
        return;
    }
    if (!UrlLauncher::instance().openUrl(QUrl::fromLocalFile(path)))
        fail(QStringLiteral("Could not open the PDF: "), QStringLiteral("no program opens PDF files"));
}

// Prints through the callback rather than from m_bytes, and returns without a word when there is
// no callback or the user cancels.
void ShareDialog::printDocument()
{
    if (!m_print)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_fileName);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Moves the painter's origin to the paper's corner, as PrintCallback expects; without it
    // drawing would start inside the printer's margins.
    printer.setFullPage(true);
    // An exception must not leave a slot called from Qt's event handling, so a std::exception
    // becomes an error message.
    try {
        m_print(printer);
    } catch (const std::exception &e) {
        fail(QStringLiteral("Could not print the PDF: "), QString::fromUtf8(e.what()));
    }
}

} // namespace sorvik::platform
