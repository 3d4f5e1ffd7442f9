#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace sorvik::platform {

// The desktop's dialog for choosing one file to read.
class FileOpenDialog
{
public:
    virtual ~FileOpenDialog() = default;

    // The chosen file's path; none when the user cancelled. `extensions`
    // are lower-case, without the dot ("png"), and name what is offered.
    virtual QCoro::Task<std::optional<QString>> pickFile(
        QWidget *parent, QString title, QStringList extensions)
        = 0;

    // The process-wide dialog: set at start-up (tests install a recording
    // one); the desktop dialog when nothing was set.
    static FileOpenDialog &instance();
    static void setInstance(std::shared_ptr<FileOpenDialog> dialog);
};

// The dialog's filter for `extensions`, named by what the files hold:
// "Spreadsheets (*.xlsx *.xls)", "Images (*.png *.jpg)", "PDF files (*.pdf)",
// or "Files (...)" for a mix.
QString fileFilterFor(const QStringList &extensions);

} // namespace sorvik::platform
