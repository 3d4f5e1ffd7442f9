#pragma once

#include "core/settings/settings_writes.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sorvik::settings {

// The image types a logo may be chosen from, lower case.
const QStringList &logoExtensions();

// Largest logo file accepted: the documents read nothing larger.
qint64 maxLogoBytes();

// Where the logo of a company and extension is kept in the "company-logos"
// bucket: "<company id>/logo.<extension>".
QString logoObjectPath(const QString &companyId, const QString &extension);

// Checks the chosen file and stores it in the bucket (replacing one of the
// same extension). Returns its public address followed by "?t=<now in ms>",
// so every upload gives a new address. A file of another type, too large,
// unreadable or not an image is refused with a SettingsFailure whose message
// says why; a refused upload is a BackendError.
QCoro::Task<QString> storeCompanyLogo(QString companyId, QString filePath, QDateTime now);

} // namespace sorvik::settings
