/*
 * Lists the GST types and relates them to the GSTIN: which type needs one, and which type a stored
 * one implies.
 */
#include "features/parties/party_types.h"

namespace sorvik::parties {

QStringList gstTypes()
{
    return { kGstUnregistered, kGstRegular, kGstComposite };
}

bool gstinRequired(const QString &gstType)
{
    return gstType.contains(QStringLiteral("Registered"), Qt::CaseSensitive);
}

QString gstTypeForStoredGstin(const QString &gstin)
{
    return gstin.isEmpty() ? kGstUnregistered : kGstRegular;
}

} // namespace sorvik::parties
