#pragma once

#include "core/money.h"
#include "core/records/company_details.h"
#include "core/records/party_contact.h"
#include "core/records/print_settings.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>

namespace sorvik::pdf {

// A failure that ends a build (a malformed setting, a painting failure).
class PdfBuildError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    explicit PdfBuildError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// The company as the documents print it.
using CompanyDetails = records::CompanyDetails;

// "<city>, <state> <pincode>" when city or state has text, else "".
QString cityStateLine(const CompanyDetails &company);

// The header name: the company's name, else the session's company name, else
// "Business Name.".
QString resolveHeaderName(const CompanyDetails &company, const std::optional<QString> &sessionCompanyName);

// The print settings with their defaults (records::PrintSettings). A value
// of the wrong kind ends the build: fromRecord throws PdfBuildError.
struct PrintSettings : records::PrintSettings
{
    static PrintSettings fromRecord(const std::optional<QJsonObject> &row);
    bool secondTheme() const { return invoiceTheme == QLatin1String("Theme 2"); }
};

// "#" (optional) and 3, 6 or 8 hex digits (RGB, RRGGBB, RRGGBBAA). Anything
// else throws PdfBuildError.
QColor parseBrandColor(const QString &text);

// The party as the documents print it.
using PartyDetails = records::PartyContact;

// One cell of a document's table: a text printed as given, or a figure that
// this layer formats when it prints (callers hand over values, not texts).
class PdfCell
{
public:
    PdfCell() = default;
    PdfCell(QString text)
        : m_text(std::move(text))
    {
    } // NOLINT: texts are cells
    PdfCell(const char *text)
        : m_text(QString::fromUtf8(text))
    {
    } // NOLINT: texts are cells

    // "₹12.50"; a unit price with more decimals prints rounded to the paisa.
    static PdfCell rupees(Money amount);
    static PdfCell rupees(Decimal price);
    // "12.50", no symbol.
    static PdfCell amount(Money amount);
    // A quantity with at least one decimal: "2.0", "1.5".
    static PdfCell quantity(Decimal units);
    // A number in its shortest form: "2", "0.125".
    static PdfCell number(Decimal value);
    // A rate and "%": "18.0%" (at least one decimal), or with `decimals` fixed.
    static PdfCell percent(Decimal rate, std::optional<int> decimals = std::nullopt);
    // A rate in its shortest form and "%": "18%", "2.5%".
    static PdfCell shortPercent(Decimal rate);

    const QString &text() const { return m_text; }
    bool operator==(const PdfCell &) const = default;

private:
    QString m_text;
};

using PdfRow = QList<PdfCell>;

// The rows as they print.
QList<QStringList> printedRows(const QList<PdfRow> &rows);

// Everything an invoice-style document prints, already read and resolved.
// Figures stay money until they print.
struct InvoiceDocument
{
    CompanyDetails company;
    QString headerName;
    QString partyName;
    PartyDetails party;
    QStringList headers;
    QList<PdfRow> rows;
    Money totalDue, subtotal, discount, tax;
    QString date, title;
    // Receipts print their figures without "₹".
    bool rupeeSign = true;
    // What a payment QR asks for; none on documents nobody pays by scanning
    // (credit and debit notes, purchase bills).
    std::optional<Money> amountToPay;
    std::optional<QString> documentTitleOverride;
    bool isPurchaseBill = false;
    Money partyBalance;
    std::optional<Money> previousPartyBalance;
    PrintSettings print;
    QImage logo; // null: no logo

    // A total as this document prints it.
    QString figureText(Money amount) const;
};

// What a printed report says beside its rows: the period it covers and the
// total the screen shows. Empty texts print nothing.
struct TableSummary
{
    QString period; // "1/3/2026 - 31/3/2026"
    QString totalLabel; // "TOTAL SALES"
    QString totalText; // "₹1,000.00"
};

// A landscape table under a title.
struct TableDocument
{
    QString title;
    QStringList headers;
    QList<QStringList> rows;
    TableSummary summary;
    QString companyName; // "" prints no name line
    QString drugLicenceNo; // "" prints no licence line
    QDate generatedOn;
    PrintSettings print;
};

} // namespace sorvik::pdf
