#pragma once
// What scene objects show: primitive meshes with material slots, character meshes with outfits and
// blend shapes, trails, lines and blob shadows; and sound sources.
#include <deque>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/scene/Behaviour.h"

namespace md {

/// A primitive mesh drawn at its object's world matrix (times `offset`), in the colour of its material.
class MeshRenderer final : public Cloneable<MeshRenderer> {
public:
    Primitive primitive = Primitive::Box;
    Mat4 offset{1.0f};      ///< extra placement inside the object (shape of a bone, say)
    Color color;            ///< used when `materials` is null
    /// When set, the colour comes from `materials->colors[slot]` (outfits swap those colours).
    class SkinnedMesh* materials = nullptr;
    int slot = 0;
    bool unlit = false;
    MeshRenderer() = default;
    void remap(const CopyMap& copies) override { materials = copies.component(materials); }
    MeshRenderer(Primitive p, Color c) : primitive(p), color(c) {}
};

/// A character's mesh: its material slots (colours) and blend-shape weights (0..100), shared by the
/// mesh renderers of its body parts.
class SkinnedMesh : public Cloneable<SkinnedMesh> {
public:
    std::vector<Color> materials;
    std::vector<float> blendShapeWeights;
    void setBlendShapeWeight(std::size_t index, float weight) {
        if (blendShapeWeights.size() <= index) blendShapeWeights.resize(index + 1, 0.0f);
        blendShapeWeights[index] = weight;
    }
    float blendShapeWeight(std::size_t index) const {
        return index < blendShapeWeights.size() ? blendShapeWeights[index] : 0.0f;
    }
};

/// A soft dark disc on the ground under the object.
class BlobShadow final : public Cloneable<BlobShadow> {
public:
    float radius = 0.45f;
    float groundY = 0.0f;
    /// When set, the shadow lies under this object instead (a character's hips, which dives and slides carry
    /// away from the feet).
    const GameObject* follow = nullptr;
    void remap(const CopyMap& copies) override { follow = copies.object(follow); }
};

/// Leaves a fading ribbon behind its object while `emitting`.
class TrailRenderer final : public Cloneable<TrailRenderer, Behaviour> {
public:
    bool emitting = true;
    Seconds lifetime = 0.5f;
    float width = 0.15f;
    Color color{1.0f, 1.0f, 1.0f, 0.8f};
    void update() override;
    void clear() { points.clear(); }
    struct Point {
        Vec3 position;
        double time;
    };
    const std::deque<Point>& trail() const { return points; }

private:
    std::deque<Point> points;
};

/// A ribbon through world points (aim lines, drawn shot paths); switched off through `enabled`.
class LineRenderer final : public Cloneable<LineRenderer> {
public:
    std::vector<Vec3> points;
    float width = 0.08f;
    Color color{1.0f, 1.0f, 1.0f, 0.9f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.3f};
};

/// A sound the object can play: "whistle", "kick", "cheer", "click" or "fail" (synthesised by the app).
class AudioSource : public Cloneable<AudioSource> {
public:
    std::string sound = "whistle";
    int plays = 0; ///< times played (tools, tests)
    void play();
};

/// Fills the frame's camera, meshes, shadows, lines and UI from the engine's scene.
void buildRenderFrame(Engine& engine, RenderFrame& frame);

} // namespace md
