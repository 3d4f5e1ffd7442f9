#pragma once

#include "backend/query.h"
#include "core/records/record_fields.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// A stored document's header as its detail screen shows and prints it: the
// typed header, its party's name, and a stored figure that is no number.
namespace sorvik::documents {

template <typename Header> struct ShownHeader
{
    Header bill;
    QString partyName; // the walk-in name when it names no party or its party is gone
    // The first stored figure that is no usable number: it reads as zero, so
    // the header still shows, while whatever adds up or prints the document
    // refuses it.
    std::optional<records::RecordValueError> damagedFigure;

    // The header to add up or print; throws damagedFigure when there is one.
    const Header &usableBill() const
    {
        if (damagedFigure)
            throw *damagedFigure;
        return bill;
    }
};

// `row` read into `Shown` (a ShownHeader): its header as the header's
// fromRecord reads it, each damaged figure set aside as zero, and
// `partyName` as the kind names its party.
template <typename Shown> Shown shownHeaderOf(backend::Record row, QString partyName);

// The party's name embedded in `row` (`parties(party_name)`), or
// `walkInName` when it names none or its party is gone.
QString embeddedPartyName(const backend::Record &row, const QString &walkInName);

// The stored header of `headerTable` with its party's name embedded; none
// when it is gone. Throws BackendError.
QCoro::Task<std::optional<backend::Record>> fetchHeaderWithParty(QString headerTable, QString id);

// The stored header of `headerTable` as `Shown::fromRecord` reads a row with
// its party's name; none when it is gone. Throws BackendError.
template <typename Shown> QCoro::Task<std::optional<Shown>> fetchShownHeader(QString headerTable, QString id);

template <typename Shown> Shown shownHeaderOf(backend::Record row, QString partyName)
{
    Shown shown;
    shown.partyName = std::move(partyName);
    // Each pass drops the column that failed, so this ends.
    for (;;) {
        try {
            shown.bill = decltype(shown.bill)::fromRecord(row);
            return shown;
        } catch (const records::RecordValueError &error) {
            if (!row.contains(error.column()))
                throw;
            if (!shown.damagedFigure)
                shown.damagedFigure = error;
            row.remove(error.column());
        }
    }
}

template <typename Shown> QCoro::Task<std::optional<Shown>> fetchShownHeader(QString headerTable, QString id)
{
    auto readTask = fetchHeaderWithParty(std::move(headerTable), std::move(id));
    const std::optional<backend::Record> row = co_await readTask;
    if (!row)
        co_return std::nullopt;
    co_return Shown::fromRecord(*row);
}

} // namespace sorvik::documents
