#pragma once
// A marker component with no fields and no behaviour (the levels' analytics hook point).
#include "platform/scene/Component.h"

namespace md {

class GaCall : public Cloneable<GaCall> {};

} // namespace md
