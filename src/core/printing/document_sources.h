#pragma once

#include "core/money.h"
#include "core/records/company_details.h"
#include "core/records/party_contact.h"
#include "core/records/print_settings.h"

#include <QString>

#include <QCoro/QCoroTask>

// What a printed document reads besides its own lines: the company it is
// printed for, that company's print settings and the party it is addressed
// to, typed at the backend edge. Nothing is written. Each read throws
// BackendError when the backend fails.
namespace sorvik::printing {

// The company's row; every column unset when there is none.
QCoro::Task<records::CompanyDetails> readCompanyDetails(QString companyId);

// The company's print settings; the defaults when it has none. A stored
// value of the wrong kind throws records::PrintSettingError.
QCoro::Task<records::PrintSettings> readPrintSettings(QString companyId);

// The party's contact details; every detail "" when the party is gone.
QCoro::Task<records::PartyContact> readPartyContact(QString partyId);

// The party's stored balance; 0 when the party is gone. A balance that is no
// number throws records::RecordValueError.
QCoro::Task<Money> readPartyBalance(QString partyId);

} // namespace sorvik::printing
