#pragma once

#include "core/pin/pin_attempt_limiter.h"
#include "core/staff/staff_member.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace sorvik {

// What the PIN screen does, without the widgets: it loads the company's staff,
// signs a remembered member or owner in by itself, checks typed PINs and
// enters owner mode. The screen draws its state and opens the main window on
// signedIn(); tests drive it directly.
class PinLoginController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAutoSignInDelayMs = 400;

    static QString rememberedStaffKey(const QString &companyId);
    static QString rememberedOwnerKey(const QString &companyId);
    // Wrong-PIN count and lock-out of the company on this machine.
    static QString attemptsKey(const QString &companyId);

    // Names shown for a staff row: on the list, on the PIN pad, and its role line.
    static QString listName(const staff::StaffMember &staff);
    static QString padName(const staff::StaffMember &staff);
    static QString roleLine(const staff::StaffMember &staff);

    explicit PinLoginController(
        bool isSwitchingUser, pin::Clock clock = pin::systemClock(), QObject *parent = nullptr);

    bool isSwitchingUser() const { return m_isSwitchingUser; }
    bool isLoading() const { return m_isLoading; }
    bool isAutoLoggingIn() const { return m_isAutoLoggingIn; }
    bool showsPinPad() const { return m_showPinPad; }
    bool keepLoggedIn() const { return m_keepLoggedIn; }
    const staff::StaffMembers &staff() const { return m_staff; }
    const std::optional<staff::StaffMember> &selectedStaff() const { return m_selected; }
    int enteredDigits() const { return static_cast<int>(m_enteredPin.size()); }

    // Loads the staff list and performs the automatic sign-ins.
    QCoro::Task<void> checkRememberedUser();
    // Makes the member the active one with its permission map.
    static void loadStaffToGlobals(const staff::StaffMember &staff);

    void selectStaff(int index);
    void backToStaffList();
    void setKeepLoggedIn(bool keep);

    // The keypad. The fourth digit verifies by itself.
    void onKey(int digit);
    void onDelete();
    void onConfirm();
    QCoro::Task<void> verifyPin();

    // "LOGIN AS BUSINESS OWNER": the signed-in account must own the company
    // and `password` must be its password.
    QCoro::Task<void> signInAsOwner(QString password);

Q_SIGNALS:
    void changed();
    // A red snack bar.
    void errorMessage(const QString &text);
    // The main window should replace the screen.
    void signedIn();

private:
    QString companyId() const;
    static void enterOwnerMode();
    // The user_id of the current company's row; throws when it cannot be read as one row.
    static QCoro::Task<QString> companyOwnerId();
    static QCoro::Task<bool> signedInUserOwnsCompany();
    QCoro::Task<std::optional<staff::StaffMember>> rememberedStaffMember(QString staffId);
    QCoro::Task<void> signInAfterDelay();
    void setLoading(bool loading);
    static pin::AttemptState storedAttempts();
    void saveAttempts();

    bool m_isSwitchingUser = false;
    bool m_isLoading = true;
    bool m_isAutoLoggingIn = false;
    bool m_showPinPad = false;
    bool m_keepLoggedIn = true;
    staff::StaffMembers m_staff;
    std::optional<staff::StaffMember> m_selected;
    QString m_enteredPin;
    pin::PinAttemptLimiter m_limiter;
};

} // namespace sorvik
