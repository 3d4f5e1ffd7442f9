#pragma once

#include "shared/platform/ai_service_client.h"

#include <functional>

namespace sorvik::platform {

// The service over HTTPS with Qt's certificate checks: POST
// <base>/v1beta/models/<model>:generateContent, the key in the
// "x-goog-api-key" header, a total deadline, redirects only to accepted
// addresses. The settings are read at each request.
class DesktopAiServiceClient : public AiServiceClient
{
public:
    explicit DesktopAiServiceClient(
        std::function<AiServiceSettings()> settings = aiServiceSettingsFromEnvironment,
        std::chrono::milliseconds deadline = kAiRequestDeadline);

    bool isSetUp() const override;
    QCoro::Task<AiContentReply> generateContent(AiContentRequest request) override;

private:
    std::function<AiServiceSettings()> m_settings;
    std::chrono::milliseconds m_deadline;
};

// The service's answer (status and body as received) as text or a failure.
AiContentReply readAiServiceAnswer(int httpStatus, const QByteArray &body);

} // namespace sorvik::platform
