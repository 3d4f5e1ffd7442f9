#include "support/open_history.h"

#include "backend/embedded/embedded_backend.h"
#include "core/app_globals.h"
#include "core/preferences.h"

#include <memory>

namespace sorvik::bench {

OpenHistory::OpenHistory(int invoices)
    : m_data(historyData(invoices))
{
    Preferences::setInstance(
        std::make_shared<Preferences>(m_preferences.filePath(QStringLiteral("preferences.json"))));
    auto client = std::make_shared<backend::embedded::EmbeddedBackend>(m_data.folder);
    client->wholeFileCheck().waitForFinished();
    backend::setBackend(client);
    AppGlobals::currentCompanyId = m_data.company;
}

OpenHistory::~OpenHistory()
{
    AppGlobals::currentCompanyId.reset();
    backend::setBackend(nullptr);
    Preferences::setInstance(nullptr);
}

} // namespace sorvik::bench
