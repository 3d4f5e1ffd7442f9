/*
 * Runs sign-in for the PIN screen, from loading the staff list to announcing who is active.
 * checkRememberedUser() fills the list and tries the automatic sign-ins; otherwise selectStaff()
 * picks a member, onKey() gathers digits and verifyPin() checks them, while signInAsOwner() takes
 * a password instead. A successful path sets the staff globals first and then emits signedIn(), so
 * listeners find the new identity in place. The controller can be destroyed while a coroutine
 * waits, which is why they hold a QPointer to it and test that before touching members again.
 */
#include "features/staff/pin_login_controller.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/preferences.h"
#include "core/staff/staff_pin_sign_in.h"
#include "shared/desktop/session/active_staff.h"
#include "shared/desktop/session/app_globals.h"

#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <QPointer>

#include <chrono>
#include <stdexcept>

namespace sorvik {

using namespace Qt::StringLiterals;
using backend::columns::Companies;
using backend::columns::CompanyUsers;

namespace {

const QString kStaffFallbackName = u"Staff"_s;

staff::StaffMembers membersOf(const backend::Records &rows)
{
    staff::StaffMembers members;
    members.reserve(rows.size());
    for (const backend::Record &row : rows)
        members.append(staff::StaffMember::fromRow(row));
    return members;
}

} // namespace

// The company id is part of the key, so one machine can remember a different member for each
// company: "c1" gives "remembered_staff_id_c1".
QString PinLoginController::rememberedStaffKey(const QString &companyId)
{
    return u"remembered_staff_id_"_s + companyId;
}

QString PinLoginController::rememberedOwnerKey(const QString &companyId)
{
    return u"remembered_owner_"_s + companyId;
}

// Tests for empty text, unlike padName(), which tests whether the value was present. A row with a
// present but empty name and the role "Cashier" is listed as "Cashier", yet has a blank name on
// the pad.
QString PinLoginController::listName(const staff::StaffMember &staff)
{
    if (!staff.name.isEmpty())
        return staff.name;
    if (!staff.role.isEmpty())
        return staff.role;
    return kStaffFallbackName;
}

QString PinLoginController::padName(const staff::StaffMember &staff)
{
    // An empty name is shown as it is here; only a missing one falls back.
    if (staff.hasName)
        return staff.name;
    if (staff.hasRole)
        return staff.role;
    return kStaffFallbackName;
}

QString PinLoginController::roleLine(const staff::StaffMember &staff)
{
    return staff.role.isEmpty() ? kStaffFallbackName : staff.role;
}

QString PinLoginController::attemptsKey(const QString &companyId)
{
    return u"pin_attempts_"_s + companyId;
}

// The limiter starts from the stored attempts, so restarting does not reset the count. The company
// is read at this moment, so AppGlobals::currentCompanyId must be set before the controller is
// created.
PinLoginController::PinLoginController(bool isSwitchingUser, pin::Clock clock, QObject *parent)
    : QObject(parent)
    , m_isSwitchingUser(isSwitchingUser)
    , m_limiter(std::move(clock), storedAttempts())
{
}

// Wrong PINs are counted per company on this machine, across restarts.
pin::AttemptState PinLoginController::storedAttempts()
{
    const QString company = AppGlobals::currentCompanyId.value_or(QString());
    const QString text = Preferences::instance().getString(attemptsKey(company)).value_or(QString());
    // Missing or unparsable text yields an empty JSON object here, not an error, so fromJson() has
    // to cope with absent fields.
    return pin::AttemptState::fromJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

void PinLoginController::saveAttempts()
{
    const QByteArray json = QJsonDocument(m_limiter.state().toJson()).toJson(QJsonDocument::Compact);
    Preferences::instance().setString(attemptsKey(companyId()), QString::fromUtf8(json));
}

QString PinLoginController::companyId() const
{
    return AppGlobals::currentCompanyId.value_or(QString());
}

void PinLoginController::setLoading(bool loading)
{
    m_isLoading = loading;
    Q_EMIT changed();
}

// Owner mode has no id of its own; it is the state with the staff globals cleared.
void PinLoginController::enterOwnerMode()
{
    AppGlobals::clearStaff();
}

// An empty id counts as no active member: the id becomes nullopt and the name and role stay blank,
// instead of falling back to "Staff".
void PinLoginController::loadStaffToGlobals(const staff::StaffMember &staff)
{
    const QString id = staff.id;
    AppGlobals::activeStaffId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    AppGlobals::activeStaffPermissions = staff.permissions.toObject();
    ActiveStaff::name = id.isEmpty() ? QString() : listName(staff);
    ActiveStaff::role = id.isEmpty() ? QString() : roleLine(staff);
}

// Throws both when nobody is signed in and when the row cannot be read. signedInUserOwnsCompany()
// turns that into false, while signInAsOwner() shows it as an error.
QCoro::Task<QString> PinLoginController::companyOwnerId()
{
    const auto user = backend::backend().auth().currentUser();
    if (!user)
        throw std::runtime_error("Not logged in");
    const QString company = AppGlobals::currentCompanyId.value_or(QString());
    const backend::Record row = co_await backend::backend()
                                    .from(Companies::table)
                                    .select(Companies::userId)
                                    .eq(Companies::id, company)
                                    .single();
    co_return row.value(Companies::userId).toString();
}

QCoro::Task<bool> PinLoginController::signedInUserOwnsCompany()
{
    const auto user = backend::backend().auth().currentUser();
    if (!user)
        co_return false;
    try {
        const QString ownerId = co_await companyOwnerId();
        // The empty check keeps a company row without a user_id from counting as a match.
        co_return !ownerId.isEmpty() && ownerId == user->id;
    } catch (const std::exception &) {
        // A failed read is simply "not the owner" here.
    }
    co_return false;
}

// Looks in the loaded list first and queries only when the id is not there. The id is taken by
// value because a reference could dangle once the coroutine suspends. On nullopt the caller
// forgets the remembered id.
QCoro::Task<std::optional<staff::StaffMember>> PinLoginController::rememberedStaffMember(QString staffId)
{
    for (const staff::StaffMember &member : std::as_const(m_staff)) {
        if (member.id == staffId)
            co_return member;
    }
    // The query filters by company as well as id, so a row belonging to another company is not
    // accepted.
    const QString company = companyId();
    try {
        const std::optional<backend::Record> row = co_await backend::backend()
                                                       .from(CompanyUsers::table)
                                                       .select(staff::StaffMember::selectedColumns())
                                                       .eq(CompanyUsers::id, staffId)
                                                       .eq(CompanyUsers::companyId, company)
                                                       .maybeSingle();
        if (row)
            co_return staff::StaffMember::fromRow(*row);
        co_return std::nullopt;
    } catch (const std::exception &) {
        // Counts as gone.
    }
    co_return std::nullopt;
}

// Raises the auto-login flag and emits changed() before sleeping, so the screen can show that
// state for the 400 ms before signedIn(). The caller must already have set the globals.
QCoro::Task<void> PinLoginController::signInAfterDelay()
{
    QPointer<PinLoginController> self(this);
    m_isAutoLoggingIn = true;
    Q_EMIT changed();
    co_await QCoro::sleepFor(std::chrono::milliseconds(kAutoSignInDelayMs));
    if (self)
        Q_EMIT signedIn();
}

// Tries the automatic sign-ins in a fixed order: an owner with no staff, then the remembered
// owner, then the remembered member. When switching users it only loads the list, since signing
// the remembered person in again would defeat the switch.
QCoro::Task<void> PinLoginController::checkRememberedUser()
{
    QPointer<PinLoginController> self(this);
    setLoading(true);
    const QString company = companyId();
    try {
        // Into a local first: the controller may be gone when the rows arrive.
        const backend::Records rows = co_await backend::backend()
                                          .from(CompanyUsers::table)
                                          .select(staff::StaffMember::selectedColumns())
                                          .eq(CompanyUsers::companyId, company)
                                          .order(CompanyUsers::name, false, false)
                                          .execute();
        if (!self)
            co_return;
        m_staff = membersOf(rows);

        // With no staff rows there is nobody to pick, so a signed-in account that owns the company
        // goes straight in, without the delay.
        if (m_staff.isEmpty() && !m_isSwitchingUser) {
            const bool owner = co_await signedInUserOwnsCompany();
            if (!self)
                co_return;
            if (owner) {
                logInfo(u"PinLoginScreen: Solo workspace detected. Auto-logging in as Owner."_s);
                enterOwnerMode();
                Q_EMIT signedIn();
                co_return;
            }
        }

        if (!m_isSwitchingUser) {
            Preferences &preferences = Preferences::instance();
            bool ownerSignedIn = false;
            // The stored flag is not enough by itself: ownership is read again from the company
            // row. If that fails, control moves on to the remembered member.
            if (preferences.getBool(rememberedOwnerKey(company)).value_or(false)) {
                ownerSignedIn = co_await signedInUserOwnsCompany();
                if (!self)
                    co_return;
            }
            if (ownerSignedIn) {
                logInfo(u"Auto-logging in as Remembered Owner"_s);
                enterOwnerMode();
                co_await signInAfterDelay();
            } else if (const auto staffId = preferences.getString(rememberedStaffKey(company))) {
                const std::optional<staff::StaffMember> member = co_await rememberedStaffMember(*staffId);
                if (!self)
                    co_return;
                if (member) {
                    loadStaffToGlobals(*member);
                    co_await signInAfterDelay();
                } else {
                    logInfo(u"Remembered staff %1 no longer exists. Clearing."_s.arg(*staffId));
                    preferences.remove(rememberedStaffKey(company));
                }
            }
        }
    } catch (const std::exception &error) {
        logError(u"Error in PIN login init: "_s, errorText(error));
    }
    // The guard is needed because a slot on signedIn() may have destroyed the controller by now. A
    // caught error also ends here, so the screen does not stay in its loading state.
    if (self)
        setLoading(false);
}

// Keeps a copy of the member, so m_selected does not depend on the list afterwards. Clearing the
// PIN stops digits typed for one member from being tried on another.
void PinLoginController::selectStaff(int index)
{
    if (index < 0 || index >= m_staff.size())
        return;
    m_selected = m_staff.at(index);
    m_enteredPin.clear();
    m_showPinPad = true;
    Q_EMIT changed();
}

void PinLoginController::backToStaffList()
{
    m_showPinPad = false;
    m_enteredPin.clear();
    Q_EMIT changed();
}

void PinLoginController::setKeepLoggedIn(bool keep)
{
    m_keepLoggedIn = keep;
    Q_EMIT changed();
}

// Digits beyond the fourth are ignored until the PIN is cleared or shortened. Key 7 appends u'0' +
// 7, the character '7'. changed() goes out before verifyPin(), so the fourth digit can be drawn
// before the check starts.
void PinLoginController::onKey(int digit)
{
    if (digit < 0 || digit > 9 || m_enteredPin.size() >= 4)
        return;
    m_enteredPin.append(QChar(u'0' + digit));
    Q_EMIT changed();
    if (m_enteredPin.size() == 4)
        verifyPin(); // runs on by itself; its outcome arrives through the signals
}

void PinLoginController::onDelete()
{
    if (m_enteredPin.isEmpty())
        return;
    m_enteredPin.chop(1);
    Q_EMIT changed();
}

// Runs the same check as the fourth digit does; verifyPin() returns at once if the PIN is
// incomplete or a check is already running.
void PinLoginController::onConfirm()
{
    verifyPin();
}

QCoro::Task<void> PinLoginController::verifyPin()
{
    // The loading flag also serves as a lock: a second call during a pending check returns here,
    // so one PIN entry is not submitted twice.
    if (m_enteredPin.size() != 4 || m_isLoading || !m_selected)
        co_return;
    // The shared server keeps its own limit per staff member; the embedded
    // database's is kept here, per company on this machine.
    const bool limitedHere = !staff::backendLimitsPinAttempts();
    // Tested before setLoading(), so a locked company gets its message without any sign-in request
    // being made.
    if (const auto locked = m_limiter.lockMessage(); locked && limitedHere) {
        m_enteredPin.clear();
        Q_EMIT changed();
        Q_EMIT errorMessage(*locked);
        co_return;
    }

    QPointer<PinLoginController> self(this);
    setLoading(true);
    // The PIN, member and company are copied before the wait, because the selection and the digits
    // can change meanwhile. The result is then applied to the member whose PIN was sent.
    const QString entered = m_enteredPin;
    const staff::StaffMember member = *m_selected;
    const QString company = companyId();
    try {
        auto checking = staff::signInWithPin(company, member.id, entered);
        const staff::PinSignIn check = co_await checking;
        if (!self)
            co_return;
        if (check.outcome != staff::PinSignIn::Outcome::Passed) {
            std::optional<QString> locked;
            // A lock reported by the sign-in call brings its own waiting time and is not counted
            // by the local limiter. Otherwise the failure is recorded before the lock message is
            // read, so the attempt that triggers a lock already shows it in place of "Invalid PIN.
            // Try again."
            if (check.outcome == staff::PinSignIn::Outcome::Locked) {
                locked = pin::lockMessageFor(check.waitSeconds);
            } else if (limitedHere) {
                m_limiter.recordFailure();
                saveAttempts();
                locked = m_limiter.lockMessage();
            }
            m_enteredPin.clear();
            setLoading(false);
            Q_EMIT errorMessage(locked.value_or(u"Invalid PIN. Try again."_s));
            co_return;
        }

        // Saved after a success too, so the stored attempts agree with the limiter after a
        // restart.
        if (limitedHere) {
            m_limiter.recordSuccess();
            saveAttempts();
        }
        loadStaffToGlobals(member);

        Preferences &preferences = Preferences::instance();
        // The owner key has to go when a member is remembered, because checkRememberedUser() looks
        // at it first and would sign the owner in instead.
        if (m_keepLoggedIn) {
            preferences.setString(rememberedStaffKey(company), member.id);
            preferences.remove(rememberedOwnerKey(company));
        } else {
            preferences.remove(rememberedStaffKey(company));
        }
        // Returns with the loading flag still set, so further keypad input cannot start another
        // check while the screen is being replaced.
        Q_EMIT signedIn();
        co_return;
    } catch (const std::exception &error) {
        // An exception is reported as an error and is not recorded as a wrong PIN.
        if (self) {
            m_enteredPin.clear();
            setLoading(false);
            Q_EMIT errorMessage(u"Error: "_s + errorText(error));
        }
    }
}

// Compares the account with the company's owner first and confirms the password only if they
// match. A mismatch or an exception leaves the globals and the remembered keys as they were.
QCoro::Task<void> PinLoginController::signInAsOwner(QString password)
{
    if (m_isLoading)
        co_return;
    QPointer<PinLoginController> self(this);
    setLoading(true);
    const QString company = companyId();
    try {
        const auto user = backend::backend().auth().currentUser();
        const QString ownerId = co_await companyOwnerId();
        if (!self)
            co_return;
        if (!user || ownerId != user->id) {
            Q_EMIT errorMessage(u"Only the Business Owner can use this bypass."_s);
        } else {
            QCoro::Task<void> confirming = backend::backend().auth().confirmPassword(password);
            co_await confirming;
            if (!self)
                co_return;
            // Reached only when confirmPassword() finished without throwing; a rejection raised
            // there goes to the catch block.
            enterOwnerMode();
            Preferences &preferences = Preferences::instance();
            // Remembers the owner whatever m_keepLoggedIn says, and drops the remembered member so
            // that one identity is stored for the company.
            preferences.setBool(rememberedOwnerKey(company), true);
            preferences.remove(rememberedStaffKey(company));
            Q_EMIT signedIn();
            co_return;
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // The qualified name is required: inside the class, plain errorMessage would find the
        // signal instead of the free function.
        Q_EMIT errorMessage(u"Verification Error: "_s + ::sorvik::errorMessage(error));
    }
    // Only the refused and failed paths get here; they release the loading flag so that the user
    // can try again.
    if (self)
        setLoading(false);
}

} // namespace sorvik
