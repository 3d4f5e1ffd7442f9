#pragma once

#include "shared/pdf/pdf_requests.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace sorvik::sales {

// Everything an invoice or credit-note document is built from, gathered by a
// plain function so that tests can check it without building the PDF.
using InvoicePdfArgs = pdf::InvoicePdfRequest;

// Hands the arguments to the document builder, which shows its own
// progress and failures on `context`.
QCoro::Task<void> shareInvoicePdf(QWidget *context, InvoicePdfArgs args);

} // namespace sorvik::sales
