#pragma once

#include "shared/pdf/pdf_blocks.h"
#include "shared/pdf/pdf_page_format.h"

#include <QByteArray>

class QPagedPaintDevice;

namespace sorvik::pdf {

// A multi-page document: the header block at the top of every page, the
// footer block at the bottom of every page, and the body flowing between
// them. A block that does not fit the rest of a page starts the next one; a
// table is split between rows and repeats its header row on every page.
struct FlowDocument
{
    PageFormat format;
    BlockPtr header; // may be null
    BlockPtr footer; // may be null
    QList<BlockPtr> body;
    QString title; // the PDF's own title entry
};

// Paints the document on a paged device (a PDF writer or a printer whose
// painter starts at the paper's corner). Returns the number of pages.
int paintDocument(const FlowDocument &document, QPagedPaintDevice &device);

// The document as PDF bytes; vector text with the bundled fonts embedded.
QByteArray renderPdf(const FlowDocument &document);

} // namespace sorvik::pdf
