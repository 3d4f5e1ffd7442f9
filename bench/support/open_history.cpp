#include "support/open_history.h"

#include "backend/embedded/embedded_backend.h"
#include "core/preferences.h"
#include "shared/desktop/session/app_globals.h"

#include <memory>

namespace sorvik::bench {

namespace {

// The history last opened in this process. The whole-file check of opening
// reads the whole file (minutes at 1M invoices), so it runs once per
// history, and every benchmark on that history reuses the opened backend.
struct OpenedHistory
{
    int invoices = 0;
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;
};

OpenedHistory &opened()
{
    static OpenedHistory history;
    return history;
}

std::shared_ptr<backend::embedded::EmbeddedBackend> checkedBackend(int invoices, const QString &folder)
{
    OpenedHistory &last = opened();
    if (last.client && last.invoices == invoices)
        return last.client;
    last.client.reset();
    last.client = std::make_shared<backend::embedded::EmbeddedBackend>(folder);
    last.client->wholeFileCheck().waitForFinished();
    last.invoices = invoices;
    return last.client;
}

} // namespace

OpenHistory::OpenHistory(int invoices)
    : m_data(historyData(invoices))
{
    Preferences::setInstance(
        std::make_shared<Preferences>(m_preferences.filePath(QStringLiteral("preferences.json"))));
    backend::setBackend(checkedBackend(invoices, m_data.folder));
    AppGlobals::currentCompanyId = m_data.company;
}

OpenHistory::~OpenHistory()
{
    AppGlobals::currentCompanyId.reset();
    backend::setBackend(nullptr);
    Preferences::setInstance(nullptr);
}

void closeOpenHistory()
{
    opened() = OpenedHistory {};
}

} // namespace sorvik::bench
