#include "shared/pdf/pdf_feedback.h"

#if __has_include("shared/desktop/animated_loader.h")
#include "shared/desktop/animated_loader.h"
#define SORVIK_HAS_ANIMATED_LOADER 1
#endif

#include <QDialog>
#include <QLabel>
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
#ifdef SORVIK_HAS_ANIMATED_LOADER
        layout->addWidget(new AnimatedLoader(QStringLiteral("Generating PDF"), QStringLiteral("Please wait..."), this));
#else
        // Until the shared loader card is in this tree.
        layout->addWidget(new QLabel(QStringLiteral("Generating PDF"), this));
        layout->addWidget(new QLabel(QStringLiteral("Please wait..."), this));
#endif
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
