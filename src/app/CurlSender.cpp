/*
 * Sends analytics batches to a collector by HTTP POST, one blocking transfer at a time, on two
 * libcurl handles made in the constructor. post() sets the easy handle up afresh, drives it
 * through the multi handle until the transfer ends, and turns the outcome into an HttpAnswer.
 * cancel() may come from another thread: it sets the shared atomic flag, then wakes the wait
 * inside post(). The flag is not cleared again, so every later post() answers "stopped".
 */
#include "app/CurlSender.h"

#include <curl/curl.h>

#include <mutex>

#include "platform/prefs/SqliteAnalytics.h"

namespace md {
namespace {

// libcurl's global set-up is not thread-safe; do it once, before the first handle.
void initializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The collector's answer body is not used; read and forget it.
size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

} // namespace

CurlSender::CurlSender(Timeouts t) : timeouts(t) {
    initializeCurlOnce();
    multi = curl_multi_init();
    easy = curl_easy_init();
}

// Both calls accept the null that a failed init leaves. post() takes the easy handle out of the
// multi one before it returns, so they can be freed in this order.
CurlSender::~CurlSender() {
    curl_easy_cleanup(static_cast<CURL*>(easy));
    curl_multi_cleanup(static_cast<CURLM*>(multi));
}

// The flag goes up before the wake-up, so the woken loop in post() sees it. libcurl remembers a
// wake-up that falls between two polls, and the next poll then returns at once.
void CurlSender::cancel() {
    cancelled = true;
    if (multi != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi));
}

HttpAnswer CurlSender::post(const std::string& url, const std::string& contentType, const std::string& body) {
    HttpAnswer answer;
    CURL* handle = static_cast<CURL*>(easy);
    CURLM* group = static_cast<CURLM*>(multi);
    if (handle == nullptr || group == nullptr) {
        answer.error = "no HTTP client";
        return answer;
    }
    if (cancelled) {
        answer.error = "stopped";
        return answer;
    }
    // Drops the last send's options, some of which point at memory already freed, but keeps live
    // connections.
    curl_easy_reset(handle);
    const std::string typeHeader = "Content-Type: " + contentType;
    curl_slist* headers = curl_slist_append(nullptr, typeHeader.c_str());
    headers = curl_slist_append(headers, "Expect:"); // no 100-continue round trip before the body
    const std::string agent = std::string("matchday/") + gameVersion();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMilliseconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeouts.totalMilliseconds);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so `body` must outlive the transfer. With the
    // size given next, it may hold zero bytes.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discardBody);

    curl_multi_add_handle(group, handle);
    int running = 1;
    CURLcode result = CURLE_OK;
    bool finished = false;
    while (!finished && !cancelled) {
        if (curl_multi_perform(group, &running) != CURLM_OK) break;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(group, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
                result = message->data.result;
                finished = true;
            }
        }
        if (finished) break;
        curl_multi_poll(group, nullptr, 0, 1000, nullptr);
    }
    // Stays 0 when no response came, as after a failed connection.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(group, handle);
    curl_slist_free_all(headers);

    answer.status = static_cast<int>(status);
    answer.complete = finished && result == CURLE_OK;
    if (!finished)
        answer.error = "stopped";
    else if (result != CURLE_OK)
        answer.error = curl_easy_strerror(result);
    else if (!answer.ok())
        answer.error = "answered " + std::to_string(status);
    return answer;
}

} // namespace md
