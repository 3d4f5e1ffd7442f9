/*
 * Lays out a table report as a landscape flow document: an optional header, a footer made from the
 * print settings, the table, and a closing total when there is one. Empty optional fields drop
 * their header line instead of printing a bare label.
 */
#include "shared/pdf/invoice_layouts.h"

#include "shared/desktop/app_theme.h"
#include "shared/pdf/pdf_common_blocks.h"
#include "shared/pdf/pdf_table.h"

namespace sorvik::pdf {

FlowDocument layoutTableDocument(const TableDocument &document)
{
    const QColor lineColor = theme::grey400;
    FlowDocument flow;
    flow.format = pageFormatFor(document.print.paperSize, QPageLayout::Landscape);
    flow.title = document.title;
    // With the header switched off, flow.header keeps its default, while flow.title above is still
    // set.
    if (document.print.printHeader) {
        QList<BlockPtr> items;
        // Trimming serves only this test, so a name of blanks is skipped but a real name prints as
        // stored.
        if (!document.companyName.trimmed().isEmpty())
            items << text(document.companyName, style(18, true));
        items << text(document.title, style(24, true));
        if (!document.summary.period.isEmpty())
            items << text(
                QStringLiteral("Period: ") + document.summary.period, style(12, true, colors::darkGrey));
        items << text(
            QStringLiteral("Generated on: ") + document.generatedOn.toString(QStringLiteral("yyyy-MM-dd")),
            style(12, false, colors::grey));
        if (!document.drugLicenceNo.isEmpty())
            items << text(
                QStringLiteral("D.L. No.: ") + document.drugLicenceNo, style(11, false, colors::darkGrey));
        items << space(10) << rule(lineColor, 0.5) << space(20);
        flow.header = column(items);
    }
    flow.footer = documentFooter(document.print);

    TableStyle s;
    s.header = style(10, true, Qt::white);
    s.cell = style(9);
    s.headerFill = theme::blueGrey800;
    s.minRowHeight = 30;
    s.cellPadding = QMarginsF(5, 5, 5, 5);
    // Outer and inner lines share one color and width, so the grid looks uniform.
    s.outerLine = lineColor;
    s.outerWidth = 0.5;
    s.innerLine = lineColor;
    s.innerWidth = 0.5;
    // This assignment sets the whole body, so the total must be appended after it; label "Total"
    // and text "500.00" print "Total: 500.00".
    flow.body = { table(document.headers, document.rows, s) };
    // The total closes the table, as the bar under the screen's table does.
    if (!document.summary.totalText.isEmpty())
        flow.body << space(12)
                  << text(document.summary.totalLabel + QStringLiteral(": ") + document.summary.totalText,
                         style(12, true));
    return flow;
}

} // namespace sorvik::pdf
