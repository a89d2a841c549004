/*
 * Small factories that scene builders call to spawn an object, put one component on it and hand
 * back a reference, plus a preset that only fills in a character definition. Nothing is kept here
 * between calls.
 */
#include "scenes/SceneKit.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"

namespace md {

GameObject& uiCanvas(Engine& engine, const std::string& name, int layer) {
    GameObject& canvas = engine.spawn(name);
    canvas.add<Canvas>().sortOrder = layer;
    return canvas;
}

VirtualCamera& virtualCamera(Engine& engine, const std::string& name, const CameraShot& shot) {
    GameObject& g = engine.spawn(name, shot.parent);
    // A shot with a parent but a world position goes through setPosition; written to
    // localPosition, it would be shifted by wherever the parent stands.
    if (shot.parent && !shot.atIsLocal) g.transform.setPosition(shot.at);
    else g.transform.localPosition = shot.at;
    auto& cam = g.add<VirtualCamera>();
    cam.priority = shot.priority;
    cam.fovDegrees = shot.fov;
    cam.hasLookAt = shot.lookAt.has_value();
    if (shot.lookAt) cam.lookAtPoint = *shot.lookAt;
    return cam;
}

GameObject& spawnPoint(Engine& engine, const std::string& name, Vec3 at, GameObject* parent) {
    GameObject& g = engine.spawn(name, parent);
    g.transform.localPosition = at;
    return g;
}

MeshRenderer& addMeshShape(GameObject& g, Primitive primitive, Color color, const Mat4& offset, bool unlit) {
    auto& r = g.add<MeshRenderer>(primitive, color);
    r.offset = offset;
    r.unlit = unlit;
    return r;
}

CharacterDef goalkeeperDef(const std::string& name, Vec3 position) {
    CharacterDef def;
    def.name = name;
    def.position = position;
    // Yaw 0 looks along +z, the way shots travel, so half a turn makes him face them.
    def.yawDegrees = 180.0f;
    def.chooser = ClipChooser::goalkeeper();
    def.shirt = Color::rgb(40, 200, 120);
    def.shorts = Color::rgb(25, 30, 40);
    def.socks = Color::rgb(40, 200, 120);
    return def;
}

} // namespace md
