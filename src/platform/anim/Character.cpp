/*
 * Builds a character as a tree of engine objects. The root carries the shared colours, the
 * animator and an optional shadow; the loop then hangs one object per bone under its parent,
 * attaches primitives and records it in `animator.bones`. The shadow's target and the first pose
 * come last because they need those bones.
 */
#include "platform/anim/Character.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Engine.h"

namespace md {

namespace {
int slotOf(MaterialSlot m) {
    switch (m) {
    case MaterialSlot::Skin: return CharacterSlots::Skin;
    case MaterialSlot::Shirt: return CharacterSlots::Shirt;
    case MaterialSlot::Shorts: return CharacterSlots::Shorts;
    case MaterialSlot::SocksBoots: return CharacterSlots::Socks;
    }
    return CharacterSlots::Skin;
}

void addPart(GameObject& bone, SkinnedMesh& mesh, Primitive p, Vec3 center, Vec3 scale, int slot) {
    auto& r = bone.add<MeshRenderer>();
    r.primitive = p;
    // Scales the primitive about its own origin first, then moves it; the other order would scale
    // `center` too.
    r.offset = glm::scale(glm::translate(Mat4{1.0f}, center), scale);
    r.materials = &mesh;
    r.slot = slot;
}
} // namespace

Character spawnCharacter(Engine& engine, const CharacterDef& def) {
    GameObject& root = engine.spawn(def.name, def.parent);
    root.transform.localPosition = def.position;
    root.transform.localRotation = glm::angleAxis(glm::radians(def.yawDegrees), Vec3{0, 1, 0});
    root.transform.localScale = Vec3{def.scale};
    auto& mesh = root.add<SkinnedMesh>();
    // The order must match the CharacterSlots indices 0 to 4, since `addPart` stores only a slot
    // number.
    mesh.materials = {def.skin, def.shirt, def.shorts, def.socks, def.hair};
    auto& animator = root.add<Animator>(def.chooser);
    if (def.shadow) {
        auto& s = root.add<BlobShadow>();
        s.radius = 0.42f * def.scale;
        s.groundY = root.transform.position().y;
    }
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        const Bone b = static_cast<Bone>(i);
        const Bone parent = parentOf(b);
        // Relies on parents preceding their children in Bone order: a later parent's entry would
        // still be null here.
        GameObject* under = parent == Bone::Count ? &root : animator.bones[boneIndex(parent)];
        GameObject& g = engine.spawn(std::string(boneName(b)), under);
        g.transform.localPosition = bindOffset(b);
        animator.bones[i] = &g;
        const BoneShape shape = shapeOf(b);
        Primitive p = Primitive::Box;
        Vec3 scale = shape.size;
        switch (shape.kind) {
        case decltype(shape.kind)::Box: p = Primitive::Box; break;
        case decltype(shape.kind)::Sphere: p = Primitive::Sphere; break;
        case decltype(shape.kind)::Capsule:
            p = Primitive::Capsule;
            // A size of x 0.1 and y 0.4 becomes the scale (0.1, 0.2, 0.1): y is halved, and x is
            // reused for z to keep the limb round.
            scale = Vec3{shape.size.x, shape.size.y * 0.5f, shape.size.x};
            break;
        }
        addPart(g, mesh, p, shape.center, scale, slotOf(shape.material));
        if (b == Bone::Head) {
            // Hair on top, two eyes facing forward.
            const float d = shape.size.x;
            addPart(g, mesh, Primitive::Sphere, shape.center + Vec3{0, d * 0.25f, -d * 0.08f}, Vec3{d * 1.02f, d * 0.6f, d * 0.95f},
                    CharacterSlots::Hair);
            // A child of the head, so the eyes turn with it; their colour is fixed rather than
            // taken from a slot.
            auto& eyes = engine.spawn("eyes", &g);
            for (float side : {-1.0f, 1.0f}) {
                auto& e = eyes.add<MeshRenderer>(Primitive::Sphere, Color::rgb(25, 25, 30));
                e.offset = glm::scale(glm::translate(Mat4{1.0f}, shape.center + Vec3{side * d * 0.2f, d * 0.05f, d * 0.45f}),
                                      Vec3{d * 0.14f});
            }
        }
    }
    if (auto* s = root.get<BlobShadow>()) s->follow = animator.bones[boneIndex(Bone::Hips)];
    // Without this the clip's pose would not reach the bones until the animator's first update.
    animator.applyPose();
    return {&root, &animator, &mesh};
}

} // namespace md
