#pragma once
// --autoplay: a bot that plays the built levels in order from the menu state on, each with the input
// plan its level provides (AutoplayPlan in the level's scene), and prints each level's result to
// standard output ("autoplay: level 4 FreeKick won after 6.2 s"). After a win it takes the next control
// once the reward is paid; after a loss, or a level without a plan or result, it moves on to the next
// built level. It stops when every built level has been played once; the exit status is 0 only when
// every one was won.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/run/Session.h"
#include "platform/input/ScriptedInput.h"

namespace md {

class Autoplay {
public:
    /// Hooks into the session's scene loads and results (the session's own hooks keep running).
    explicit Autoplay(Session& session);
    /// Feeds the bot's input for the coming tick.
    void beforeTick();
    bool done() const { return finished; }
    int exitStatus() const { return status; }
    /// The result lines printed so far.
    const std::vector<std::string>& results() const { return printed; }

private:
    enum class Phase { Menu, Starting, Playing, Rewarding, Leaving };

    void sceneLoaded(int index);
    void resultHandedOver(bool won);
    void startPlan();
    void leaveLevel();
    void print(const std::string& line);
    void finish();
    double now() const { return session.realTime(); }

    Session& session;
    ScriptPlayer plan;
    Phase phase = Phase::Menu;
    int level = -1;
    double phaseSince = 0.0;
    double levelSince = 0.0;
    Seconds resultWithin = 90.0f;
    bool won = false;
    bool menuPlanChecked = false;
    bool menuPlanned = false;
    std::set<int> played;
    int wins = 0;
    int builtLevels = 0;
    bool finished = false;
    int status = 0;
    std::vector<std::string> printed;
};

} // namespace md
