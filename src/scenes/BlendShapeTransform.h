#pragma once
// Shows a blend-shape weight of a skinned mesh on a primitive: every frame it places its object between
// two local placements by weight / 100 (clamped to 0..1). The renderer draws primitives, not blend
// shapes, so a level that drives a weight gives it a visible part this way:
//
//   auto& strip = bandage.add<BlendShapeTransform>();
//   strip.mesh = injured.mesh;
//   strip.emptyScale = {0.001f, 1, 1};  // unwrapped at weight 0
//   strip.fullScale = {1, 1, 1};        // fully wrapped at weight 100
#include <cstddef>

#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class SkinnedMesh;

class BlendShapeTransform : public Cloneable<BlendShapeTransform, Behaviour> {
public:
    /// The weight a blend shape has when fully applied.
    static constexpr float kFullWeight = 100.0f;

    SkinnedMesh* mesh = nullptr;
    std::size_t shape = 0;
    Vec3 emptyPosition{0.0f};
    Vec3 fullPosition{0.0f};
    Vec3 emptyScale{1.0f};
    Vec3 fullScale{1.0f};

    void start() override { apply(); }
    void update() override { apply(); }
    /// Places the object for the mesh's present weight.
    void apply();
};

} // namespace md
