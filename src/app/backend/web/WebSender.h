#pragma once
// Analytics uploads in a web page: the same Uploader as on desktop, driven by the browser instead of a
// thread. A timer looks at the queue every second; a batch goes with fetch() (POST, application/x-ndjson,
// no cookies, redirects refused), and its answer comes back on the page's own thread, where a whole 2xx
// answer acknowledges it. The collector must allow the page's origin (CORS).
//
// When the page is hidden (visibilitychange, pagehide) the pending batch also goes with
// navigator.sendBeacon, which a closing page still delivers. A beacon tells nothing back, so its events
// stay queued and go again with the next fetch; the collector drops the copies by (install, run, seq).
// A beacon is sent as text/plain (a type browsers send without a CORS preflight), same body.
#include "platform/analytics/Uploader.h"

#include <optional>

namespace md {

class Log;

/// Tells the page that the saves file changed, so it syncs it to IndexedDB (the page's
/// Module.matchdayCommitted, as the preference store's commits do); nothing when the page has none.
void tellPageSavesCommitted();

class WebUploads {
public:
    /// Starts the timer and the page-hide listener; `queue` and `log` must outlive this.
    WebUploads(SqliteAnalytics& queue, UploadSettings settings, Log& log);
    /// Stops them; an answer still under way is ignored (its events stay queued).
    ~WebUploads();
    WebUploads(const WebUploads&) = delete;
    WebUploads& operator=(const WebUploads&) = delete;

    // Called from the page's script.
    void poll();
    void answered(int token, int status, bool complete);
    void pageHidden();

private:
    Uploader uploader;
    std::optional<Uploader::Batch> underWay;
    int token = 0;
};

} // namespace md
