/*
 * Posts analytics batches through a libcurl that is opened at the first send instead of being
 * linked. post() calls ready(), which gets a table of function pointers from loadCurl() and makes
 * this sender's two handles; the transfer then runs through that table alone. Tables are shared by
 * the senders of the process, while handles belong to one sender. Sends come from one thread and
 * cancel() may come from another, so `multi` and `cancelled` are atomic, and the order in which
 * they are written and read matters.
 */
#include "app/backend/CurlSender.h"

#include <curl/curl.h> // Required for: the types and constants only; the functions come from dlopen
#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/analytics/SqliteAnalytics.h"

namespace md {

// The part of libcurl the sender uses, looked up in the loaded library.
struct CurlSender::Api {
    // Taking the types from curl.h lets the compiler check the calls made through the table. A new
    // entry also needs its lookUp() in loadCurl(), or it stays null.
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_reset) easyReset = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

namespace {

// The pointer type comes from the table's field, so the name must belong to that same field: dlsym
// returns an untyped address, and a mix-up would still compile.
template <typename Fn>
bool lookUp(void* library, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

// The first of `names` that loads and has every function, set up once for the process and never unloaded
// (libcurl's TLS libraries do not take well to it); null with the reason in `why`.
const CurlSender::Api* loadCurl(const std::vector<std::string>& names, std::string& why) {
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<CurlSender::Api>> loaded;
    // Held for the whole search, so two senders starting together cannot both set up the same
    // library.
    std::lock_guard<std::mutex> lock(guard);
    why.clear();
    for (const std::string& name : names) {
        // Only successes are stored; a name that failed is tried again at the next call.
        const auto found = loaded.find(name);
        if (found != loaded.end()) return found->second.get();
        // RTLD_NOW resolves the library's symbols here, so a broken one fails at this point and
        // not in the middle of a send. RTLD_LOCAL keeps its symbols from serving libraries loaded
        // later.
        void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            // dlerror() clears the message as it returns it, so it is called once and the result
            // kept.
            const char* error = dlerror();
            why += (why.empty() ? "" : "; ") + std::string(error ? error : name + " not found");
            continue;
        }
        auto api = std::make_unique<CurlSender::Api>();
        const bool complete =
            lookUp(library, "curl_global_init", api->globalInit) && lookUp(library, "curl_multi_init", api->multiInit) &&
            lookUp(library, "curl_multi_cleanup", api->multiCleanup) &&
            lookUp(library, "curl_multi_wakeup", api->multiWakeup) &&
            lookUp(library, "curl_multi_add_handle", api->multiAddHandle) &&
            lookUp(library, "curl_multi_remove_handle", api->multiRemoveHandle) &&
            lookUp(library, "curl_multi_perform", api->multiPerform) &&
            lookUp(library, "curl_multi_info_read", api->multiInfoRead) &&
            lookUp(library, "curl_multi_poll", api->multiPoll) && lookUp(library, "curl_easy_init", api->easyInit) &&
            lookUp(library, "curl_easy_cleanup", api->easyCleanup) && lookUp(library, "curl_easy_reset", api->easyReset) &&
            lookUp(library, "curl_easy_setopt", api->easySetopt) &&
            lookUp(library, "curl_easy_getinfo", api->easyGetinfo) &&
            lookUp(library, "curl_easy_strerror", api->easyStrerror) &&
            lookUp(library, "curl_slist_append", api->slistAppend) &&
            lookUp(library, "curl_slist_free_all", api->slistFreeAll);
        // The library can still be unloaded here because its global set-up has not run.
        if (!complete) {
            why += (why.empty() ? "" : "; ") + name + " lacks functions this game needs";
            dlclose(library);
            continue;
        }
        // libcurl's global set-up is not thread-safe; it runs here, once, under the lock.
        if (api->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            why += (why.empty() ? "" : "; ") + name + " does not initialise";
            continue; // left loaded: a library that ran its set-up is not unloaded
        }
        // The table is on the heap and its entry is not removed, so the pointer stays valid as the
        // map grows.
        return (loaded[name] = std::move(api)).get();
    }
    return nullptr;
}

// The collector's answer body is not used; read and forget it.
size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

} // namespace

std::vector<std::string> CurlSender::defaultLibraries() { return {"libcurl.so.4", "libcurl-gnutls.so.4"}; }

// Loads nothing yet; the names are only kept for ready().
CurlSender::CurlSender(Timeouts t, std::vector<std::string> names) : timeouts(t), libraries(std::move(names)) {}

// A null `api` means that no send got as far as making handles, so there is nothing to free.
CurlSender::~CurlSender() {
    if (api == nullptr) return;
    api->easyCleanup(static_cast<CURL*>(easy));
    api->multiCleanup(static_cast<CURLM*>(multi.load()));
}

void CurlSender::cancel() {
    cancelled = true;
    // Before the first send has made its handles there is nothing to wake: it sees `cancelled` first.
    if (void* group = multi.load()) api->multiWakeup(static_cast<CURLM*>(group));
}

bool CurlSender::ready(std::string& why) {
    // A failed load leaves `api` null, so the next send tries again. After a successful one this
    // block is skipped and the same handles serve the later sends.
    if (api == nullptr) {
        const Api* loadedApi = loadCurl(libraries, why);
        if (loadedApi == nullptr) {
            why = "no HTTP client (" + why + ")";
            return false;
        }
        easy = loadedApi->easyInit();
        CURLM* group = loadedApi->multiInit();
        api = loadedApi;
        multi = group; // published after `api`, which cancel() uses with it
    }
    if (easy == nullptr || multi.load() == nullptr) {
        why = "no HTTP client";
        return false;
    }
    return true;
}

HttpAnswer CurlSender::post(const std::string& url, const std::string& contentType, const std::string& body) {
    HttpAnswer answer;
    if (cancelled) {
        answer.error = "stopped";
        return answer;
    }
    if (!ready(answer.error)) return answer;
    CURL* handle = static_cast<CURL*>(easy);
    CURLM* group = static_cast<CURLM*>(multi.load());
    // Asks again because loading can take a while, and a cancel() during it may have found `multi`
    // null and woken nothing. cancel() writes the flag before it reads `multi`, and ready() writes
    // `multi` before this read, so at least one side sees the other.
    if (cancelled) {
        answer.error = "stopped";
        return answer;
    }
    api->easyReset(handle);
    const std::string typeHeader = "Content-Type: " + contentType;
    // libcurl uses this list without copying it, so it is freed only once the transfer is over and
    // the handle removed.
    curl_slist* headers = api->slistAppend(nullptr, typeHeader.c_str());
    headers = api->slistAppend(headers, "Expect:"); // no 100-continue round trip before the body
    const std::string agent = std::string("matchday/") + gameVersion();
    api->easySetopt(handle, CURLOPT_URL, url.c_str());
    api->easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // The call is variadic and numeric options are read as long, hence the L suffixes; a plain int
    // could be read at the wrong width.
    api->easySetopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    api->easySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    api->easySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
    // threads.
    api->easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    api->easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMilliseconds);
    api->easySetopt(handle, CURLOPT_TIMEOUT_MS, timeouts.totalMilliseconds);
    api->easySetopt(handle, CURLOPT_POST, 1L);
    api->easySetopt(handle, CURLOPT_POSTFIELDS, body.data());
    api->easySetopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    api->easySetopt(handle, CURLOPT_HTTPHEADER, headers);
    api->easySetopt(handle, CURLOPT_USERAGENT, agent.c_str());
    api->easySetopt(handle, CURLOPT_WRITEFUNCTION, discardBody);

    api->multiAddHandle(group, handle);
    int running = 1;
    CURLcode result = CURLE_OK;
    bool finished = false;
    while (!finished && !cancelled) {
        if (api->multiPerform(group, &running) != CURLM_OK) break;
        int left = 0;
        while (CURLMsg* message = api->multiInfoRead(group, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
                result = message->data.result;
                finished = true;
            }
        }
        if (finished) break;
        // Sleeps until a socket is ready, a libcurl timer is due, cancel() wakes it or a second
        // has passed; the loop then looks at the flag again.
        api->multiPoll(group, nullptr, 0, 1000, nullptr);
    }
    long status = 0;
    api->easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    api->multiRemoveHandle(group, handle);
    api->slistFreeAll(headers);

    answer.status = static_cast<int>(status);
    // Tells whether the exchange ran to its end, not whether the collector was content: a 503 is
    // complete too, and if ok() turns it down the error reads "answered 503".
    answer.complete = finished && result == CURLE_OK;
    if (!finished)
        answer.error = "stopped";
    else if (result != CURLE_OK)
        answer.error = api->easyStrerror(result);
    else if (!answer.ok())
        answer.error = "answered " + std::to_string(status);
    return answer;
}

} // namespace md
