#include "shared/platform/desktop_share_service.h"

#include "core/debug_log.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace sorvik::platform {

namespace {

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

class ShareDialog : public QDialog
{
public:
    ShareDialog(QByteArray bytes, QString fileName, PrintCallback print, QWidget *parent)
        : QDialog(parent), m_bytes(std::move(bytes)), m_fileName(safePdfFileName(fileName)), m_print(std::move(print))
    {
        setObjectName(QStringLiteral("shareDialog"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Share PDF"));
        auto *layout = new QVBoxLayout(this);
        auto *name = new QLabel(m_fileName, this);
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(name);
        auto *buttons = new QHBoxLayout;
        addButton(buttons, QStringLiteral("Save As..."), QStringLiteral("shareSaveButton"), [this] { saveAs(); });
        addButton(buttons, QStringLiteral("Open"), QStringLiteral("shareOpenButton"), [this] { openInViewer(); });
        QPushButton *printButton =
            addButton(buttons, QStringLiteral("Print"), QStringLiteral("sharePrintButton"), [this] { printDocument(); });
        printButton->setEnabled(bool(m_print));
        addButton(buttons, QStringLiteral("Close"), QStringLiteral("shareCloseButton"), [this] { close(); });
        layout->addLayout(buttons);
    }

private:
    template <typename Slot>
    QPushButton *addButton(QHBoxLayout *row, const QString &text, const QString &objectName, Slot slot)
    {
        auto *button = new QPushButton(text, this);
        button->setObjectName(objectName);
        connect(button, &QPushButton::clicked, this, slot);
        row->addWidget(button);
        return button;
    }

    void fail(const QString &context, const QString &error)
    {
        logError(context, error);
        QMessageBox::warning(this, QStringLiteral("Error"), context + error);
    }

    void saveAs()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save PDF"),
                                                          QDir(folder).filePath(m_fileName),
                                                          QStringLiteral("PDF files (*.pdf)"));
        if (path.isEmpty())
            return;
        QString error;
        if (!writeFile(path, m_bytes, &error))
            fail(QStringLiteral("Could not save the PDF: "), error);
    }

    void openInViewer()
    {
        // A per-user cache folder, never a shared temporary one.
        const QDir folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                          + QStringLiteral("/shared-documents"));
        QString error;
        if (!folder.mkpath(QStringLiteral("."))) {
            fail(QStringLiteral("Could not open the PDF: "), QStringLiteral("no folder for it"));
            return;
        }
        const QString path = folder.filePath(m_fileName);
        if (!writeFile(path, m_bytes, &error)) {
            fail(QStringLiteral("Could not open the PDF: "), error);
            return;
        }
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            fail(QStringLiteral("Could not open the PDF: "), QStringLiteral("no program opens PDF files"));
    }

    void printDocument()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(m_fileName);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        printer.setFullPage(true);
        try {
            m_print(printer);
        } catch (const std::exception &e) {
            fail(QStringLiteral("Could not print the PDF: "), QString::fromUtf8(e.what()));
        }
    }

    QByteArray m_bytes;
    QString m_fileName;
    PrintCallback m_print;
};

} // namespace

void DesktopShareService::share(const QByteArray &bytes, const QString &fileName, PrintCallback print)
{
    auto *dialog = new ShareDialog(bytes, fileName, std::move(print), QApplication::activeWindow());
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace sorvik::platform
