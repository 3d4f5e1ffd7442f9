#pragma once

#include <QString>

// The column names of `document_number_counters` (made by step 13), written
// once for the document numbering that reads and raises them.
namespace sorvik::backend::columns {

// The last number each company gave each series of documents: a series is
// a document table and the prefix its numbers start with.
struct DocumentNumberCounters
{
    static inline const QString table = QStringLiteral("document_number_counters");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString series = QStringLiteral("series");
    static inline const QString prefix = QStringLiteral("prefix");
    static inline const QString lastNumber = QStringLiteral("last_number");
};

} // namespace sorvik::backend::columns
