#pragma once
// The desktop's HTTP sender for analytics batches: one POST at a time through libcurl, on the uploader's
// thread. TLS peers and host names are verified against the system's certificates; only http and https
// are spoken, redirects are not followed (a collector answers where it is asked); every send has a connect
// timeout and a total one. cancel() wakes a send under way at once.
//
// libcurl (and the thirty-odd libraries it pulls in: TLS, Kerberos, LDAP, ...) is loaded with dlopen at
// the first send, on the uploader's thread, not when the game starts: a run without a collector never
// loads it, and one with a collector shows its first frame as soon. Where it cannot be loaded, every send
// fails with that reason, and the events stay queued.
#include "platform/analytics/Uploader.h"

#include <atomic>
#include <string>
#include <vector>

namespace md {

class CurlSender : public HttpSender {
public:
    struct Timeouts {
        long connectMilliseconds = 5000;
        long totalMilliseconds = 15000;
    };
    /// The libcurl builds tried, in order (sonames of the ABI this file is compiled against).
    static std::vector<std::string> defaultLibraries();

    explicit CurlSender(Timeouts timeouts, std::vector<std::string> libraries = defaultLibraries());
    CurlSender() : CurlSender(Timeouts{}) {}
    ~CurlSender() override;
    CurlSender(const CurlSender&) = delete;
    CurlSender& operator=(const CurlSender&) = delete;

    HttpAnswer post(const std::string& url, const std::string& contentType, const std::string& body) override;
    void cancel() override;

    /// The functions of a loaded libcurl (defined where they are looked up).
    struct Api;

private:
    /// Loads libcurl and makes the handles on first use; false with the reason in `why` if it cannot.
    bool ready(std::string& why);

    Timeouts timeouts;
    std::vector<std::string> libraries;
    const Api* api = nullptr;           // set by the sending thread, once
    std::atomic<void*> multi{nullptr};  // CURLM*, kept so connections are reused; cancel() reads it
    void* easy = nullptr;               // CURL*
    std::atomic<bool> cancelled{false};
};

} // namespace md
