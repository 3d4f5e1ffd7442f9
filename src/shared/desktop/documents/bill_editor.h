#pragma once

#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/items/catalogue_reads.h"
#include "core/records/party.h"
#include "shared/desktop/documents/invoice_editor_frame.h"
#include "shared/desktop/session/app_globals.h"

#include <QList>
#include <QPointer>

#include <QCoro/QCoroTask>

namespace sorvik::documents {

// What a bill editor holds: the figures of every bill, the parties its
// picker offers and the kind's lines.
template <typename Line> struct BillEditorState : InvoiceEditorState
{
    QList<records::Party> parties;
    QList<Line> lines;
};

// A kind's bill editor over its state (a BillEditorState): the lines, the
// sheets that add and change them, the stored bill (`Stored`, as the kind
// reads it) and the read of the parties it offers. The kind adds its party,
// totals, draft and save.
template <typename State, typename Stored> class BillEditor : public InvoiceEditorFrame
{
public:
    using Line = typename decltype(State::lines)::value_type;

    const State &state() const { return m_state; }

    // The lines' changes, public for tests that drive the screen.
    void appendLine(const Line &line) { appendTo(m_state.lines, line); }
    void replaceLine(int index, const Line &line) { replaceIn(m_state.lines, index, line); }
    void deleteItemRow(int index) { removeFrom(m_state.lines, index); }

protected:
    using InvoiceEditorFrame::InvoiceEditorFrame;

    int lineCount() const override { return int(m_state.lines.size()); }
    void removeRequested(int index) override { deleteItemRow(index); }

    // The kind's sheet for a new line, built over the catalogue; the line it
    // sends on `ready` is appended.
    template <typename Sheet, typename Signal> QCoro::Task<void> openNewLineSheet(Signal ready)
    {
        return openAddSheet([this, ready](const QList<records::Item> &catalogue) {
            return lineSheet(new Sheet(catalogue, AppGlobals::currentBusinessCategory), ready,
                [this](const Line &line) { appendLine(line); });
        });
    }

    // The kind's sheet for line `index`; what it sends on `ready` replaces it.
    template <typename Sheet, typename Signal> QCoro::Task<void> openLineSheet(int index, Signal ready)
    {
        return openEditSheet(index, [this, index, ready] {
            return lineSheet(new Sheet(m_state.lines.at(index), AppGlobals::currentBusinessCategory), ready,
                [this, index](const Line &line) { replaceLine(index, line); });
        });
    }

    // The stored bill as the kind reads it, and its party shown.
    virtual QCoro::Task<Stored> readBill() = 0;
    virtual void showStoredParty(const Stored &stored) = 0;

    QCoro::Task<void> readStored() override
    {
        QPointer<BillEditor> self(this);
        QCoro::Task<Stored> reading = readBill();
        const Stored stored = co_await reading;
        if (!self)
            co_return;
        showStoredParty(stored);
        showStoredFigures(
            stored.billNumber, stored.billDate, stored.discount, stored.billTaxPercent, stored.notes);
        m_state.lines = stored.lines;
        refreshLines();
    }

    // Reads the company's parties of `role` ("Customer", "Supplier") into the
    // state and hands them to partiesRead(); a failure is logged and leaves
    // the list as it was.
    QCoro::Task<void> loadParties(QString role)
    {
        QPointer<BillEditor> self(this);
        const QString failure = QStringLiteral("Error fetching ") + role.toLower() + QStringLiteral("s: ");
        try {
            const std::optional<QString> company = AppGlobals::currentCompanyId;
            if (!company)
                throw backend::BackendError(QStringLiteral("No company selected"));
            auto reading = items::fetchOfferedParties(*company, role);
            const QList<records::Party> parties = co_await reading;
            if (!self)
                co_return;
            m_state.parties = parties;
            partiesRead();
        } catch (const std::exception &e) {
            logError(failure, errorText(e));
        }
    }
    virtual void partiesRead() = 0;

    State m_state;
};

} // namespace sorvik::documents
