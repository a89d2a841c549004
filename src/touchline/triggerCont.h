#pragma once
// The steward's trigger volume in the pitch-invader level: the first contact with a collider tagged
// "Naked" is the catch, reported once to the level controller; every later contact is ignored.
#include "platform/scene/Behaviour.h"

namespace md {

class nakedController;

class triggerCont : public Cloneable<triggerCont, Behaviour> {
public:
    nakedController* nkcnt = nullptr; ///< the level controller to notify

    /// Reports the first "Naked" contact to `nkcnt`.
    void onTriggerEnter(const TriggerContact& contact) override;

    /// True once the catch has been reported (tools, tests).
    bool reported() const { return once; }

private:
    bool once = false;
};

} // namespace md
