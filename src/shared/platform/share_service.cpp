/*
 * Holds the process-wide share service, made on first use, and cleans file names. Don't keep the
 * reference from instance() across setInstance(), which lets go of the old service.
 */
#include "shared/platform/share_service.h"

#include "shared/platform/desktop_share_service.h"

#include <QFileInfo>

namespace sorvik::platform {

namespace {
std::shared_ptr<ShareService> &installedShareService()
{
    static std::shared_ptr<ShareService> service;
    return service;
}
} // namespace

ShareService &ShareService::instance()
{
    std::shared_ptr<ShareService> &service = installedShareService();
    if (!service)
        service = std::make_shared<DesktopShareService>();
    return *service;
}

void ShareService::setInstance(std::shared_ptr<ShareService> service)
{
    installedShareService() = std::move(service);
}

QString safePdfFileName(const QString &fileName)
{
    QString name = fileName;
    // Backslashes count as separators on every platform: "..\a\bill" becomes "bill.pdf", while
    // ".pdf" and an empty name both become "document.pdf".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = QFileInfo(name).fileName();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("document") + name;
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    return name;
}

} // namespace sorvik::platform
