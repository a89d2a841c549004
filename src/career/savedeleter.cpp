/*
 * Keeps its object across scene loads, then empties the preference store on start.
 */
#include "career/savedeleter.h"

#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"

namespace md {

void savedeleter::awake() { engine().keepOnLoad(gameObject()); }

void savedeleter::start() { prefs().deleteAll(); }

} // namespace md
