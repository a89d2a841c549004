#pragma once
// A developer's component: survives scene loads and wipes the whole preference store in its first
// frame, so every run of a scene holding it starts from a fresh career. No shipped scene holds one.
#include "platform/scene/Behaviour.h"

namespace md {

class savedeleter : public Cloneable<savedeleter, Behaviour> {
public:
    void awake() override;
    void start() override;
};

} // namespace md
