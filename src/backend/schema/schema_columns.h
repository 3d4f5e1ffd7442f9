#pragma once

#include "backend/schema.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/party_columns.h"

#include <QJsonObject>

// Small builders that keep the table lists readable: one line per column.
namespace sorvik::backend::schema {

struct Column : ColumnDef
{
    Column(const QString &columnName, ColumnKind columnKind)
    {
        name = columnName;
        kind = columnKind;
    }
    Column &required()
    {
        notNull = true;
        return *this;
    }
    Column &defaultsTo(const QJsonValue &value)
    {
        defaultValue = value;
        return *this;
    }
    Column &madeByServer(ServerDefault made)
    {
        serverDefault = made;
        return *this;
    }
    Column &refersTo(const QString &table, OnDelete onDelete)
    {
        ForeignKey key;
        key.table = table;
        key.onDelete = onDelete;
        ColumnDef::references = key;
        return *this;
    }
};

inline Column text(const QString &name)
{
    return { name, ColumnKind::Text };
}
inline Column number(const QString &name)
{
    return { name, ColumnKind::Number };
}
inline Column integer(const QString &name)
{
    return { name, ColumnKind::Integer };
}
inline Column boolean(const QString &name)
{
    return { name, ColumnKind::Boolean };
}
inline Column json(const QString &name)
{
    return { name, ColumnKind::Json };
}
inline Column date(const QString &name)
{
    return { name, ColumnKind::Date };
}
inline Column timestamp(const QString &name)
{
    return { name, ColumnKind::Timestamp };
}

// The row id every table carries: text made by the server.
inline Column idColumn()
{
    return text(columns::AnyRows::id).required().madeByServer(ServerDefault::Uuid);
}

// Creation time, made by the server when the insert leaves it out.
inline Column createdAtColumn()
{
    return timestamp(columns::AnyRows::createdAt).madeByServer(ServerDefault::Now);
}

// The owning company: its rows go with the company.
inline Column companyColumn()
{
    return text(columns::CompanyRows::companyId)
        .required()
        .refersTo(columns::Companies::table, OnDelete::Cascade);
}

// A reference that refuses deleting the row it names while this row exists.
inline Column keeps(const QString &name, const QString &table)
{
    return text(name).refersTo(table, OnDelete::Restrict);
}

// A document line's parent: the lines go with their document.
inline Column parentColumn(const QString &name, const QString &table)
{
    return text(name).required().refersTo(table, OnDelete::Cascade);
}

inline TableDef table(const QString &name, const QList<ColumnDef> &columns,
    const QList<QStringList> &indexes = {}, const QList<QStringList> &uniqueKeys = {})
{
    TableDef def;
    def.name = name;
    def.columns = columns;
    def.indexes = indexes;
    def.uniqueKeys = uniqueKeys;
    return def;
}

// A return note's header (a credit note, a debit note): both kinds keep the
// same columns, found by company and date and by party; a note keeps its
// party.
template <class Notes> TableDef returnNotesTable()
{
    return table(Notes::table,
        {
            idColumn(),
            companyColumn(),
            text(Notes::returnNumber),
            keeps(Notes::partyId, columns::Parties::table),
            timestamp(Notes::returnDate),
            number(Notes::totalAmount),
            number(Notes::subTotal),
            number(Notes::taxAmount),
            number(Notes::taxPercentage),
            number(Notes::discountAmount),
            text(Notes::notes),
            createdAtColumn(),
        },
        { { Notes::companyId, Notes::returnDate }, { Notes::partyId } });
}

} // namespace sorvik::backend::schema
