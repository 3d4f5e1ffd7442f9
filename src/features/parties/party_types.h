#pragma once

#include <QString>
#include <QStringList>

// The party and GST type texts. Readers compare `party_type` exactly: a row
// typed "customer" belongs to neither kind.
namespace sorvik::parties {

inline const QString kCustomer = QStringLiteral("Customer");
inline const QString kSupplier = QStringLiteral("Supplier");

inline const QString kGstUnregistered = QStringLiteral("Unregistered / Consumer");
inline const QString kGstRegular = QStringLiteral("Registered - Regular");
inline const QString kGstComposite = QStringLiteral("Registered - Composite");

// In the order of the form's drop-down.
QStringList gstTypes();

// A registered GST type needs a GSTIN. Case-sensitive on purpose:
// "Unregistered" does not contain "Registered".
bool gstinRequired(const QString &gstType);

// The GST type a stored party opens with: the form does not store the type, so
// any GSTIN reads as "Registered - Regular".
QString gstTypeForStoredGstin(const QString &gstin);

} // namespace sorvik::parties
