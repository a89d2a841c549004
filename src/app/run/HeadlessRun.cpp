#include "app/run/Autoplay.h"
#include "app/run/WindowedRun.h"

namespace md {

int runHeadless(Session& session, const CommandLine& cl) {
    session.start();
    std::unique_ptr<Autoplay> bot;
    if (cl.autoplay) bot = std::make_unique<Autoplay>(session);
    // Without --seconds a headless run ends when its script (or the bot) is done, with a safety limit.
    const double limit = cl.seconds.value_or(cl.autoplay ? 3600.0 : 60.0);
    while (session.realTime() + 1e-9 < limit) {
        if (bot) {
            bot->beforeTick();
            if (bot->done()) break;
        } else if (!cl.seconds && session.script().finished() && session.realTime() > 1.0) {
            break;
        }
        session.tickHeadless();
    }
    return bot ? bot->exitStatus() : 0;
}

} // namespace md
