/*
 * Passes a behaviour's calls on to the engine its object belongs to and keeps no state here.
 * Attaching registers the behaviour for awake, start and update; detaching takes it out. Routines
 * are filed under the object's id, repeating calls under this behaviour as well.
 */
#include "platform/scene/Behaviour.h"

#include "platform/scene/Engine.h"

namespace md {

void Behaviour::onAttach() { engine().registerBehaviour(*this); }
void Behaviour::onDetach() { engine().unregisterBehaviour(*this); }

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return engine().routines().start(std::move(routine), gameObject().id());
}
void Behaviour::stopRoutine(RoutineHandle handle) { engine().routines().stop(handle); }

void Behaviour::invokeRepeating(const std::string& name, Seconds delay, Seconds interval, std::function<void()> fn) {
    engine().invokeRepeating(*this, name, delay, interval, std::move(fn), true);
}
void Behaviour::invoke(const std::string& name, Seconds delay, std::function<void()> fn) {
    // With repeat false the schedule ends at its first call, so the interval of 0 has no effect.
    engine().invokeRepeating(*this, name, delay, 0.0f, std::move(fn), false);
}
void Behaviour::cancelInvoke(const std::string& name) { engine().cancelInvoke(*this, name); }
bool Behaviour::isInvoking(const std::string& name) const { return engine().isInvoking(*this, name); }

Input& Behaviour::input() const { return engine().input(); }
Random& Behaviour::random() const { return engine().random(); }
Log& Behaviour::log() const { return engine().log(); }
PrefStore& Behaviour::prefs() const { return engine().prefs(); }
double Behaviour::time() const { return engine().time(); }

} // namespace md
