#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

// The generative-AI service: one generate-content request of a text prompt
// and a file's bytes, answered with text. The address and the key are
// settings read at run time; the key travels in a request header only and is
// never logged or shown.
namespace sorvik::platform {

// Files the service reads are bounded before anything is sent.
inline constexpr qint64 kAiMaxFileBytes = 20 * 1024 * 1024;
// The service's answers are text; anything far larger is refused.
inline constexpr qint64 kAiAnswerMaxBytes = 8 * 1024 * 1024;
// A request that has not fully answered by then is given up.
inline constexpr std::chrono::milliseconds kAiRequestDeadline { 120000 };

struct AiServiceSettings
{
    QUrl baseAddress; // https, or http to 127.0.0.1 (a local test server)
    QString key;

    bool isSetUp() const { return baseAddress.isValid() && !baseAddress.isEmpty() && !key.isEmpty(); }
};

// SORVIK_AI_BASE_URL and SORVIK_AI_KEY from the environment, else the keys
// "ai_base_url" and "ai_key" of the user's configuration file. An address
// that is neither https nor http to 127.0.0.1 counts as not set.
AiServiceSettings aiServiceSettingsFromEnvironment();

// The address rule, for the setting and for every redirect.
bool isAcceptedAiAddress(const QUrl &url);

struct AiContentRequest
{
    QString model;
    QString prompt;
    QByteArray fileBytes;
    QString mimeType; // "application/pdf", "image/png", "image/jpeg"
    // A stop requested while the request runs aborts it; the reply is then
    // marked cancelled and carries nothing.
    std::stop_token stop;
};

struct AiContentReply
{
    QString text; // the text parts of the first candidate, joined
    QString failure; // why nothing was answered; never holds the key or the file
    bool cancelled = false; // the caller stopped it; failure then says so

    bool ok() const { return failure.isEmpty() && !cancelled; }
};

class AiServiceClient
{
public:
    virtual ~AiServiceClient() = default;

    // False while no address or key is set: nothing may be sent.
    virtual bool isSetUp() const = 0;
    virtual QCoro::Task<AiContentReply> generateContent(AiContentRequest request) = 0;

    // The process-wide client: set at start-up (tests install a recording
    // one); the desktop client when nothing was set.
    static AiServiceClient &instance();
    static void setInstance(std::shared_ptr<AiServiceClient> client);
};

// The plain message for a file beyond kAiMaxFileBytes.
QString aiFileTooLargeMessage();

} // namespace sorvik::platform
