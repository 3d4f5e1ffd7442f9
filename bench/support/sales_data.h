#pragma once

#include <QDate>
#include <QString>

namespace sorvik::bench {

// The shape of a generated installation: companies, each with its parties,
// items, batches and invoices (with lines) spread evenly over the years.
struct SalesDataShape
{
    int companies = 1;
    int invoicesPerCompany = 100000;
    int parties = 500;
    int items = 2000;
    int batchesPerItem = 2;
    int linesPerInvoice = 2;
    QDate firstDay = QDate(2022, 1, 1);
    int years = 4;
};

struct SalesData
{
    QString folder; // the data folder holding sorvik.db
    QString company; // id of the first company
};

// Generates the data once into a cached folder (under $SORVIK_BENCH_DATA or
// the temporary folder) and returns it; later runs reuse it.
SalesData salesData(const SalesDataShape &shape);

// Deterministic ids in UUID form, so that keys are as long as real ones.
QString benchId(int kind, qint64 number);

} // namespace sorvik::bench
