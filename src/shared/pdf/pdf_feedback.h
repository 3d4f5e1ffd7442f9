#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace sorvik::pdf {

// The modal "Generating PDF" card over the calling screen. With no screen
// (a test, a background export) it shows nothing.
class PdfWaitingIndicator
{
public:
    explicit PdfWaitingIndicator(QWidget *context);
    ~PdfWaitingIndicator();
    PdfWaitingIndicator(const PdfWaitingIndicator &) = delete;
    PdfWaitingIndicator &operator=(const PdfWaitingIndicator &) = delete;

    // Closes the card if the screen (and so the card) is still there.
    void close();

private:
    QPointer<QDialog> m_dialog;
};

// The "Error" alert with the message and one "OK" button; nothing without a
// screen that is still shown.
void showPdfFailureAlert(QWidget *context, const QString &message);

} // namespace sorvik::pdf
