#pragma once

#include "backend/query.h"
#include "core/session.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// Every owner writes the rows of the session's company alone: a company
// other than the session's, or a row of one, is refused (42501) before
// anything is written. The screens always hand the company that is open;
// the owner holds the rule for any other caller too.
namespace sorvik {

// "You don't have permission to change another company's records."
QString otherCompanyRefusal();

// The session's company; throws when none is open.
QString sessionCompany(const Session &session);

// The session's company, when `companyId` names it; throws otherwise.
QString requireSessionCompany(const Session &session, const QString &companyId);

// The same for a row the owner is handed whole (to insert, or as loaded):
// its company_id must name the session's company.
QString requireSessionCompanyRow(const Session &session, const backend::Record &row);

// A change to stored rows may leave company_id out; when it names one, it
// must be the session's company (no row moves to another company).
void refuseCompanyChange(const Session &session, const backend::Record &changes);

// Throws when one of the rows `ids` of `rows` (a table, read by id) belongs
// to a company other than `companyId`; a row that is gone passes, so the
// write finds nothing of it to change, as before.
QCoro::Task<void> refuseRowsOfOtherCompanies(backend::Query rows, QStringList ids, QString companyId);

} // namespace sorvik
