#pragma once

#include "shared/platform/share_service.h"

#include <QDialog>

namespace sorvik::platform {

// The step after a document is made: its file name and "Save As…", "Open"
// (the default PDF viewer), "Print" and "Close". A save closes the dialog
// and a snack bar names the folder the file went to.
class ShareDialog : public QDialog
{
    Q_OBJECT
public:
    ShareDialog(QByteArray bytes, const QString &fileName, PrintCallback print, QWidget *parent = nullptr);

    const QString &fileName() const { return m_fileName; }

    // The buttons' actions, public for tests that drive the dialog.
    void saveAs();
    void openInViewer();
    void printDocument();

Q_SIGNALS:
    // The document was written to `path`.
    void saved(const QString &path);

private:
    void fail(const QString &context, const QString &error);

    QByteArray m_bytes;
    QString m_fileName;
    PrintCallback m_print;
};

// "PDF saved to <folder>" for a file saved at `path`.
QString savedToFolderMessage(const QString &path);

} // namespace sorvik::platform
