#include "shared/pdf/pdf_feedback.h"

#include "shared/desktop/animated_loader.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::pdf {

namespace {

// A card that neither a click outside nor Esc closes.
class WaitingDialog : public QDialog
{
public:
    explicit WaitingDialog(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("pdfWaitingDialog"));
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new AnimatedLoader(QStringLiteral("Generating PDF"), QStringLiteral("Please wait..."), this));
    }
    void reject() override {}
};

} // namespace

PdfWaitingIndicator::PdfWaitingIndicator(QWidget *context)
{
    if (!context)
        return;
    auto *dialog = new WaitingDialog(context->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    m_dialog = dialog;
}

PdfWaitingIndicator::~PdfWaitingIndicator()
{
    close();
}

void PdfWaitingIndicator::close()
{
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog.clear();
    }
}

void showPdfFailureAlert(QWidget *context, const QString &message)
{
    if (!context)
        return;
    auto *alert = new QMessageBox(context->window());
    alert->setObjectName(QStringLiteral("pdfErrorAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(QStringLiteral("Error"));
    alert->setText(message);
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert->open();
}

} // namespace sorvik::pdf
