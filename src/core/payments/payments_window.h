#pragma once

#include "backend/query.h"
#include "core/payments/party_payment.h"
#include "core/period_presets.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The payments list's reads: a window of a company's payments, newest first,
// with the period, the pending rule and the search applied by the backend,
// so the list costs the same however long the history grows.
namespace sorvik::payments {

inline constexpr int kPaymentsWindowRows = 100;

struct PaymentsWindowRequest
{
    QString companyId;
    std::optional<DateRange> range; // none: all time
    bool pendingOnly = false;
    QString search; // party name or note, any case; empty for all
    std::optional<PartyPayment> last; // the window starts after it; none for the first
    int limit = kPaymentsWindowRows;
};

// Keeps the pending payments alone (isPendingPayment): mode "Bank" or
// "Cheque" and status "Pending", each read from the first of its three
// columns that is set. Written as the backend's plain filters: an and of
// ors, one for each way the first set column can be reached.
void keepPendingOnly(backend::Query &query);

// Keeps the payments not yet cleared, whatever their mode: status "Pending"
// from the first of its three columns that is set. Such a payment has moved
// no money yet (it has no fund entry until it is completed).
void keepUnclearedOnly(backend::Query &query);

// The window's payments, newest payment date first (undated last, then by
// id), each with its party's name. Throws BackendError, and
// records::RecordValueError for a stored amount that is no number.
QCoro::Task<QList<PartyPayment>> loadPaymentsWindow(PaymentsWindowRequest request);

} // namespace sorvik::payments
