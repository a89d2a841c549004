/*
 * Blends an object's local position and scale by a blend-shape weight, leaving rotation untouched.
 */
#include "scenes/BlendShapeTransform.h"

#include <algorithm>

#include "platform/render/Renderables.h"
#include "platform/scene/Transform.h"

namespace md {

void BlendShapeTransform::apply() {
    // Needs mesh set beforehand; weight 25 gives k = 0.25, and 130 stops at 1.
    const float k = std::clamp(mesh->blendShapeWeight(shape) / kFullWeight, 0.0f, 1.0f);
    Transform& t = transform();
    t.localPosition = glm::mix(emptyPosition, fullPosition, k);
    t.localScale = glm::mix(emptyScale, fullScale, k);
}

} // namespace md
