#pragma once
// Placement of a scene object: local position, rotation and scale under an optional parent.
// World placement is cached: a query recomputes it only when the local fields, the parent or the
// parent's own world placement changed since the last query (the fields are plain members, so a change
// is seen by comparing them with the values the cache was made from).
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"

namespace md {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner; }

    // Local placement, relative to the parent.
    Vec3 localPosition{0.0f};
    Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale{1.0f};

    /// World placement.
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Mat4 localMatrix() const;
    Mat4 worldMatrix() const;
    /// World matrix and rotation in one query (position is the matrix's last column).
    void worldPlacement(Mat4& matrix, Quat& rotation) const;
    /// Changes whenever the world placement may have changed since the last query (a local field, the
    /// parent or an ancestor's placement); equal numbers mean the very same placement.
    std::uint64_t placementVersion() const { return cached().version; }
    /// Local +z, +x and +y in world space.
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    /// Turns so that forward points at `target` (world), keeping world up.
    void lookAt(Vec3 target, Vec3 worldUp = {0.0f, 1.0f, 0.0f});
    /// Local Euler angles in degrees (x pitch, y yaw, z roll), as the scene data writes them.
    void setLocalEulerDegrees(Vec3 degrees);

    /// Hierarchy. `setParent` keeps the world placement when `keepWorld` is true; nullptr detaches.
    Transform* parent() const { return parentTransform; }
    void setParent(Transform* newParent, bool keepWorld = true);
    /// Every child at once, as setParent(nullptr, false) on each would (a teardown's: no sibling list is
    /// searched once per child).
    void detachChildren();
    std::size_t childCount() const { return children.size(); }
    Transform& child(std::size_t index) const { return *children.at(index); }
    const std::vector<Transform*>& childList() const { return children; }
    /// True when `other` is this transform or one of its ancestors.
    bool isUnder(const Transform& other) const;

    /// While one is alive (on this thread), a world placement checked once is taken as it is for the rest
    /// of its life, without walking up the parents again: for passes that read many placements and change
    /// none, like the physics sync before each step (the fifteen bones of a character share one chain).
    class ReadOnlyPass {
    public:
        ReadOnlyPass() : previous(currentPass) { currentPass = ++lastPass; }
        ~ReadOnlyPass() { currentPass = previous; }
        ReadOnlyPass(const ReadOnlyPass&) = delete;
        ReadOnlyPass& operator=(const ReadOnlyPass&) = delete;

    private:
        std::uint64_t previous;
    };

private:
    /// World placement as of the last query, and what it was made from.
    struct WorldCache {
        Vec3 localPosition{0.0f};
        Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 localScale{1.0f};
        const Transform* parent = nullptr;
        std::uint64_t parentVersion = 0;
        std::uint64_t version = 0; ///< changes whenever `matrix` or `rotation` is recomputed
        bool valid = false;
        Mat4 matrix{1.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    /// Brings the cache up to date (and every ancestor's on the way).
    const WorldCache& cached() const;

    GameObject* owner;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    mutable WorldCache cache;
    mutable std::uint64_t checkedInPass = 0; ///< the ReadOnlyPass that last found `cache` up to date

    inline static thread_local std::uint64_t currentPass = 0; ///< 0: none
    inline static thread_local std::uint64_t lastPass = 0;
};

/// Rotation that turns +z onto `forward` with +y as close to `up` as possible (left-handed world).
Quat lookRotation(Vec3 forward, Vec3 up = {0.0f, 1.0f, 0.0f});

} // namespace md
