#pragma once
// One run of the game without a window: the saves and services, the engine with the game's scenes,
// the pointer with scripted input, and the --events / --record writers. The windowed app and the tests
// both drive a Session; the window only adds real input, drawing and sound.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/analytics/Analytics.h"
#include "platform/services/AppServices.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "platform/services/SocialClient.h"

namespace md {

/// How long a scene change or a pause waits for the saves before the game goes on without them.
inline constexpr std::chrono::milliseconds kSavesSettleWait{50};

struct SessionOptions {
    /// Where saves live; empty means in memory (tests).
    std::string dataDir;
    bool reset = false;                  ///< wipe the store before the start
    std::optional<std::uint32_t> seed;   ///< random seed
    std::vector<std::pair<std::string, std::string>> sets; ///< --set KEY=VALUE, in order
    int level = 0;                       ///< build index to start at
    std::string eventsFile;              ///< JSON lines of scenes, progressions, results
    std::string inputFile;               ///< scripted input
    std::string recordFile;              ///< writes the real pointer input as a script
    std::string analyticsUrl;            ///< the collector for this run; else the stored kAnalyticsUrlKey, else the build's; none: off
    bool quietLog = false;
    std::chrono::milliseconds settleWait = kSavesSettleWait; ///< see kSavesSettleWait (tests lengthen it)
};

/// The stored setting that names the analytics collector when --analytics-url is not given.
inline constexpr const char* kAnalyticsUrlKey = "AnalyticsUrl";

/// Reads and parses the --input script at `path`; what cannot be read goes to `errors` ("line 3: ...",
/// "cannot read FILE").
ScriptPlayer readInputScript(const std::string& path, std::vector<std::string>& errors);

class AnalyticsWorker;
class HttpSender;
class SqliteAnalytics;
class WebUploads;

class Session {
public:
    Session(SessionOptions options, SceneTable scenes);
    ~Session();

    Engine& engine() { return *eng; }
    PrefStore& prefs() { return *store; }
    AnalyticsClient& analytics() { return *analyticsClient; }
    LocalSocialClient& social() { return socialClient; }
    AppServices& app() { return appServices; }
    Log& log() { return logger; }
    PointerTracker& pointer() { return tracker; }
    ScriptPlayer& script() { return player; }

    /// Applies --reset and --set, then loads the start scene.
    void start();
    /// One tick: scripted input, then the engine. A scene change it asks for while the saves still write
    /// what the old scene stored keeps the old scene on screen, its ticks held as a pause's, until the
    /// writer has committed that (or the settle wait has gone); then the new scene loads at the end of a
    /// tick. The frames go on meanwhile: a run with a window ticks this way.
    void tick();
    /// One tick as a run without frames plays it: tick(), then, when a scene change of that tick waits
    /// for the saves, the wait here, between this tick and the next, and the change. No tick is spent
    /// waiting, so the run's ticks and events never depend on how fast the disk is.
    void tickHeadless();
    /// Ticks (as tickHeadless) until `seconds` of real time have passed since the start.
    void runUntil(double seconds);
    ClockTime realTime() const { return eng->realTime(); }

    // Real input from a window (also recorded with --record).
    void pointerDown(Vec2 at);
    void pointerMove(Vec2 at);
    void pointerUp(Vec2 at);
    void key(const std::string& name);

    /// Lines of the --input file that could not be read ("line 3: ..."); the app refuses to run then.
    const std::vector<std::string>& inputErrors() const { return scriptErrors; }
    /// One line for each output file (--events, --record) a write to failed; the run's exit is an error then.
    const std::vector<std::string>& outputFailures() const { return failedOutputs; }
    /// Every event line written so far (also kept when no --events file is given).
    const std::vector<std::string>& eventLines() const { return events; }
    /// Every stored key as one flat JSON object.
    std::string prefsJson();
    /// True when the saves file was damaged, so it was moved aside and a new career began (the player is told).
    bool savesStartedAfresh() const { return savesAfresh; }
    /// The durable analytics queue; null when saves are in memory.
    SqliteAnalytics* analyticsQueue() { return queue; }
    /// Stops the analytics uploads of this run (their events stay queued); the destructor does it too.
    void stopUploads();

private:
    void shareStatistics(bool on);
    /// Shows on screen whether progress is kept, when that changes (AppServices::progressNoticeLine).
    void showKeeping();
    void writeEvent(const std::string& typeAndFields);
    void record(const std::string& verbAndArgs);
    /// Notes a failed write to an output file, once per file.
    void checkOutput(const std::ofstream& out, const char* option, const std::string& path);
    void startUploads();
    /// Engine::mayLeaveScene: true once what was handed to the writer up to the tick that asked for the
    /// change is committed, or the settle wait has gone since that tick.
    bool mayLeaveScene();

    SessionOptions options;
    Log logger;
    std::unique_ptr<PrefStore> store;
    std::unique_ptr<AnalyticsClient> analyticsClient;
    SqliteAnalytics* queue = nullptr;
    bool savesAfresh = false;
    std::unique_ptr<HttpSender> sender;
#ifdef __EMSCRIPTEN__
    std::unique_ptr<WebUploads> uploads;       ///< the browser's fetch, on its timers
#else
    std::unique_ptr<AnalyticsWorker> uploads;  ///< the queue's writer and sender thread
#endif
    LocalSocialClient socialClient;
    AppServices appServices;
    std::unique_ptr<Engine> eng;
    PointerTracker tracker;
    ScriptPlayer player;
    std::ofstream eventsOut;
    std::ofstream recordOut;
    std::vector<std::string> events;
    std::vector<std::string> scriptErrors;
    std::vector<std::string> failedOutputs;
    bool leaveAsked = false;  ///< a scene change waits for the saves
    std::uint64_t leaveMark = 0;  ///< the last transaction it waits for
    std::chrono::steady_clock::time_point leaveAskedAt{};
    Keeping shownKeeping = Keeping::Kept;
    double keptAgainUntil = -1.0; ///< real time when the "saved again" line goes; < 0: none shown
};

} // namespace md
