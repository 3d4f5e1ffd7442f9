#include "shared/platform/ai_service_client_recording.h"

#include <QTimer>

#include <QCoro/QCoroTimer>

namespace sorvik::platform {

QCoro::Task<AiContentReply> RecordingAiServiceClient::generateContent(AiContentRequest request)
{
    m_requests.append(std::move(request));
    const AiContentReply reply = m_reply;
    // Answers through the event loop, as a service would.
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(0);
    co_await tick;
    co_return reply;
}

} // namespace sorvik::platform
