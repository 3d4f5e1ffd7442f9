#pragma once

#include "core/period_presets.h"
#include "features/reports/report_definition.h"
#include "features/reports/report_reads.h"
#include "support/await.h"
#include "support/company_fixture.h"
#include "support/test_support.h"

#include <QDate>

namespace sorvik::test {

// The company fixture with the bills, lines and parties reports read.
struct ReportsFixture : CompanyFixture
{
    ReportsFixture() { requireIsolatedHome(); }

    reports::ReportPeriod period(QDate from, QDate to) const
    {
        return {companyId(), rangeStartIso(from), rangeEndIso(to)};
    }

    QString party(const QString &name, const QString &type = QStringLiteral("Customer"),
                  const QString &phone = {}, double balance = 0) const
    {
        return insert(QStringLiteral("parties"), {{"company_id", companyId()},
                                                  {"party_name", name},
                                                  {"party_type", type},
                                                  {"phone_number", phone},
                                                  {"balance", balance}});
    }

    // A bill of `table`; no party when `partyId` is empty.
    QString bill(const QString &table, const QString &number, const QString &date, double total, double tax = 0,
                 double discount = 0, const QString &partyId = {}) const
    {
        backend::Record row{{"company_id", companyId()}, {"bill_number", number}, {"bill_date", date},
                            {"total_amount", total},     {"tax_amount", tax},     {"discount_amount", discount}};
        if (!partyId.isEmpty())
            row.insert(QStringLiteral("party_id"), partyId);
        return insert(table, row);
    }

    QString sale(const QString &number, const QString &date, double total, double tax = 0, double discount = 0,
                 const QString &partyId = {}) const
    {
        return bill(QStringLiteral("sale_bills"), number, date, total, tax, discount, partyId);
    }

    QString purchase(const QString &number, const QString &date, double total, double tax = 0, double discount = 0,
                     const QString &partyId = {}) const
    {
        return bill(QStringLiteral("purchase_bills"), number, date, total, tax, discount, partyId);
    }

    QString item(const QString &name, const QString &hsn = {}) const
    {
        return insert(QStringLiteral("items"), {{"company_id", companyId()}, {"name", name}, {"hsn_code", hsn}});
    }

    void saleLine(const QString &billId, const QString &itemId, double quantity, double total, double rate = 0) const
    {
        insert(QStringLiteral("sale_bill_items"), {{"sale_bill_id", billId},
                                                   {"item_id", itemId},
                                                   {"quantity", quantity},
                                                   {"total_price", total},
                                                   {"tax_rate", rate}});
    }
};

// A report's rows as they show, and its total.
struct ShownReport
{
    QList<QStringList> rows;
    QString total;
};

inline ShownReport shownReport(const reports::ReportDefinition &report, const reports::ReportPeriod &period)
{
    const reports::ReportResult result = await(reports::runReport(report, period));
    ShownReport shown;
    for (const reports::ReportRow &row : result.rows)
        shown.rows.append(reports::rowTexts(row, report.columns));
    shown.total = reports::valueText(result.total, report.totalFormat);
    return shown;
}

} // namespace sorvik::test
