#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace sorvik {

// What "Switch User" found.
enum class SwitchUserOutcome { NoOtherUsers, ToPinLogin, Failed };

// The main window's footer actions on the session, free of any widget.
class HomeSessionActions
{
public:
    HomeSessionActions() = delete;

    static inline const QString kRememberedStaffPrefix = QStringLiteral("remembered_staff_id_");

    // "Logout": forgets the remembered staff member of the open company, signs
    // out of the backend, then clears the company, its name and the staff
    // member (permissions to an empty map). A failed sign-out ends it after
    // the first step and gives false; the session values stay.
    // The role, the category and the last-company and remembered-owner
    // preferences stay in every case.
    static QCoro::Task<bool> signOut();

    // "Switch Company": forgets the company and its name; nothing else.
    static void switchCompany();

    // "Switch User", first step: asks whether the open company has staff other
    // than owners. Changes nothing; a failed lookup is logged (Failed).
    static QCoro::Task<SwitchUserOutcome> switchUser();
    // "Switch User" towards the PIN step: clears the staff member (owner mode)
    // and the remembered staff member of the open company. The company, its
    // name, the role and the remembered owner stay.
    static void leaveStaffForSwitch();
};

} // namespace sorvik
