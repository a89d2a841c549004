#pragma once
// Virtual cameras: placed in the scene, the active one with the highest priority drives the real camera.
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/scene/Component.h"

namespace md {

class VirtualCamera : public Cloneable<VirtualCamera> {
public:
    int priority = 10;
    float fovDegrees = 50.0f;
    /// Optional point to keep in view; the camera's own rotation is used when unset.
    bool hasLookAt = false;
    Vec3 lookAtPoint{0.0f};
    /// Where the view is seen from, relative to the camera's own place (world axes): lets scene content
    /// frame from further back than wherever the camera is moved.
    Vec3 eyeOffset{0.0f};
    void onAttach() override;
    void onDetach() override;
};

/// Drives the real camera from the live virtual camera with the highest priority (ties: the one made last),
/// blending over `blendSeconds` of game time when the choice changes.
class CameraBrain {
public:
    Seconds blendSeconds = 0.6f;
    void add(VirtualCamera& cam);
    void remove(VirtualCamera& cam);
    /// The virtual camera that drives the view now (null when there is none).
    VirtualCamera* live() const;
    /// One step: pick, blend, pose the real camera.
    void update(Camera& camera, Seconds dt);
    /// Ends any blend and snaps to the live camera (after a scene load).
    void snap(Camera& camera);

private:
    std::vector<VirtualCamera*> cams;
    VirtualCamera* current = nullptr;
    Camera from;
    double blendElapsed = 0.0;
    bool blending = false;
};

} // namespace md
