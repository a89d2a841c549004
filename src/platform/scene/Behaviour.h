#pragma once
// Behaviours: components with the engine's hooks (awake, start, update, trigger enter), timed routines
// and repeating calls by name.
#include <functional>
#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace md {

class Collider;
class Input;
class Random;
class Log;
class PrefStore;

/// What a behaviour hears when a trigger contact begins.
struct TriggerContact {
    Collider& other;           ///< the other object's collider
    const std::string& tag;    ///< its object's tag
};

class Behaviour : public Component {
public:
    /// Once, in the first tick after the object was created (before any `start` of that tick).
    virtual void awake() {}
    /// Once, after every new object's `awake`: the scene start for objects built with the scene.
    virtual void start() {}
    /// Every tick while enabled and active.
    virtual void update() {}
    /// When a collider of this object begins to touch a trigger, or this object's trigger is entered.
    virtual void onTriggerEnter(const TriggerContact& contact) {}

    /// Runs a routine owned by this behaviour's object: at once up to its first wait.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);

    /// Calls `fn` after `delay`, then every `interval` seconds of game time, until cancelled by name.
    /// Starting the same name twice runs two schedules; at most one call per schedule per tick.
    void invokeRepeating(const std::string& name, Seconds delay, Seconds interval, std::function<void()> fn);
    /// Calls `fn` once after `delay`.
    void invoke(const std::string& name, Seconds delay, std::function<void()> fn);
    /// Stops every schedule of that name on this behaviour.
    void cancelInvoke(const std::string& name);
    bool isInvoking(const std::string& name) const;

    // Shortcuts to the engine's services.
    Input& input() const;
    Random& random() const;
    Log& log() const;
    PrefStore& prefs() const;
    double time() const;

    void onAttach() override;
    void onDetach() override;

private:
    friend class Engine;
    bool awoken = false;
    bool started = false;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {} // a copy is a new behaviour: it wakes anew
    Behaviour& operator=(const Behaviour&) = delete;
};

} // namespace md
