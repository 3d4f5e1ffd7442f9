#pragma once

#include "backend/query.h"
#include "core/documents/document_draft.h"
#include "core/documents/document_totals.h"
#include "core/documents/line_checks.h"

#include <QString>

#include <optional>

// A document kind is data: where it is stored, which way it moves stock and
// its party's balance, whether it may ask for payment by QR, how its
// figures are named in a refusal, and how its rows are written. The one save
// and the one delete (document_save.h, document_delete.h) run every kind.
namespace sorvik::documents {

// Which way a document moves a figure.
enum class Sign { Plus = 1, Minus = -1 };

Decimal applied(Sign sign, Decimal amount);
Money applied(Sign sign, Money amount);

struct DocumentKind
{
    // Where it is stored.
    QString headerTable; // "sale_bills"
    QString lineTable; // "sale_bill_items"
    QString parentColumn; // the lines' column naming their document
    QString numberColumn; // its number, unique within the company; "" for none
    bool linesCarryFreeQuantity; // a `free_quantity` column that moves stock too

    // What it moves.
    Sign stock; // the lines' units: Minus leave stock, Plus enter it
    Sign balance; // the total on the party's balance: Plus raises what the party owes
    bool guardsBalance; // read the balance first; write it only while nothing else moved it
    // The header column that keeps the party's balance the document was
    // printed against (read when the balance is guarded); empty for none.
    QString balanceBeforeColumn;
    bool carriesPaymentQr;

    LineFields fields; // the line figures' names and ranges

    // Its refusals.
    QString goneOnEdit; // the stored document was deleted meanwhile
    QString deleteRefused; // the delete found nothing to delete

    // The staff permission area that must allow the save ("create" or
    // "edit") and the delete; also the noun of the refusal ("sales").
    QString permissionArea;

    // Its rows: the header's columns (with the insert-only ones when
    // `inserting`) and one line's columns under its document.
    backend::Record (*headerRow)(const DocumentDraft &draft, const DocumentTotals &totals, bool inserting);
    backend::Record (*lineRow)(const DocumentLine &line, const QString &documentId);

    // Lines that receive goods (received_goods.h): each resolves its product
    // (named, found by name, or created) and gets a new batch the document
    // owns; such lines are written by receivedLineRow (the draft's line at
    // `index`, with what it received).
    bool linesReceiveGoods = false;
    backend::Record (*receivedLineRow)(const DocumentDraft &draft, qsizetype index, const QString &documentId)
        = nullptr;

    // Its number is the party's own (a supplier's bill number): unique
    // within the company and that party, and proposals count only numbers
    // with our prefix. "" when unique within the company.
    QString numberScopeColumn = {};

    // Its lines keep their share of the taxable amount and tax and the rate
    // charged (tax_shares.h), which the summary by HSN adds up.
    bool linesCarryTaxShares = false;
    // The header column that keeps what its goods cost (goods_cost.h);
    // empty for a kind whose cost no report reads.
    QString costColumn = {};
};

// What a printed copy may ask for by QR: the total, where the kind carries
// a payment QR at all.
std::optional<Money> paymentQrAmount(const DocumentKind &kind, Money total);

} // namespace sorvik::documents
