/*
 * Saves and removes staff members and stores their PINs, with rights and input checked before
 * anything is written. Where the backend offers StaffPins it is handed the PIN as typed; otherwise
 * the PIN is hashed on a worker thread and written into the row. Inserts and updates select the id
 * of what they wrote, so an empty answer means that no row was stored and is thrown as
 * StaffNotStored before the commit.
 */
#include "core/staff/staff_writes.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/schema/company_columns.h"
#include "backend/staff_pins.h"
#include "backend/text_length_check.h"
#include "core/company_scope.h"
#include "core/permission_check.h"
#include "core/permission_names.h"
#include "core/pin/pin_hasher.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace sorvik::staff {

namespace {

using Users = backend::columns::CompanyUsers;

QString hashOnePin(const QString &pin)
{
    return pin::hashPin(pin);
}

bool isFourDigits(const QString &text)
{
    if (text.size() != 4)
        return false;
    // Compared with '0' to '9' and not through QChar::isDigit(), which also accepts the digits of
    // other scripts.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The staff editor's right: adding, changing and removing members, PINs
// included.
void requireStaffAccess(const Session &session)
{
    requireAccess(session, permission::area::settings, permission::action::edit,
        noPermissionTo(QStringLiteral("manage staff")));
}

// Hashing is slow on purpose; the UI stays responsive meanwhile.
QCoro::Task<QString> hashedOffThread(QString pin)
{
    QFuture<QString> hashing = QtConcurrent::run(&hashOnePin, pin);
    co_return co_await hashing;
}

// Writes `pin` hashed to the member of the company, while the row still
// holds `whilePin` when one is given.
QCoro::Task<void> writeHashedPin(
    QString staffId, QString companyId, QString pin, std::optional<QString> whilePin)
{
    // Hashed before begin(), so no transaction stays open during the slow part.
    auto hashing = hashedOffThread(pin);
    const QString hashed = co_await hashing;
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    backend::Query query = tx->from(Users::table);
    query.update({ { Users::pin, hashed } })
        .eq(Users::id, staffId)
        .eq(Users::companyId, companyId)
        .select(Users::id);
    // Narrows the update to a row whose PIN is unchanged, which makes the test and the write one
    // step in the database.
    if (whilePin)
        query.eq(Users::pin, *whilePin);
    auto writing = query.execute();
    const backend::Records written = co_await writing;
    // With `whilePin` given, this is also the outcome for a member who exists but whose PIN has
    // changed since it was read.
    if (written.isEmpty())
        throw StaffNotStored("The staff member no longer exists.");
    co_await tx->commit();
}

} // namespace

std::optional<QString> staffMemberProblem(const backend::Record &details, const QString &pin, bool isNew)
{
    // A `pin` among the details would reach the row exactly as given, past the hashing.
    if (details.contains(Users::pin))
        return QStringLiteral("A PIN is stored only hashed.");
    // A new member's missing name reads as empty and is refused. An edit is held to this only when
    // it carries a name, so one that changes just the phone passes.
    if ((isNew || details.contains(Users::name)) && details.value(Users::name).toString().trimmed().isEmpty())
        return QStringLiteral("A staff member needs a name.");
    // An empty PIN fails the digit test for a new member, while on an edit it skips the test.
    if ((isNew || !pin.isEmpty()) && !isFourDigits(pin))
        return QStringLiteral("A PIN is four digits.");
    return std::nullopt;
}

QCoro::Task<QString> saveStaffMember(
    Session session, std::optional<QString> staffId, QString companyId, backend::Record details, QString pin)
{
    requireStaffAccess(session);
    backend::refuseLongTexts(Users::table, details);
    // 23514 is PostgreSQL's code for a check violation, so callers can handle this refusal like
    // one from the database.
    if (const std::optional<QString> problem = staffMemberProblem(details, pin, !staffId))
        throw backend::BackendError(*problem, QStringLiteral("23514"));
    requireSessionCompany(session, companyId);
    refuseCompanyChange(session, details);
    // A backend that keeps PINs itself stores it after the row, in the same
    // transaction; otherwise it goes in the row, hashed here first.
    if (!pin.isEmpty() && !backend::backend().staffPins()) {
        auto hashing = hashedOffThread(pin);
        const QString hashed = co_await hashing;
        // `details` is this coroutine's own copy, so the hash does not reach the caller's record.
        details.insert(Users::pin, hashed);
    }

    // The transaction rolls back in its destructor when a step throws.
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    // Asked of the transaction, not of the backend as above: setPin() must work on a row that is
    // not committed yet, and has to be undone together with it.
    backend::StaffPins *pins = tx->staffPins();

    backend::Query query = tx->from(Users::table);
    if (staffId) {
        // The company filter makes the id of another company's member match nothing, which ends in
        // StaffNotStored below.
        query.update(details).eq(Users::id, *staffId).eq(Users::companyId, companyId).select(Users::id);
    } else {
        // Set after the caller's columns, so the company checked above is the one stored.
        details.insert(Users::companyId, companyId);
        details.insert(Users::userId, QJsonValue::Null);
        query.insert(details).select(Users::id);
    }
    auto writing = query.execute();
    const backend::Records written = co_await writing;
    if (written.isEmpty())
        throw StaffNotStored(
            staffId ? "The staff member no longer exists." : "The staff member was not saved.");
    // A new member's id is known only from the returned row; setPin() and the caller both need it.
    const QString id = written.first().value(Users::id).toString();
    if (!pin.isEmpty() && pins) {
        auto storing = pins->setPin(companyId, id, pin);
        // False throws before the commit, so a new member is not left behind without a PIN.
        const bool stored = co_await storing;
        if (!stored)
            throw StaffNotStored("The staff member no longer exists.");
    }
    co_await tx->commit();
    co_return id;
}

QCoro::Task<void> deleteStaffMember(Session session, QString staffId, QString companyId)
{
    requireStaffAccess(session);
    requireSessionCompany(session, companyId);
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    backend::Query query = tx->from(Users::table);
    query.remove().eq(Users::id, staffId).eq(Users::companyId, companyId);
    auto removing = query.execute();
    co_await removing;
    co_await tx->commit();
}

QCoro::Task<void> storeStaffPin(Session session, QString staffId, QString companyId, QString pin)
{
    requireStaffAccess(session);
    requireSessionCompany(session, companyId);
    // An empty PIN is refused here, unlike in saveStaffMember(), where it means that the stored
    // one stays.
    if (!isFourDigits(pin))
        throw backend::BackendError(QStringLiteral("A PIN is four digits."), QStringLiteral("23514"));
    if (backend::StaffPins *pins = backend::backend().staffPins()) {
        auto storing = pins->setPin(companyId, staffId, pin);
        const bool stored = co_await storing;
        if (!stored)
            throw StaffNotStored("The staff member no longer exists.");
        co_return;
    }
    auto writing = writeHashedPin(staffId, companyId, pin, std::nullopt);
    co_await writing;
}

QCoro::Task<void> rehashLegacyPin(QString staffId, QString companyId, QString pin, QString legacy)
{
    // The PIN itself is the proof: only the digits the row holds are
    // rewritten, and only while the row still holds them.
    if (!pin::isLegacyPin(legacy) || !pin::verifyPin(pin, legacy).matches)
        throw backend::BackendError(QStringLiteral("The PIN does not match."), QStringLiteral("42501"));
    // `legacy` goes along as the value the row must still hold. If a new PIN is stored while this
    // one is being hashed, the update matches no row and the new PIN stays.
    auto writing = writeHashedPin(staffId, companyId, pin, legacy);
    co_await writing;
}

} // namespace sorvik::staff
