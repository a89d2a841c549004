#include "app/Autoplay.h"

namespace md {

// The bot plays the levels with the plans they provide; until levels exist it has nothing to play.
void Autoplay::beforeTick() {
    session.log().info("autoplay: no levels are built yet");
    finished = true;
    status = 1;
}

} // namespace md
