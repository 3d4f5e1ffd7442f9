#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace sorvik::platform {

// Paints a document on a printer whose painter starts at the paper's corner.
using PrintCallback = std::function<void(QPagedPaintDevice &)>;

// Offers a finished document (PDF bytes and a proposed file name) to the
// user. The call returns at once; what the user does with it is the
// service's business.
class ShareService
{
public:
    virtual ~ShareService() = default;

    // `print`, when given, lets the user print the document itself rather
    // than its PDF bytes.
    virtual void share(const QByteArray &bytes, const QString &fileName, PrintCallback print = {}) = 0;

    // The process-wide service: set at start-up (tests install a recording
    // one); the desktop service when nothing was set.
    static ShareService &instance();
    static void setInstance(std::shared_ptr<ShareService> service);
};

// The file name reduced to its last part, never empty and ending in ".pdf",
// so a proposed name can never point into another folder.
QString safePdfFileName(const QString &fileName);

} // namespace sorvik::platform
