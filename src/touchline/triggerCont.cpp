/*
 * Latches the first matching contact, so touchnaked() starts just one catc() routine, which
 * destroys the invader.
 */
#include "touchline/triggerCont.h"

#include "touchline/nakedController.h"

namespace md {

namespace {
constexpr char kNakedTag[] = "Naked";
} // namespace

void triggerCont::onTriggerEnter(const TriggerContact& contact) {
    if (contact.tag != kNakedTag || once) return;
    once = true;
    nkcnt->touchnaked();
}

} // namespace md
