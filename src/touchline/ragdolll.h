#pragma once
// Marks the pitch invader's ragdoll piece and holds its rigid body, which the catch pushes forward.
#include "platform/scene/Component.h"

namespace md {

class Rigidbody;

class ragdolll : public Cloneable<ragdolll> {
public:
    Rigidbody* rb = nullptr; ///< the piece's rigid body
};

} // namespace md
