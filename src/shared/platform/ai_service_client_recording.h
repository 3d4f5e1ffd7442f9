#pragma once

#include "shared/platform/ai_service_client.h"

#include <QList>

namespace sorvik::platform {

// A client for tests: keeps every request and answers with the reply it
// was given.
class RecordingAiServiceClient : public AiServiceClient
{
public:
    bool isSetUp() const override { return m_setUp; }
    QCoro::Task<AiContentReply> generateContent(AiContentRequest request) override;

    void answerWith(AiContentReply reply) { m_reply = std::move(reply); }
    const QList<AiContentRequest> &requests() const { return m_requests; }

private:
    bool m_setUp = true;
    AiContentReply m_reply;
    QList<AiContentRequest> m_requests;
};

} // namespace sorvik::platform
