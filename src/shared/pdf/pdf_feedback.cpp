/*
 * Shows that a PDF is being made and, when that fails, an alert. The indicator opens its card on
 * construction and closes it on close() or destruction, whichever comes first. Without a widget
 * neither shows anything.
 */
#include "shared/pdf/pdf_feedback.h"

#include "shared/desktop/animated_loader.h"
#include "shared/desktop/loader_dialog.h"
#include "shared/desktop/navigator.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace sorvik::pdf {

PdfWaitingIndicator::PdfWaitingIndicator(QWidget *context)
{
    if (!context)
        return;
    m_dialog = showLoaderDialog(
        new AnimatedLoader(QStringLiteral("Generating PDF"), QStringLiteral("Please wait...")));
}

PdfWaitingIndicator::~PdfWaitingIndicator()
{
    close();
}

void PdfWaitingIndicator::close()
{
    // Null when no card was opened, when it is already closed, or when Qt has deleted it, so a
    // repeated call does nothing.
    if (!m_dialog)
        return;
    closeLoaderDialog(m_dialog);
    m_dialog.clear();
}

void showPdfFailureAlert(QWidget *context, const QString &message)
{
    if (!context)
        return;
    auto *alert = new QMessageBox(context->window());
    alert->setObjectName(QStringLiteral("pdfErrorAlert"));
    alert->setWindowTitle(QStringLiteral("Error"));
    alert->setText(message);
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    if (Navigator *navigator = Navigator::current()) {
        navigator->showDialog(alert); // owned and deleted by the navigator; nobody awaits it
    } else {
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    }
}

} // namespace sorvik::pdf
