#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

namespace md {

Quat lookRotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    // A direction of almost no length can't be normalised, so the answer is the identity rotation.
    if (len < 1e-6f) return Quat{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f); // left-handed: right = up x forward
    // When forward is parallel to up the cross product vanishes. With up = +y, looking straight up
    // or straight down both give right = +x, because the sign flips the substitute axis along with
    // f.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3{0.0f, 0.0f, -1.0f} * glm::sign(f.y), f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: local x, y, z in world space
    return glm::normalize(glm::quat_cast(m));
}

Mat4 Transform::localMatrix() const {
    Mat4 m = glm::translate(Mat4{1.0f}, localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

const Transform::WorldCache& Transform::cached() const {
    // Pass 0 means no pass is running, so the stamp counts only inside one; otherwise the whole
    // chain is checked on every query.
    if (currentPass != 0 && checkedInPass == currentPass) return cache;
    checkedInPass = currentPass;
    const WorldCache* up = parentTransform ? &parentTransform->cached() : nullptr;
    WorldCache& c = cache;
    // The local fields compared as bytes: a bit-for-bit equal placement is the same one (and a value that
    // only compares unequal, NaN, or equal, -0, is worked out again, which is harmless).
    if (c.valid && c.parent == parentTransform && (!up || c.parentVersion == up->version) &&
        std::memcmp(&c.localPosition, &localPosition, sizeof(Vec3)) == 0 &&
        std::memcmp(&c.localRotation, &localRotation, sizeof(Quat)) == 0 &&
        std::memcmp(&c.localScale, &localScale, sizeof(Vec3)) == 0)
        return c;
    c.localPosition = localPosition;
    c.localRotation = localRotation;
    c.localScale = localScale;
    c.parent = parentTransform;
    c.parentVersion = up ? up->version : 0;
    c.matrix = up ? up->matrix * localMatrix() : localMatrix();
    c.rotation = up ? glm::normalize(up->rotation * localRotation) : localRotation;
    // Children store this number as parentVersion, so raising it makes their next check fail and
    // they recompute too.
    ++c.version;
    c.valid = true;
    return c;
}

Mat4 Transform::worldMatrix() const { return cached().matrix; }

void Transform::worldPlacement(Mat4& matrix, Quat& rotation) const {
    const WorldCache& c = cached();
    matrix = c.matrix;
    rotation = c.rotation;
}

Vec3 Transform::position() const {
    // The object's own rotation and scale don't move its origin, so the parent's matrix is enough.
    return parentTransform ? Vec3(parentTransform->worldMatrix() * Vec4(localPosition, 1.0f)) : localPosition;
}

void Transform::setPosition(Vec3 world) {
    localPosition = parentTransform ? Vec3(glm::inverse(parentTransform->worldMatrix()) * Vec4(world, 1.0f)) : world;
}

Quat Transform::rotation() const { return parentTransform ? cached().rotation : localRotation; }

void Transform::setRotation(Quat world) {
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local.
    localRotation = parentTransform ? glm::normalize(glm::inverse(parentTransform->rotation()) * world) : world;
}

Vec3 Transform::forward() const { return rotation() * Vec3{0.0f, 0.0f, 1.0f}; }
Vec3 Transform::right() const { return rotation() * Vec3{1.0f, 0.0f, 0.0f}; }
Vec3 Transform::up() const { return rotation() * Vec3{0.0f, 1.0f, 0.0f}; }

void Transform::lookAt(Vec3 target, Vec3 worldUp) { setRotation(lookRotation(target - position(), worldUp)); }

void Transform::setLocalEulerDegrees(Vec3 degrees) {
    // Applied as yaw (y), then pitch (x), then roll (z), the usual order for scene data.
    const Vec3 r = glm::radians(degrees);
    // The rightmost factor acts on a vector first: seen in the parent's fixed axes, roll comes
    // first and yaw last.
    localRotation = glm::angleAxis(r.y, Vec3{0, 1, 0}) * glm::angleAxis(r.x, Vec3{1, 0, 0}) *
                    glm::angleAxis(r.z, Vec3{0, 0, 1});
}

bool Transform::isUnder(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == &other) return true;
    return false;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parentTransform) return;
    if (newParent && newParent->isUnder(*this)) return; // would make a cycle
    // The world placement is only worked out when it is to be kept: a scene's teardown unlinks
    // thousands of transforms and needs none of it.
    const Mat4 world = keepWorld ? worldMatrix() : Mat4{1.0f};
    const Quat worldRot = keepWorld ? rotation() : Quat{1.0f, 0.0f, 0.0f, 0.0f};
    if (parentTransform) {
        auto& siblings = parentTransform->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parentTransform = newParent;
    if (newParent) newParent->children.push_back(this);
    cache.valid = false;
    checkedInPass = 0;
    if (!keepWorld) return;
    const Mat4 local = newParent ? glm::inverse(newParent->worldMatrix()) * world : world;
    localPosition = Vec3(local[3]);
    localScale = Vec3(glm::length(Vec3(local[0])), glm::length(Vec3(local[1])), glm::length(Vec3(local[2])));
    setRotation(worldRot);
}

void Transform::detachChildren() {
    for (Transform* c : children) {
        c->parentTransform = nullptr;
        c->cache.valid = false;
        c->checkedInPass = 0;
    }
    children.clear();
}

} // namespace md
