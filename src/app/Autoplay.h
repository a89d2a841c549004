#pragma once
// --autoplay: a bot that plays the built levels in order from the menu state on, each with the input
// plan its level provides, and prints each level's result.
#include "app/Session.h"

namespace md {

class Autoplay {
public:
    explicit Autoplay(Session& session) : session(session) {}
    /// Feeds the bot's input for the coming tick.
    void beforeTick();
    bool done() const { return finished; }
    int exitStatus() const { return status; }

private:
    Session& session;
    bool finished = false;
    int status = 0;
};

} // namespace md
