/*
 * Turns an invoice into a FlowDocument of nested blocks in the first theme, and chooses between
 * the two themes for callers that leave it to the print settings. A short-lived builder parses the
 * accent colour first; its build() then joins the header, footer and body from methods that each
 * return one block. Optional details are tested where their line is added, so a missing one
 * usually takes its label with it. The badge is the one block with painting code of its own.
 */
#include "shared/pdf/invoice_layouts.h"

#include "shared/desktop/app_theme.h"
#include "shared/pdf/pdf_common_blocks.h"
#include "shared/pdf/pdf_table.h"
#include "shared/pdf/pdf_text_rules.h"
#include "shared/pdf/qr_symbol.h"
#include "shared/pdf/upi_payload.h"

#include <QPainter>
#include <QPainterPath>

namespace sorvik::pdf {

namespace {

// Both texts are fixed and are printed on every document of this theme, purchase bills included.
const QString kNoteText = QStringLiteral(
    "This invoice encompasses all items provided as outlined above. If there are any discrepancies, please "
    "reach out to our office immediately.");
const QString kTermsText = QStringLiteral(
    "Goods once sold cannot be returned. Payment due within 30 days. Late payments may incur interest.");

class Theme1
{
public:
    // The colour is parsed before a block is built, so a malformed one throws from here and no
    // half-built document exists.
    explicit Theme1(const InvoiceDocument &document)
        : d(document)
        , accent(parseBrandColor(document.print.brandColor))
    {
    }

    FlowDocument build() const
    {
        FlowDocument flow;
        flow.format = pageFormatFor(d.print.paperSize);
        flow.title = d.title;
        flow.header = header();
        flow.footer = documentFooter(d.print);
        // The note and the totals have equal weights, so neither column is favoured when the width
        // is shared out.
        flow.body = { linesTable(), space(24), row({ { noteColumn(), 1 }, { totalsColumn(), 1 } }, 40),
            space(40), text(QStringLiteral("Thank you for your Business"), style(14, true, accent)), space(8),
            gradientRule(accent, colors::lightGrey, 1), space(8), contactColumns() };
        return flow;
    }

private:
    QString titleText() const
    {
        // An override wins over the document's kind even when its text is empty, because only its
        // presence is tested.
        if (d.documentTitleOverride)
            return *d.documentTitleOverride;
        return d.isPurchaseBill ? QStringLiteral("PURCHASE BILL") : QStringLiteral("INVOICE");
    }

    BlockPtr badge() const
    {
        // Copied into locals so that the lambda owns what it paints. It must not capture the
        // builder, which is gone once layoutInvoiceTheme1 returns; copying the QImage is cheap, as
        // its pixels are shared.
        const QImage logo = d.logo;
        const QColor color = accent;
        const QString name = d.headerName;
        return drawn(QSizeF(56, 56), [logo, color, name](QPainter &painter, const QRectF &rect) {
            // The outline is 2 wide and centred on the path, so half of it falls outside. Moving
            // the frame in by 1 keeps that half within the badge's rectangle.
            const QRectF frame = rect.adjusted(1, 1, -1, -1);
            QPainterPath path;
            path.addRoundedRect(frame, 10, 10);
            painter.fillPath(path, Qt::white);
            if (!logo.isNull()) {
                // The clip cuts the logo's corners to the rounded frame. It has to be lifted again
                // before the outline is drawn, or the outline would lose its outer half.
                painter.save();
                painter.setClipPath(path);
                drawImageFitted(painter, logo, frame, ImageFit::Cover);
                painter.restore();
            } else {
                TextStyle letter = style(24, true, color, Qt::AlignCenter);
                painter.setFont(paintFont(letter, painter));
                painter.setPen(color);
                // Without a logo a letter stands in: "acme" gives "A", and an empty name gives
                // "B".
                const QString initial = name.isEmpty() ? QStringLiteral("B") : name.left(1).toUpper();
                painter.drawText(frame, Qt::AlignCenter, initial);
            }
            // Drawn last, so the outline lies over the edge of the logo.
            painter.setPen(QPen(color, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        });
    }

    BlockPtr companyBlock() const
    {
        const CompanyDetails &c = d.company;
        QList<BlockPtr> items { badge(), space(8), text(d.headerName, style(20, true, accent)), space(16),
            text(QStringLiteral("Office Address"), style(10, true)) };
        if (const QString address = c.addressText(); !address.isEmpty())
            items << text(address, style(9));
        if (const QString line = cityStateLine(c); !line.isEmpty())
            items << text(line, style(9));
        items << space(8);
        if (c.phone && !c.phone->isEmpty())
            items << text(*c.phone, style(9, true));
        // Trimmed before the test, so a number made only of blanks prints no line. The phone above
        // is tested as it stands.
        if (const QString gstin = c.gstin.value_or(QString()).trimmed(); !gstin.isEmpty())
            items << text(QStringLiteral("GSTIN: ") + gstin, style(9, true));
        if (const QString dl = c.drugLicenceNo(); !dl.isEmpty())
            items << text(QStringLiteral("D.L. No.: ") + dl, style(9, true));
        return column(items);
    }

    BlockPtr titleBlock() const
    {
        TextStyle heading = style(28, true, accent, Qt::AlignRight);
        heading.letterSpacing = 1.5;
        return column({ text(titleText(), heading), space(4),
                          text(QStringLiteral("No. ") + documentNumberLine(d.title),
                              style(11, true, Qt::black, Qt::AlignRight)),
                          space(2),
                          text(QStringLiteral("Date: ") + formatPdfHeaderDate(d.date),
                              style(10, true, Qt::black, Qt::AlignRight)) },
            Qt::AlignRight);
    }

    BlockPtr partyBlock() const
    {
        // The heading and the party's name are added untested; only the details after them can
        // drop out.
        QList<BlockPtr> items { text(QStringLiteral("To :"), style(10, true)),
            text(d.partyName, style(10, true)) };
        if (!d.party.address.isEmpty())
            items << text(d.party.address, style(9));
        if (!d.party.phone.isEmpty())
            items << text(QStringLiteral("Phone: ") + d.party.phone, style(9));
        if (const QString gstin = d.party.gstin.trimmed(); !gstin.isEmpty())
            items << text(QStringLiteral("GSTIN: ") + gstin, style(9));
        if (const QString dl = d.party.dlNo.trimmed(); !dl.isEmpty())
            items << text(QStringLiteral("D.L. No.: ") + dl, style(9));
        return column(items);
    }

    BlockPtr header() const
    {
        QList<BlockPtr> items;
        // The title block stays at the right in both cases; without the company block the party
        // moves up beside it. The contact and bank lines in the body do not depend on this
        // setting.
        if (d.print.printHeader) {
            items << row({ { companyBlock(), 1 }, { titleBlock(), 0 } }, 16) << space(16) << partyBlock();
        } else {
            items << row({ { partyBlock(), 1 }, { titleBlock(), 0 } }, 16);
        }
        items << space(20);
        return column(items);
    }

    BlockPtr linesTable() const
    {
        TableStyle s;
        // The white header text relies on the accent fill set below, so the two need to change
        // together.
        s.header = style(9, true, Qt::white);
        s.cell = style(8, true);
        s.headerFill = accent;
        s.alternateFill = theme::grey50;
        s.minRowHeight = 24;
        s.cellPadding = QMarginsF(3, 2, 3, 2);
        s.outerLine = accent;
        s.outerWidth = 0.8;
        s.outerRadius = 6;
        s.innerLine = colors::lightGrey;
        s.innerWidth = 0.5;
        return table(d.headers, printedRows(d.rows), s);
    }

    bool printsQr() const
    {
        // Also guards noteColumn, which dereferences the amount and the UPI id without testing
        // them again: a condition dropped here must be added there. An id made only of blanks
        // counts as none.
        return d.amountToPay && d.print.printQrCode && d.company.upi && !d.company.upi->trimmed().isEmpty();
    }

    BlockPtr noteColumn() const
    {
        QList<BlockPtr> items { text(QStringLiteral("Note:"), style(10, true)), space(4),
            text(kNoteText, style(8, false, colors::darkGrey)) };
        if (printsQr()) {
            items << space(16) << text(QStringLiteral("Scan to Pay via UPI"), style(9, true, accent))
                  << space(4)
                  << qrSymbol(upiPaymentPayload(*d.company.upi, d.company.name, *d.amountToPay), 70, accent);
        }
        return column(items);
    }

    BlockPtr totalsColumn() const
    {
        const TextStyle label = style(11, false, colors::grey);
        const TextStyle value = style(11);
        BoxStyle totalsBox;
        totalsBox.border = colors::grey;
        totalsBox.borderWidth = 0.8;
        totalsBox.radius = 6;
        totalsBox.padding = QMarginsF(10, 10, 10, 10);
        BoxStyle bar;
        bar.fill = accent;
        bar.padding = QMarginsF(16, 8, 16, 8);

        QList<BlockPtr> items {
            box(column({ labelValueRow(QStringLiteral("SUBTOTAL :"), label, d.figureText(d.subtotal), value),
                    space(4), labelValueRow(QStringLiteral("Tax VAT :"), label, d.figureText(d.tax), value),
                    space(4),
                    labelValueRow(QStringLiteral("DISCOUNT :"), label, d.figureText(d.discount), value) }),
                totalsBox),
            space(8),
            box(labelValueRow(QStringLiteral("TOTAL DUE :"), style(12, true, Qt::white),
                    d.figureText(d.totalDue), style(14, true, Qt::white)),
                bar)
        };
        // Tested for presence, not for value, so a previous balance of zero is still printed.
        if (d.previousPartyBalance) {
            items << space(12)
                  << labelValueRow(QStringLiteral("Previous Balance:"), style(10, true, colors::darkGrey),
                         balanceAmountText(*d.previousPartyBalance), style(12, true, colors::darkGrey));
        }
        // Unlike the previous balance, a current one of zero is left out. The others are red when
        // greater than Money() and purple otherwise, and carry a mark after the amount.
        if (!d.partyBalance.isZero()) {
            const QColor color = d.partyBalance > Money() ? theme::red700 : theme::purpleA700;
            items << space(6)
                  << labelValueRow(QStringLiteral("Current Balance:"), style(10, true, colors::darkGrey),
                         balanceAmountText(d.partyBalance) + QLatin1Char(' ') + balanceMark(d.partyBalance),
                         style(12, true, color));
        }
        return column(items, Qt::AlignRight);
    }

    BlockPtr infoColumn(const QString &heading, const QStringList &lines) const
    {
        QList<BlockPtr> items { text(heading, style(10, true, accent)), space(4) };
        // Lines are added untested, so leaving one out is up to the caller, as contactColumns does
        // with the email.
        for (const QString &line : lines)
            items << text(line, style(8));
        return column(items);
    }

    BlockPtr contactColumns() const
    {
        const CompanyDetails &c = d.company;
        // Only an absent value turns into dashes; one that is present but empty is printed as it
        // is.
        const auto orDashes
            = [](const std::optional<QString> &value) { return value.value_or(QStringLiteral("--")); };
        // A printed document never shows a made-up address: without one the line goes.
        QStringList contact;
        if (c.email && !c.email->trimmed().isEmpty())
            contact << QStringLiteral("Email us : ") + *c.email;
        contact << QStringLiteral("Call us  : ") + orDashes(c.phone);
        // The labels within a column are padded with blanks to the same number of characters, so a
        // new or changed label needs its padding adjusted.
        return row({ { infoColumn(QStringLiteral("Questions?"), contact), 1 },
                       { infoColumn(QStringLiteral("Payment Info :"),
                             { QStringLiteral("Bank    : ") + orDashes(c.bankName),
                                 QStringLiteral("A/C     : ") + orDashes(c.accountNumber),
                                 QStringLiteral("IFSC    : ") + orDashes(c.ifsc),
                                 QStringLiteral("UPI     : ") + orDashes(c.upi) }),
                           1 },
                       { infoColumn(QStringLiteral("Terms & Conditions/Note:"), { kTermsText }), 1 } },
            12);
    }

    // A reference, not a copy: the document has to outlive the builder.
    const InvoiceDocument &d;
    QColor accent;
};

} // namespace

FlowDocument layoutInvoiceTheme1(const InvoiceDocument &document)
{
    // The builder lives only for this expression, so the blocks it returns must hold their own
    // copies of what they need from it.
    return Theme1(document).build();
}

FlowDocument layoutInvoice(const InvoiceDocument &document)
{
    // The choice is made from the document's own print settings; calling one of the two layouts
    // directly bypasses it.
    return document.print.secondTheme() ? layoutInvoiceTheme2(document) : layoutInvoiceTheme1(document);
}

} // namespace sorvik::pdf
