/*
 * Cameras in the scene register with the engine's brain when attached and withdraw when detached.
 * On each update the brain chooses one of them, works out its pose and writes position, rotation
 * and field of view into the real camera, either directly or eased from where the view was at the
 * switch. The near and far planes are left as they are.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/tween/Easing.h"

namespace md {

void VirtualCamera::onAttach() { engine().cameraBrain().add(*this); }
void VirtualCamera::onDetach() { engine().cameraBrain().remove(*this); }

void CameraBrain::add(VirtualCamera& cam) { cams.push_back(&cam); }

void CameraBrain::remove(VirtualCamera& cam) {
    cams.erase(std::remove(cams.begin(), cams.end(), &cam), cams.end());
    // With no current camera left, the switch to the next one starts no new blend.
    if (current == &cam) current = nullptr;
}

VirtualCamera* CameraBrain::live() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cams) {
        if (!c->enabled || !c->gameObject().activeInHierarchy()) continue;
        // `>=` lets the later entry win a tie: of two cameras at priority 10, the one added last
        // is live.
        if (!best || c->priority >= best->priority) best = c;
    }
    return best;
}

namespace {
Camera poseOf(const VirtualCamera& v) {
    Camera c;
    c.position = v.transform().position() + v.eyeOffset;
    // The look direction is taken from the shifted eye, so the point stays centred whatever
    // `eyeOffset` is.
    c.rotation = v.hasLookAt ? lookRotation(v.lookAtPoint - c.position) : v.transform().rotation();
    c.fovDegrees = v.fovDegrees;
    return c;
}
} // namespace

void CameraBrain::snap(Camera& camera) {
    current = live();
    blending = false;
    if (current) {
        const Camera p = poseOf(*current);
        camera.position = p.position;
        camera.rotation = p.rotation;
        camera.fovDegrees = p.fovDegrees;
    }
}

void CameraBrain::update(Camera& camera, Seconds dt) {
    VirtualCamera* next = live();
    if (!next) return;
    if (next != current) {
        if (current) {
            // The blend starts from the real camera's present pose, not the old virtual camera's,
            // so a switch in the middle of a blend carries on without a jump.
            from = camera;
            blending = true;
            blendElapsed = 0.0;
        }
        current = next;
    }
    // The target is read afresh on each step, so a blend also follows a virtual camera that is
    // moving.
    const Camera target = poseOf(*current);
    if (blending) {
        blendElapsed += dt;
        const float k = ease(Ease::InOutQuad, static_cast<float>(blendElapsed / blendSeconds));
        camera.position = glm::mix(from.position, target.position, k);
        camera.rotation = glm::slerp(from.rotation, target.rotation, k);
        camera.fovDegrees = from.fovDegrees + (target.fovDegrees - from.fovDegrees) * k;
        if (k >= 1.0f) blending = false;
    } else {
        camera.position = target.position;
        camera.rotation = target.rotation;
        camera.fovDegrees = target.fovDegrees;
    }
}

} // namespace md
