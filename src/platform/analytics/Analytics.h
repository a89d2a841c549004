#pragma once
// The analytics client: progression events (a status and the level's scene name), one at every level
// start and end. MemoryAnalytics records them for tests; the real client is SqliteAnalytics (a durable
// queue in the saves file, platform/analytics/SqliteAnalytics.h), handed out by openSaves().
#include <functional>
#include <string>
#include <vector>

namespace md {

enum class Progression {
    Start = 1,    ///< a level scene started
    Complete = 2, ///< a level was won
    Fail = 3,     ///< a level was lost
};

/// "start", "complete" or "fail", as the --events file writes the status.
const char* progressionStatusName(Progression status);

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void initialize() = 0;                 ///< may be called any number of times in one run
    virtual void progression(Progression status, const std::string& name) = 0;
    /// Called for every event sent (the app echoes them to --events); may be empty.
    std::function<void(Progression, const std::string&)> onEvent;
    int initializeCount() const { return initializeRuns; } ///< how often initialize ran (tests)

protected:
    /// Implementations count each initialize() here.
    int initializeRuns = 0;
};

/// Keeps every event in memory, oldest first.
class MemoryAnalytics : public AnalyticsClient {
public:
    struct Event {
        Progression status = Progression::Start;
        std::string name;
        bool operator==(const Event& other) const { return status == other.status && name == other.name; }
    };
    void initialize() override { ++initializeRuns; }
    void progression(Progression status, const std::string& name) override;
    const std::vector<Event>& events() const { return recorded; } ///< every event sent so far
    void clear() { recorded.clear(); }                             ///< forgets the events (not the count)

private:
    std::vector<Event> recorded;
};

} // namespace md
