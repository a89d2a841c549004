/*
 * Carries batches from the Uploader to the browser's network calls and their outcomes back,
 * through JavaScript bodies that call the exported C functions. One batch is in flight at a time:
 * poll() parks it in underWay and posts it under a fresh token, and answered() frees the slot,
 * reports the outcome and polls again after a success. The timer retries whatever is left.
 */
#include "app/backend/web/WebSender.h"

#include <emscripten.h>

#include <chrono>

namespace md {
namespace {

// Seconds on a monotonic clock, so a change of the system time cannot upset the Uploader's timing;
// only differences between two readings mean anything.
double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace
} // namespace md

extern "C" {
EMSCRIPTEN_KEEPALIVE void md_web_uploads_poll(md::WebUploads* self) { self->poll(); }
EMSCRIPTEN_KEEPALIVE void md_web_uploads_answer(md::WebUploads* self, int token, int status, int complete) {
    self->answered(token, status, complete != 0);
}
EMSCRIPTEN_KEEPALIVE void md_web_uploads_hidden(md::WebUploads* self) { self->pageHidden(); }
}

// The page's side. `Module.mdUploads` is the one live uploader; answers for any other are dropped.
EM_JS(void, md_web_uploads_start, (void* self), {
    var live = {self : self};
    live.timer = setInterval(function() { if (Module.mdUploads === live) _md_web_uploads_poll(self); }, 1000);
    live.onHide = function() {
        if (Module.mdUploads === live && document.visibilityState === 'hidden') _md_web_uploads_hidden(self);
    };
    document.addEventListener('visibilitychange', live.onHide);
    window.addEventListener('pagehide', live.onHide);
    Module.mdUploads = live;
});

EM_JS(void, md_web_uploads_stop, (void), {
    var live = Module.mdUploads;
    if (!live) return;
    clearInterval(live.timer);
    document.removeEventListener('visibilitychange', live.onHide);
    window.removeEventListener('pagehide', live.onHide);
    Module.mdUploads = null;
});

// slice() copies the address and body out of the heap, so both pointers need to hold only during
// this call, not until the answer. keepalive is limited to bodies under 60000 bytes because
// browsers refuse a keepalive fetch above 64 KiB.
EM_JS(void, md_web_post, (void* self, int token, const char* url, int urlLength, const char* body, int bodyLength), {
    var live = Module.mdUploads;
    var target = new TextDecoder().decode(HEAPU8.slice(url, url + urlLength));
    var bytes = HEAPU8.slice(body, body + bodyLength);
    function answer(status, complete) {
        // Compares the object captured at posting, not self: a later uploader could sit at the
        // same address.
        if (Module.mdUploads === live) _md_web_uploads_answer(self, token, status, complete);
    }
    fetch(target, {
        method : 'POST',
        headers : {'Content-Type' : 'application/x-ndjson'},
        body : bytes,
        credentials : 'omit',
        cache : 'no-store',
        redirect : 'error',
        keepalive : bodyLength < 60000
    })
        .then(function(response) {
            // The body is read to its end though unused: a 200 that breaks off midway reports
            // complete as 0.
            return response.arrayBuffer().then(function() { answer(response.status, 1); },
                                                function() { answer(response.status, 0); });
        })
        .catch(function() { answer(0, 0); });
});

EM_JS(int, md_web_beacon, (const char* url, int urlLength, const char* body, int bodyLength), {
    try {
        var target = new TextDecoder().decode(HEAPU8.slice(url, url + urlLength));
        var blob = new Blob([HEAPU8.slice(body, body + bodyLength)], {type : 'text/plain;charset=UTF-8'});
        return navigator.sendBeacon(target, blob) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, md_web_saves_committed, (void), {
    if (Module['matchdayCommitted']) Module['matchdayCommitted']();
});

namespace md {

void tellPageSavesCommitted() { md_web_saves_committed(); }

WebUploads::WebUploads(SqliteAnalytics& queue, UploadSettings settings, Log& log)
    : uploader(queue, std::move(settings), log) {
    // Must come before poll(): md_web_post captures Module.mdUploads, and an answer tied to an
    // earlier value would be dropped, leaving underWay set.
    md_web_uploads_start(this);
    poll();
}

WebUploads::~WebUploads() { md_web_uploads_stop(); }

void WebUploads::poll() {
    if (underWay) return;
    underWay = uploader.next(steadyNow());
    if (!underWay) return;
    const std::string& url = uploader.settings().url;
    md_web_post(this, ++token, url.data(), static_cast<int>(url.size()), underWay->body.data(),
                static_cast<int>(underWay->body.size()));
}

void WebUploads::answered(int answerToken, int status, bool complete) {
    // With token at 3, an answer carrying 2 is ignored.
    if (!underWay || answerToken != token) return;
    HttpAnswer answer;
    answer.status = status;
    answer.complete = complete;
    if (!answer.ok()) answer.error = status == 0 ? "no answer" : "answered " + std::to_string(status);
    const Uploader::Batch batch = std::move(*underWay);
    // Emptied before the poll() below, which returns at once while a batch is held.
    underWay.reset();
    uploader.answered(batch, answer, steadyNow());
    if (answer.ok()) poll(); // more may be waiting
}

void WebUploads::pageHidden() {
    // What is under way already has a fetch with keepalive; beacon the batch after it, or the first one.
    if (underWay) return;
    std::optional<Uploader::Batch> batch = uploader.oldestBatch();
    if (!batch) return;
    const std::string& url = uploader.settings().url;
    // The result can be ignored: underWay stays empty, so a later poll() can still fetch these
    // events.
    md_web_beacon(url.data(), static_cast<int>(url.size()), batch->body.data(), static_cast<int>(batch->body.size()));
}

} // namespace md
