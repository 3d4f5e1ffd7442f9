/*
 * Holds the process-wide file dialog and builds the filter text that names the offered files. The
 * dialog lives in one static slot: instance() creates the desktop dialog when the slot is empty,
 * and setInstance() replaces what is there.
 */
#include "shared/platform/file_open_dialog.h"

#include "shared/platform/file_open_dialog_desktop.h"

#include <algorithm>

namespace sorvik::platform {

namespace {
std::shared_ptr<FileOpenDialog> &installedFileOpenDialog()
{
    static std::shared_ptr<FileOpenDialog> dialog;
    return dialog;
}
} // namespace

FileOpenDialog &FileOpenDialog::instance()
{
    // A reference to the slot, so the default created below is kept for later calls.
    std::shared_ptr<FileOpenDialog> &dialog = installedFileOpenDialog();
    if (!dialog)
        dialog = std::make_shared<DesktopFileOpenDialog>();
    return *dialog;
}

QString fileFilterFor(const QStringList &extensions)
{
    static const QStringList spreadsheets { QStringLiteral("xlsx"), QStringLiteral("xls"),
        QStringLiteral("csv") };
    static const QStringList images { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp") };
    // all_of is true for an empty list, so the callers below also test for emptiness; otherwise no
    // extensions would count as "Spreadsheets".
    const auto allIn = [&extensions](const QStringList &kind) {
        return std::all_of(extensions.cbegin(), extensions.cend(),
            [&kind](const QString &extension) { return kind.contains(extension); });
    };
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    QString kind = QStringLiteral("Files");
    if (!extensions.isEmpty() && allIn(spreadsheets))
        kind = QStringLiteral("Spreadsheets");
    else if (!extensions.isEmpty() && allIn(images))
        kind = QStringLiteral("Images");
    else if (extensions == QStringList { QStringLiteral("pdf") })
        kind = QStringLiteral("PDF files");
    // "png" and "pdf" together match no single kind and give "Files (*.png *.pdf)".
    return QStringLiteral("%1 (%2)").arg(kind, patterns.join(QLatin1Char(' ')));
}

void FileOpenDialog::setInstance(std::shared_ptr<FileOpenDialog> dialog)
{
    installedFileOpenDialog() = std::move(dialog);
}

} // namespace sorvik::platform
