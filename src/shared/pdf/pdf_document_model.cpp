/*
 * Turns stored values into what documents print: address and header lines, settings, a brand
 * colour and table cells. A cell is formatted once, when its PdfCell is built, so printedRows just
 * copies the texts out. A setting or colour that cannot be read leaves here as PdfBuildError.
 */
#include "shared/pdf/pdf_document_model.h"

#include "core/number_format.h"

#include <QRegularExpression>

namespace sorvik::pdf {

QString cityStateLine(const CompanyDetails &company)
{
    const QString c = company.city.value_or(QString());
    const QString s = company.state.value_or(QString());
    if (c.isEmpty() && s.isEmpty())
        return {};
    // The trim drops the space left at the end when there is no pincode: "Pune, Maharashtra "
    // becomes "Pune, Maharashtra".
    return (c + QStringLiteral(", ") + s + QLatin1Char(' ') + company.pincode.value_or(QString())).trimmed();
}

QString resolveHeaderName(const CompanyDetails &company, const std::optional<QString> &sessionCompanyName)
{
    if (company.name && !company.name->isEmpty())
        return *company.name;
    if (sessionCompanyName)
        return *sessionCompanyName;
    return QStringLiteral("Business Name.");
}

PrintSettings PrintSettings::fromRecord(const std::optional<QJsonObject> &row)
{
    try {
        return PrintSettings { records::PrintSettings::fromRecord(row) };
    } catch (const records::PrintSettingError &e) {
        throw PdfBuildError(e.what());
    }
}

QColor parseBrandColor(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    const QRegularExpressionMatch match = hex.match(text.trimmed());
    if (!match.hasMatch())
        throw PdfBuildError(QStringLiteral("Invalid brand colour: %1").arg(text));
    QString digits = match.captured(1);
    // Each digit of the short form is doubled: "f80" becomes "ff8800", which is 255, 136, 0.
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    // The pattern has already admitted hex digits alone, so the conversion needs no error check.
    // Alpha is the last pair here, unlike Qt's own "#AARRGGBB" text form: "FF880080" gives red
    // 255, green 136, blue 0, alpha 128.
    const auto part = [&](int index) { return digits.mid(index * 2, 2).toInt(nullptr, 16); };
    return QColor(part(0), part(1), part(2), digits.size() == 8 ? part(3) : 255);
}

PdfCell PdfCell::rupees(Money amount)
{
    return PdfCell(fmt::rupees2(amount));
}

PdfCell PdfCell::rupees(Decimal price)
{
    // Rounds first, then goes through the Money overload, so prices and amounts print in the same
    // form.
    return rupees(roundToPaisa(Exact(price)));
}

PdfCell PdfCell::amount(Money amount)
{
    return PdfCell(fmt::fixed2(amount));
}

PdfCell PdfCell::quantity(Decimal units)
{
    return PdfCell(fmt::plainDecimal(units));
}

PdfCell PdfCell::number(Decimal value)
{
    return PdfCell(value.toText());
}

PdfCell PdfCell::percent(Decimal rate, std::optional<int> decimals)
{
    return PdfCell((decimals ? fmt::fixedN(rate, *decimals) : fmt::plainDecimal(rate)) + QLatin1Char('%'));
}

PdfCell PdfCell::shortPercent(Decimal rate)
{
    return PdfCell(rate.toText() + QLatin1Char('%'));
}

QList<QStringList> printedRows(const QList<PdfRow> &rows)
{
    QList<QStringList> printed;
    printed.reserve(rows.size());
    for (const PdfRow &row : rows) {
        QStringList texts;
        texts.reserve(row.size());
        for (const PdfCell &cell : row)
            texts.append(cell.text());
        printed.append(texts);
    }
    return printed;
}

QString InvoiceDocument::figureText(Money amount) const
{
    return rupeeSign ? fmt::rupees2(amount) : fmt::fixed2(amount);
}

} // namespace sorvik::pdf
