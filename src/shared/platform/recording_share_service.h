#pragma once

#include "shared/platform/share_service.h"

#include <QList>

namespace sorvik::platform {

// A share service for tests: keeps every document it is given.
class RecordingShareService : public ShareService
{
public:
    struct SharedDocument
    {
        QByteArray bytes;
        QString fileName;
        bool printable = false;
    };

    void share(const QByteArray &bytes, const QString &fileName, PrintCallback print = {}) override;

    const QList<SharedDocument> &documents() const { return m_documents; }
    void clear() { m_documents.clear(); }

private:
    QList<SharedDocument> m_documents;
};

} // namespace sorvik::platform
