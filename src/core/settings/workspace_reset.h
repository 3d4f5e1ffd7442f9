#pragma once

#include "core/session.h"
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace sorvik::settings {

// True only for the confirmation word itself: "RESET" in capitals, blanks
// around it allowed.
bool isResetConfirmation(const QString &typed);

// Tables emptied of the company's rows, children before the tables they
// refer to. The company row, its settings rows and its staff stay.
const QStringList &resetTables();

// Deletes every business row of the company in one transaction: any failed
// step rolls the whole reset back and is thrown (BackendError). After the
// commit the company's funds copy on this machine is dropped too. Refused
// first (42501) without the settings "edit" right.
QCoro::Task<void> resetWorkspace(Session session, QString companyId);

} // namespace sorvik::settings
