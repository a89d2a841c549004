#include "app/run/Session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "career/PlayerSettings.h"
#include "platform/core/Numbers.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/Saves.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/analytics/Uploader.h"
#ifdef __EMSCRIPTEN__
#include "app/backend/web/WebSender.h"
#else
#include "app/backend/CurlSender.h"
#endif

namespace md {

namespace {

#ifndef MATCHDAY_ANALYTICS_URL
#define MATCHDAY_ANALYTICS_URL ""
#endif
// The collector a build sends to when a run names none (CMake's MATCHDAY_ANALYTICS_URL; empty: none).
constexpr const char* kBuiltInCollector = MATCHDAY_ANALYTICS_URL;

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}
} // namespace

ScriptPlayer readInputScript(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back("cannot read " + path);
        return ScriptPlayer();
    }
    // Read no further than the limit: the input may be a device or a pipe that never ends.
    std::string text(kMaxScriptFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptFileBytes) {
        errors.push_back("larger than the limit of " + std::to_string(kMaxScriptFileBytes >> 20) + " MiB for a script");
        return ScriptPlayer();
    }
    if (in.bad()) {
        errors.push_back("cannot read " + path);
        return ScriptPlayer();
    }
    return ScriptPlayer(parseScript(text, &errors));
}

Session::Session(SessionOptions opts, SceneTable scenes) : options(std::move(opts)) {
    logger.setSilenced(options.quietLog);
    if (options.dataDir.empty()) {
        store = std::make_unique<MemoryPrefStore>();
        analyticsClient = std::make_unique<MemoryAnalytics>();
    } else {
        Saves saves = openSaves(options.dataDir, logger);
        store = std::move(saves.prefs);
        analyticsClient = std::move(saves.analytics);
        queue = saves.queue;
        savesAfresh = saves.startedAfresh;
    }
    eng = std::make_unique<Engine>(Services{*store, *analyticsClient, socialClient, appServices, logger}, std::move(scenes));
    if (options.seed) eng->random().seed(*options.seed);
    if (queue)
        queue->setRunClock([this] {
            return SqliteAnalytics::RunClock{static_cast<std::int64_t>(eng->tickCount()), eng->realTime()};
        });

    if (!options.eventsFile.empty()) {
        eventsOut.open(options.eventsFile, std::ios::trunc);
        checkOutput(eventsOut, "--events", options.eventsFile);
    }
    if (!options.recordFile.empty()) {
        recordOut.open(options.recordFile, std::ios::trunc);
        checkOutput(recordOut, "--record", options.recordFile);
    }
    if (!options.inputFile.empty()) player = readInputScript(options.inputFile, scriptErrors);

    analyticsClient->onEvent = [this](Progression status, const std::string& name) {
        writeEvent("\"type\":\"progression\",\"status\":" + jsonString(progressionStatusName(status)) +
                   ",\"name\":" + jsonString(name));
    };
    // A scene change and a pause (focus loss included) wait briefly for the saves to reach the disk: long
    // enough for a healthy disk, never long enough to stop the frames when the file is held by another
    // program (the writer catches up behind them, or gives up and the player is told). The exit waits
    // for all of it, as the store closes.
    appServices.addPauseListener([this](bool paused) {
        if (paused) store->flushWithin(options.settleWait);
    });
    // The player's "share play statistics" switch: off stops the uploads and empties the queue at once.
    appServices.addAllowListener([this](const Allowed& allowed) { shareStatistics(allowed.statistics); });
    // A scene change waits for what the scene it leaves has stored (up to the tick that asked for it;
    // no object stores anything as it goes), before the next one is built: what the new scene stores as
    // it starts is the new scene's, and goes to the writer with its first tick. The old scene is held
    // meanwhile (see tick() and tickHeadless()). The run's first scene leaves nothing behind: what
    // start() stored goes to the writer in order like every write, and the exit waits for it.
    eng->mayLeaveScene = [this] { return mayLeaveScene(); };
    eng->onSceneLoaded = [this](int index, const std::string& name) {
        leaveAsked = false; // whichever way it loaded (loadSceneNow too), the next change is asked afresh
        writeEvent("\"type\":\"scene\",\"index\":" + std::to_string(index) + ",\"name\":" + jsonString(name));
    };
    eng->onResult = [this](bool won) {
        writeEvent(std::string("\"type\":\"result\",\"win\":") + (won ? "true" : "false") +
                   ",\"scene\":" + jsonString(eng->sceneName()));
    };
    showKeeping();
}

// Only a change is shown, so a line another part set (the web page's storage) stays until the saves
// themselves have news.
void Session::showKeeping() {
    constexpr double kKeptAgainSeconds = 4.0;
    const Keeping now = store->keeping();
    if (now != shownKeeping) {
        shownKeeping = now;
        if (now == Keeping::Kept) {
            appServices.setProgressNotice(kKeptAgainNotice);
            keptAgainUntil = eng->realTime() + kKeptAgainSeconds;
        } else {
            appServices.setProgressNotice(keepingNotice(now));
            keptAgainUntil = -1.0;
        }
    } else if (keptAgainUntil >= 0.0 && eng->realTime() >= keptAgainUntil) {
        keptAgainUntil = -1.0;
        if (appServices.progressNoticeLine() == kKeptAgainNotice) appServices.setProgressNotice("");
    }
}

Session::~Session() { stopUploads(); }

void Session::shareStatistics(bool on) {
    if (!queue) return;
    if (on) {
        queue->setSharing(true);
        startUploads();
    } else {
        stopUploads();
        queue->setSharing(false);
    }
}

void Session::startUploads() {
    if (!queue || uploads || !queue->isSharing()) return;
    UploadSettings settings;
#ifdef __EMSCRIPTEN__
    // A page's options come from its address, which anyone can write into a link: there the collector is
    // only ever the one the game was built with.
    const std::string url = kBuiltInCollector;
#else
    std::string url = options.analyticsUrl.empty() ? store->getString(kAnalyticsUrlKey) : options.analyticsUrl;
    if (url.empty()) url = kBuiltInCollector;
#endif
    std::string whyNot;
    if (url.empty()) {
        // No collector: events stay queued for a later run that has one.
    } else if (!checkCollectorUrl(url, whyNot)) {
        logger.info("analytics: not sending events: " + whyNot);
    } else {
        settings.url = url;
        logger.info("analytics: sending events to " + collectorOrigin(url));
    }
#ifdef __EMSCRIPTEN__
    // The queue's commits reach IndexedDB as the store's do.
    queue->onCommitted = tellPageSavesCommitted;
    if (!settings.url.empty()) uploads = std::make_unique<WebUploads>(*queue, settings, logger);
#else
    if (!settings.url.empty()) sender = std::make_unique<CurlSender>();
    // The worker is the queue's writer even without a collector: the tick never waits for the disk.
    uploads = std::make_unique<AnalyticsWorker>(*queue, logger, sender.get(), settings);
#endif
}

void Session::stopUploads() {
    uploads.reset();
    sender.reset();
}

void Session::writeEvent(const std::string& fields) {
    std::string line = "{\"tick\":" + std::to_string(eng->tickCount()) + ",\"seconds\":" + number(eng->realTime()) +
                       "," + fields + "}";
    if (eventsOut.is_open() && eventsOut) {
        eventsOut << line << '\n' << std::flush;
        checkOutput(eventsOut, "--events", options.eventsFile);
    }
    events.push_back(std::move(line));
}

void Session::record(const std::string& verbAndArgs) {
    if (!recordOut.is_open() || !recordOut) return;
    recordOut << number(eng->realTime()) << ' ' << verbAndArgs << '\n' << std::flush;
    checkOutput(recordOut, "--record", options.recordFile);
}

void Session::checkOutput(const std::ofstream& out, const char* option, const std::string& path) {
    if (out) return;
    const int error = errno;
    const std::string line = std::string("cannot write ") + option + " " + path +
                             (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()) +
                             "; nothing more is written to it";
    // One line per file: a stream that failed stays failed.
    for (const std::string& known : failedOutputs)
        if (known.find(std::string(option) + " " + path + " ") != std::string::npos) return;
    failedOutputs.push_back(line);
    logger.info(line);
}

void Session::start() {
    if (options.reset) store->deleteAll();
    for (const auto& [key, value] : options.sets) {
        // An integer only when VALUE is written as one ("12", "-3"); "012" stays a string (an unlocked set).
        int v = 0;
        if (parseWhole(value, v) && std::to_string(v) == value)
            store->setInt(key, v);
        else
            store->setString(key, value);
    }
    // The player's switches as the saves keep them, before anything plays, vibrates or uploads.
    appServices.allow(readPlayerSettings(*store));
    if (queue) queue->setSharing(appServices.allowed().statistics);
    startUploads();
    eng->loadSceneNow(options.level);
}

void Session::tick() {
    player.feed(eng->realTime() + kTickSeconds, *eng, tracker);
    eng->tick(tracker.takeFrame());
    // The tick's writes go to the store's writer as one transaction; the tick does not wait for it.
    store->submit();
    showKeeping();
}

bool Session::mayLeaveScene() {
    if (!leaveAsked) {
        // This tick's writes go over now, so the mark covers everything the old scene stored.
        store->submit();
        leaveMark = store->handedOver();
        leaveAskedAt = std::chrono::steady_clock::now();
        leaveAsked = true;
    }
    const bool may = store->committedThrough(leaveMark) ||
                     std::chrono::steady_clock::now() - leaveAskedAt >= options.settleWait;
    if (may) leaveAsked = false;
    return may;
}

void Session::tickHeadless() {
    tick();
    if (!eng->isLeaveHeld()) return;
    const auto waited = std::chrono::steady_clock::now() - leaveAskedAt;
    if (waited < options.settleWait)
        store->flushWithin(std::chrono::ceil<std::chrono::milliseconds>(options.settleWait - waited));
    leaveAsked = false;
    // The load as the tick that asked would have done it, and the new scene's first writes with it.
    eng->leaveNow();
    store->submit();
    showKeeping();
}

void Session::runUntil(double seconds) {
    while (eng->realTime() + 1e-9 < seconds) tickHeadless();
}

void Session::pointerDown(Vec2 at) {
    tracker.down(at);
    const Vec2 s = eng->screenSize();
    record("down " + number(at.x / s.x) + " " + number(at.y / s.y));
}
void Session::pointerMove(Vec2 at) {
    tracker.move(at);
    if (!tracker.down()) return;
    const Vec2 s = eng->screenSize();
    record("move " + number(at.x / s.x) + " " + number(at.y / s.y));
}
void Session::pointerUp(Vec2 at) {
    tracker.up(at);
    record("up");
}
void Session::key(const std::string& name) {
    tracker.key(name);
    record("key " + name);
}

std::string Session::prefsJson() {
    std::string out = "{";
    bool first = true;
    for (const auto& e : store->entries()) {
        if (!first) out += ",";
        first = false;
        out += jsonString(e.key) + ":" + (e.isInt ? std::to_string(e.intValue) : jsonString(e.stringValue));
    }
    return out + "}";
}

} // namespace md
