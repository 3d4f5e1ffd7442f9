#include "features/staff/staff_writes.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/pin/pin_hasher.h"
#include "core/preferences.h"
#include "features/staff/pin_login_controller.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace sorvik::staff {

using namespace Qt::StringLiterals;

namespace {

const QString kUsersTable = u"company_users"_s;

QString hashOnePin(const QString &pin)
{
    return pin::hashPin(pin);
}

} // namespace

QString staffFailureText(const std::exception &error)
{
    if (const auto *backendError = dynamic_cast<const backend::BackendError *>(&error))
        return backendError->toString();
    return u"Exception: "_s + QString::fromUtf8(error.what());
}

QCoro::Task<backend::Records> fetchStaff(QString companyId)
{
    co_return co_await backend::backend()
        .from(kUsersTable)
        .select()
        .eq(u"company_id"_s, companyId)
        .order(u"created_at"_s, true)
        .execute();
}

QCoro::Task<void> saveStaff(StaffForm form, std::optional<QString> staffId, QString companyId)
{
    std::optional<QString> pinHash;
    const QString pin = enteredPin(form);
    if (!pin.isEmpty()) {
        // Hashing is slow on purpose; the UI stays responsive meanwhile.
        QFuture<QString> hashing = QtConcurrent::run(&hashOnePin, pin);
        pinHash = co_await hashing;
    }
    backend::Record record = staffRecord(form, pinHash);

    backend::Records written;
    if (staffId) {
        written = co_await backend::backend()
                      .from(kUsersTable)
                      .update(record)
                      .eq(u"id"_s, *staffId)
                      .eq(u"company_id"_s, companyId)
                      .select(u"id"_s)
                      .execute();
        if (written.isEmpty())
            throw StaffNotStored("The staff member no longer exists.");
    } else {
        record.insert(u"company_id"_s, companyId);
        record.insert(u"user_id"_s, QJsonValue::Null);
        written = co_await backend::backend().from(kUsersTable).insert(record).select(u"id"_s).execute();
        if (written.isEmpty())
            throw StaffNotStored("The staff member was not saved.");
    }
}

QCoro::Task<void> deleteStaff(QString staffId, QString companyId)
{
    co_await backend::backend()
        .from(kUsersTable)
        .remove()
        .eq(u"id"_s, staffId)
        .eq(u"company_id"_s, companyId)
        .execute();
    Preferences &preferences = Preferences::instance();
    const QString key = PinLoginController::rememberedStaffKey(companyId);
    if (preferences.getString(key) == std::optional<QString>(staffId))
        preferences.remove(key);
}

} // namespace sorvik::staff
