/*
 * Describes one invoice design as a FlowDocument: trees of blocks for the page header, footer and
 * body, which are measured and painted elsewhere. layoutInvoiceTheme2 wraps the document in a
 * short-lived Theme2, whose build() calls the section methods; each reads the same document and
 * returns a finished block. The header carries the letterhead, title band, supply details and both
 * party halves, while the body carries the lines table and then the amounts panel. Frames,
 * dividers, rules and table lines share one colour and width, so the sections join into a single
 * grid. Figures are printed as the document gives them; nothing is added up here.
 */
#include "shared/pdf/invoice_layouts.h"

#include "shared/desktop/app_theme.h"
#include "shared/pdf/pdf_common_blocks.h"
#include "shared/pdf/pdf_table.h"
#include "shared/pdf/pdf_text_rules.h"

#include <QPainter>

namespace sorvik::pdf {

namespace {

const QColor kAccent = theme::blueMist;
const QColor kLine = theme::grey400;
// Shared by the frames, the dividers, the rules and the table, so strokes look alike where two
// sections meet.
constexpr qreal kLineWidth = 0.5;

// Two parts side by side (the left one `leftShare` of the width) with a thin
// line above them and one between them.
class DividedBlock : public Block
{
public:
    // leftShare is a fraction between 0 and 1, and the right part gets the remainder.
    DividedBlock(BlockPtr left, BlockPtr right, qreal leftShare)
        : m_left(std::move(left))
        , m_right(std::move(right))
        , m_share(leftShare)
    {
    }
    qreal naturalWidth() const override { return m_left->naturalWidth() + m_right->naturalWidth(); }
    qreal heightFor(qreal width) const override
    {
        // Each part is measured at the width paint gives it, and the taller one sets the height.
        // At width 500 and share 0.6 the parts are measured at 300 and 200.
        return std::max(m_left->heightFor(width * m_share), m_right->heightFor(width * (1 - m_share)));
    }
    void paint(QPainter &painter, const QRectF &rect) const override
    {
        // This split has to match the one in heightFor, or texts would wrap differently from what
        // was measured.
        const qreal leftWidth = rect.width() * m_share;
        // Both parts get the full height, including the shorter one, so their tops line up.
        m_left->paint(painter, QRectF(rect.left(), rect.top(), leftWidth, rect.height()));
        m_right->paint(
            painter, QRectF(rect.left() + leftWidth, rect.top(), rect.width() - leftWidth, rect.height()));
        // The lines are drawn after the parts, because a part with a filled band, such as the
        // party headings, would otherwise paint over them.
        painter.save();
        painter.setPen(QPen(kLine, kLineWidth));
        painter.drawLine(rect.topLeft(), rect.topRight());
        // Runs the height of the whole block, so the divider reaches the bottom even beside a
        // shorter part.
        painter.drawLine(
            QPointF(rect.left() + leftWidth, rect.top()), QPointF(rect.left() + leftWidth, rect.bottom()));
        painter.restore();
    }

private:
    BlockPtr m_left;
    BlockPtr m_right;
    qreal m_share;
};

BlockPtr divided(BlockPtr left, BlockPtr right, qreal leftShare = 0.5)
{
    return std::make_shared<DividedBlock>(std::move(left), std::move(right), leftShare);
}

// The border takes up room of its own: the child is laid out 0.5 further in on each side, so it
// does not run under the frame.
BlockPtr framed(BlockPtr child)
{
    BoxStyle frame;
    frame.border = kLine;
    frame.borderWidth = kLineWidth;
    return box(std::move(child), frame);
}

// The fill covers the whole width the band is given; the padding only moves the child inwards.
BlockPtr band(BlockPtr child, QMarginsF padding)
{
    BoxStyle s;
    s.fill = kAccent;
    s.padding = padding;
    return box(std::move(child), s);
}

class Theme2
{
public:
    explicit Theme2(const InvoiceDocument &document)
        : d(document)
    {
    }

    FlowDocument build() const
    {
        FlowDocument flow;
        flow.format = pageFormatFor(d.print.paperSize);
        flow.title = d.title;
        // The gap lies outside the frame, so it separates the border from the body below instead
        // of adding room inside the box.
        flow.header = column({ framed(headerContent()), space(6) });
        flow.footer = documentFooter(d.print);
        // With 500 inside the frame, the bank details and terms get 300 and the figures 200.
        flow.body = { linesTable(), framed(divided(amountsLeft(), amountsRight(), 0.6)) };
        return flow;
    }

private:
    // Only a missing override falls back to the invoice heading; one that is set but empty is used
    // as it is.
    QString titleText() const { return d.documentTitleOverride.value_or(QStringLiteral("TAX INVOICE")); }

    // The receipt pair for a receipt, a note pair for other overrides, the
    // invoice pair otherwise.
    std::pair<QString, QString> numberAndDateLabels() const
    {
        // The missing override has to be handled first, since the comparison below dereferences
        // it.
        if (!d.documentTitleOverride)
            return { QStringLiteral("Invoice No."), QStringLiteral("Invoice Date") };
        // The match is exact and case-sensitive: "Payment Receipt" would get the note labels.
        if (*d.documentTitleOverride == QLatin1String("PAYMENT RECEIPT"))
            return { QStringLiteral("Receipt No."), QStringLiteral("Receipt Date") };
        return { QStringLiteral("Note No."), QStringLiteral("Note Date") };
    }

    // Logo and copy marks have flex 0 and keep their natural widths, while the middle column has
    // flex 1 and takes the rest. With 484 inside the padding, two gaps of 8, a logo of 60 and
    // marks 80 wide leave 328 for the company's lines.
    BlockPtr companyRow() const
    {
        const CompanyDetails &c = d.company;
        // Without a logo, a block 80 wide and 0 high holds the left column open without adding to
        // the row's height. A real logo is scaled to fit 60 by 60.
        const BlockPtr logo = d.logo.isNull() ? drawn(QSizeF(80, 0), [](QPainter &, const QRectF &) {})
                                              : picture(d.logo, QSizeF(60, 60), ImageFit::ContainBottomLeft);
        const Qt::Alignment centre = Qt::AlignHCenter;
        QList<BlockPtr> middle { text(d.headerName, style(14, true, Qt::black, centre)) };
        // This line and the ones after it are added only when they have text, so a missing value
        // leaves no blank line in the column.
        if (const QString address = c.addressText(); !address.isEmpty())
            middle << text(address, style(8, false, Qt::black, centre));
        if (const QString line = cityStateLine(c); !line.isEmpty())
            middle << text(line, style(8, false, Qt::black, centre));
        // A missing GSTIN and an empty one are treated alike.
        if (const QString gstin = c.gstin.value_or(QString()); !gstin.isEmpty())
            middle << text(QStringLiteral("GSTIN : ") + gstin, style(9, true, Qt::black, centre));
        if (const QString dl = c.drugLicenceNo(); !dl.isEmpty())
            middle << text(QStringLiteral("D.L. No. : ") + dl, style(9, true, Qt::black, centre));
        const TextStyle mark = style(6, false, Qt::black, Qt::AlignRight);
        // The column is as wide as its longest mark, and the shorter marks are aligned to that
        // right edge.
        const BlockPtr marks = column({ text(QStringLiteral("Original for Recipient"), mark),
            text(QStringLiteral("Duplicate for Transporter"), mark),
            text(QStringLiteral("Triplicate for Supplier"), mark) });
        return padded(row({ { logo, 0 }, { column(middle), 1 }, { marks, 0 } }, 8), QMarginsF(8, 8, 8, 8));
    }

    BlockPtr supplyGrid() const
    {
        const TextStyle s = style(8);
        // Every line in both halves is given the same label width of 80, so the values start at
        // the same offset.
        const auto line = [&](const QString &label, const QString &value) {
            return fixedLabelLine(label, 80, QStringLiteral(": ") + value, s);
        };
        const auto [numberLabel, dateLabel] = numberAndDateLabels();
        // One date serves both the document's own date line and the date of supply.
        const QString date = formatPdfHeaderDate(d.date);
        // A company without a state keeps its line and shows just the colon, so the grid has the
        // same number of lines on every document. The city on the right works the same way.
        const BlockPtr left
            = padded(column({ line(QStringLiteral("Reverse Charge"), QStringLiteral("No")),
                         line(numberLabel, documentNumberLine(d.title)), line(dateLabel, date),
                         line(QStringLiteral("State"), d.company.state.value_or(QString())) }),
                QMarginsF(4, 2, 4, 2));
        const BlockPtr right
            = padded(column({ line(QStringLiteral("Vehicle No."), QString()),
                         line(QStringLiteral("Date of Supply"), date),
                         line(QStringLiteral("Place of Supply"), d.company.city.value_or(QString())) }),
                QMarginsF(4, 2, 4, 2));
        return divided(left, right);
    }

    // Both halves are filled from the same party, so receiver and consignee differ only in the
    // heading and in whether the drug licence may appear.
    BlockPtr partyHalf(const QString &heading, bool withDrugLicence) const
    {
        const TextStyle s = style(8);
        const auto line = [&](const QString &label, const QString &value) {
            return fixedLabelLine(label, 40, QStringLiteral(": ") + value, s);
        };
        // The name line is added unconditionally, so the column has at least one line even when
        // the other details are empty.
        QList<BlockPtr> lines { line(QStringLiteral("Name"), d.partyName) };
        if (!d.party.address.isEmpty())
            lines << line(QStringLiteral("Address"), d.party.address);
        if (!d.party.gstin.isEmpty())
            lines << line(QStringLiteral("GSTIN"), d.party.gstin);
        if (withDrugLicence && !d.party.dlNo.isEmpty())
            lines << line(QStringLiteral("D.L. No."), d.party.dlNo);
        if (!d.party.phone.isEmpty())
            lines << line(QStringLiteral("Mobile"), d.party.phone);
        // The band sits outside the padded column, so its fill runs from edge to edge of the half
        // while heading and lines keep the same indent of 4.
        return column({ band(text(heading, style(8, true)), QMarginsF(4, 4, 4, 4)),
            padded(column(lines), QMarginsF(4, 4, 4, 4)) });
    }

    BlockPtr headerContent() const
    {
        QList<BlockPtr> items;
        // Switching the header off drops just the letterhead; the title, supply details and
        // parties are still printed.
        if (d.print.printHeader)
            items << companyRow();
        // No padding at the sides, so the title is centred over the full width of the frame.
        items << band(text(titleText(), style(10, true, Qt::black, Qt::AlignHCenter)), QMarginsF(0, 4, 0, 4))
              << supplyGrid()
              << divided(partyHalf(QStringLiteral("Details of Receiver | Billed to:"), true),
                     partyHalf(QStringLiteral("Details of Consignee | Shipped to:"), false));
        return column(items);
    }

    BlockPtr linesTable() const
    {
        // The serial number column is added to the headers here and to each row below. Both have
        // to be done together, or the cells would stand one column off their headings.
        QStringList headers { QStringLiteral("Sr.") };
        headers << d.headers;
        QList<QStringList> rows;
        const QList<QStringList> printed = printedRows(d.rows);
        rows.reserve(printed.size());
        // Numbers follow the printed rows, not d.rows: the row at index 0 shows 1.
        for (int i = 0; i < printed.size(); ++i)
            rows.append(QStringList { QString::number(i + 1) } + printed[i]);
        TableStyle s;
        s.header = style(8, true);
        s.cell = style(8);
        s.headerFill = kAccent;
        s.minRowHeight = 20;
        s.cellPadding = QMarginsF(4, 2, 4, 2);
        s.outerLine = kLine;
        s.outerWidth = kLineWidth;
        s.innerLine = kLine;
        s.innerWidth = kLineWidth;
        return table(headers, rows, s);
    }

    BlockPtr amountsLeft() const
    {
        const CompanyDetails &c = d.company;
        const TextStyle s = style(8);
        // The dashes replace a value that is absent; a value present but empty prints only the
        // colon.
        const auto bank = [&](const QString &label, const std::optional<QString> &value) {
            return fixedLabelLine(label, 80, QStringLiteral(": ") + value.value_or(QStringLiteral("--")), s);
        };
        return padded(
            column({ text(QStringLiteral("Total Invoice Amount in words:"), s),
                text(QStringLiteral("--"), style(8, true)), space(8),
                text(QStringLiteral("Bank Details"), style(9, true)),
                bank(QStringLiteral("Account Holder"), c.name),
                bank(QStringLiteral("Bank A/c Number"), c.accountNumber),
                bank(QStringLiteral("Bank IFSC Code"), c.ifsc), bank(QStringLiteral("Bank Name"), c.bankName),
                bank(QStringLiteral("Bank Branch"), c.branch), space(8),
                text(QStringLiteral("Terms And Conditions:"), style(8, true)),
                text(QStringLiteral("1. Goods once sold will not be taken back."), style(7)),
                text(QStringLiteral("2. Interest @ 18% p.a. will be charged if not paid within time."),
                    style(7)) }),
            QMarginsF(4, 4, 4, 4));
    }

    // The panel has two parts: the figures, separated by rules, and a closing column that grows
    // with the balances there are to show.
    BlockPtr amountsRight() const
    {
        const TextStyle s = style(8);
        const QMarginsF inside(4, 4, 4, 4);
        const auto amountRow = [&](const QString &label, const QString &value) {
            return padded(labelValueRow(label, s, value, s), inside);
        };
        const TextStyle centred = style(7, false, Qt::black, Qt::AlignHCenter);
        QList<BlockPtr> closing { text(
            QStringLiteral("Certified that the particulars given above are true and correct"), centred) };
        // Tests whether a previous balance was given, not its amount, so a previous balance of
        // zero is still printed. The updated balance below is left out at zero.
        if (d.previousPartyBalance) {
            closing << space(8)
                    << text(QStringLiteral("Previous Balance: ") + balanceAmountText(*d.previousPartyBalance),
                           style(9, true, colors::darkGrey, Qt::AlignHCenter));
        }
        if (!d.partyBalance.isZero()) {
            closing << space(4)
                    << text(QStringLiteral("Updated Balance: ") + balanceAmountText(d.partyBalance)
                               + QLatin1Char(' ') + balanceMark(d.partyBalance),
                           style(10, true, theme::red700, Qt::AlignHCenter));
        }
        // The space of 30 is the room for a signature between the company's name and the signatory
        // line.
        closing << space(12)
                << text(QStringLiteral("For, ") + d.company.name.value_or(QStringLiteral("--")),
                       style(9, true, Qt::black, Qt::AlignHCenter))
                << space(30)
                << text(QStringLiteral("Authorised Signatory"), style(8, false, Qt::black, Qt::AlignHCenter));

        // The rules stand between the padded rows, not inside them, so they run the full width of
        // the panel and meet the divider on its left.
        return column({ amountRow(QStringLiteral("Total Amount Before Tax"), d.figureText(d.subtotal)),
            rule(kLine, kLineWidth), amountRow(QStringLiteral("Tax Amount / GST"), d.figureText(d.tax)),
            rule(kLine, kLineWidth), amountRow(QStringLiteral("Discount"), d.figureText(d.discount)),
            rule(kLine, kLineWidth),
            band(labelValueRow(QStringLiteral("Amount With Tax"), style(9, true), d.figureText(d.totalDue),
                     style(9, true)),
                inside),
            rule(kLine, kLineWidth), padded(column(closing), inside) });
    }

    // A reference, not a copy: the document must outlive this object.
    const InvoiceDocument &d;
};

} // namespace

FlowDocument layoutInvoiceTheme2(const InvoiceDocument &document)
{
    // The temporary is gone after this statement, so the blocks must hold their own values and not
    // point back into it.
    return Theme2(document).build();
}

} // namespace sorvik::pdf
