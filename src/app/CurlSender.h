#pragma once
// The desktop's HTTP sender for analytics batches: one POST at a time through libcurl, on the uploader's
// thread. TLS peers and host names are verified against the system's certificates; only http and https
// are spoken, redirects are not followed (a collector answers where it is asked); every send has a connect
// timeout and a total one. cancel() wakes a send under way at once.
#include "platform/services/Uploader.h"

#include <atomic>
#include <string>

namespace md {

class CurlSender : public HttpSender {
public:
    struct Timeouts {
        long connectMilliseconds = 5000;
        long totalMilliseconds = 15000;
    };
    explicit CurlSender(Timeouts timeouts);
    CurlSender() : CurlSender(Timeouts{}) {}
    ~CurlSender() override;
    CurlSender(const CurlSender&) = delete;
    CurlSender& operator=(const CurlSender&) = delete;

    HttpAnswer post(const std::string& url, const std::string& contentType, const std::string& body) override;
    void cancel() override;

private:
    Timeouts timeouts;
    void* multi = nullptr; // CURLM*, kept so connections are reused between batches
    void* easy = nullptr;  // CURL*
    std::atomic<bool> cancelled{false};
};

} // namespace md
