#include "shared/pdf/pdf_document_model.h"

#include "core/number_format.h"
#include "core/records/record_fields.h"

#include <QJsonValue>
#include <QRegularExpression>

namespace sorvik::pdf {

namespace {

std::optional<QString> textOf(const QJsonObject &row, const char *column)
{
    return records::optionalTextField(row, QLatin1String(column));
}

QString firstWithText(const std::optional<QString> &first, const std::optional<QString> &second)
{
    if (first && !first->trimmed().isEmpty())
        return *first;
    return second.value_or(QString());
}

QString settingText(const QJsonObject &row, const char *column, const QString &fallback)
{
    const QJsonValue value = row.value(QLatin1String(column));
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isString())
        throw PdfBuildError(QStringLiteral("Print setting %1 is not a text").arg(QLatin1String(column)));
    return value.toString();
}

bool settingFlag(const QJsonObject &row, const char *column, bool fallback)
{
    const QJsonValue value = row.value(QLatin1String(column));
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isBool())
        throw PdfBuildError(
            QStringLiteral("Print setting %1 is not true or false").arg(QLatin1String(column)));
    return value.toBool();
}

} // namespace

CompanyDetails CompanyDetails::fromRecord(const std::optional<QJsonObject> &row)
{
    CompanyDetails company;
    if (!row)
        return company;
    const QJsonObject &r = *row;
    company.present = true;
    // The name the company was made and renamed with; older rows hold only
    // the second column.
    company.name = textOf(r, "company_name");
    if (!company.name || company.name->trimmed().isEmpty())
        company.name = textOf(r, "name");
    company.billingAddress = textOf(r, "billing_address");
    company.address = textOf(r, "address");
    company.city = textOf(r, "city");
    company.state = textOf(r, "state");
    company.pincode = textOf(r, "pincode");
    company.phone = textOf(r, "phone");
    company.email = textOf(r, "email");
    company.gstin = textOf(r, "gstin");
    company.drugLicenseNo = textOf(r, "drug_license_no");
    company.dlNo = textOf(r, "dl_no");
    company.logo = textOf(r, "logo");
    company.upi = textOf(r, "upi");
    company.bankName = textOf(r, "bank_name");
    company.accountNumber = textOf(r, "account_number");
    company.ifsc = textOf(r, "ifsc");
    company.branch = textOf(r, "branch");
    return company;
}

QString CompanyDetails::addressText() const
{
    return firstWithText(billingAddress, address);
}

QString CompanyDetails::cityStateLine() const
{
    const QString c = city.value_or(QString());
    const QString s = state.value_or(QString());
    if (c.isEmpty() && s.isEmpty())
        return {};
    return (c + QStringLiteral(", ") + s + QLatin1Char(' ') + pincode.value_or(QString())).trimmed();
}

QString CompanyDetails::drugLicenceNo() const
{
    return firstWithText(drugLicenseNo, dlNo).trimmed();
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
    PrintSettings settings;
    if (!row)
        return settings;
    const QJsonObject &r = *row;
    settings.invoiceTheme = settingText(r, "invoice_theme", settings.invoiceTheme);
    settings.brandColor = settingText(r, "brand_color", settings.brandColor);
    settings.paperSize = settingText(r, "paper_size", settings.paperSize);
    settings.printHeader = settingFlag(r, "print_header", settings.printHeader);
    settings.printFooter = settingFlag(r, "print_footer", settings.printFooter);
    settings.printLogo = settingFlag(r, "print_logo", settings.printLogo);
    // Only the value true prints the QR symbol.
    settings.printQrCode = r.value(QLatin1String("print_qr_code")) == QJsonValue(true);
    return settings;
}

QColor parseBrandColor(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    const QRegularExpressionMatch match = hex.match(text.trimmed());
    if (!match.hasMatch())
        throw PdfBuildError(QStringLiteral("Invalid brand colour: %1").arg(text));
    QString digits = match.captured(1);
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    const auto part = [&](int index) { return digits.mid(index * 2, 2).toInt(nullptr, 16); };
    return QColor(part(0), part(1), part(2), digits.size() == 8 ? part(3) : 255);
}

PartyDetails PartyDetails::fromRecord(const std::optional<QJsonObject> &row)
{
    PartyDetails party;
    if (!row)
        return party;
    party.address = textOf(*row, "address").value_or(QString()).trimmed();
    party.phone = textOf(*row, "phone_number").value_or(QString()).trimmed();
    party.gstin = textOf(*row, "gstin").value_or(QString()).trimmed();
    party.dlNo = textOf(*row, "dl_number").value_or(QString()).trimmed();
    return party;
}

PdfCell PdfCell::rupees(Money amount)
{
    return PdfCell(fmt::rupees2(amount));
}

PdfCell PdfCell::rupees(Decimal price)
{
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
