/*
 * Builds the shared pieces of a set-piece level: turf, goal, ball and drag plane. Each spawn
 * function creates its objects in the engine; those for goal, ball and plane also return a struct
 * of plain pointers, through which a level can reach the parts later. Small helpers make the
 * boxes, turf lines, bars and net panels of the goal. The goal's mouth faces −z: the net runs back
 * toward +z, and the pitch markings go the other way.
 */
#include "scenes/SetPieceParts.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "scenes/NetShake.h"
#include "setpiece/Ball.h"

namespace md {

namespace {

constexpr Color kLine = Color::rgb(245, 245, 240);
constexpr Color kPost = Color::rgb(250, 250, 250);
constexpr Color kNet = Color::rgb(235, 240, 245, 0.28f);
constexpr Color kNetCord = Color::rgb(240, 244, 250, 0.75f);
constexpr Color kBallWhite = Color::rgb(250, 250, 250);
constexpr Color kBallPatch = Color::rgb(30, 32, 40);
constexpr float kLineThick = 0.12f;
constexpr float kLineLift = 0.012f; // lines sit just above the grass

/// A box part under `parent` at a local centre, drawn in `color`.
GameObject& box(Engine& engine, GameObject& parent, const std::string& name, Vec3 center, Vec3 size, Color color) {
    GameObject& g = engine.spawn(name, &parent);
    g.transform.localPosition = center;
    auto& r = g.add<MeshRenderer>(Primitive::Box, color);
    // The size goes into the renderer's offset and not into the transform, so colliders and child
    // objects added to the returned part keep their own measures.
    r.offset = glm::scale(Mat4{1.0f}, size);
    return g;
}

/// A white line on the turf from `a` to `b` (local x/z of `parent`).
void line(Engine& engine, GameObject& parent, Vec2 a, Vec2 b) {
    const Vec2 mid = (a + b) * 0.5f;
    const Vec2 d = b - a;
    // The extra thickness carries each end half a line width further, which closes the corners: a
    // 5.5 m line is drawn 5.62 m long. Lines must run along x or z, as a slanted one would come
    // out straight.
    const float length = glm::length(d) + kLineThick;
    box(engine, parent, "line", {mid.x, kLineLift, mid.y},
        std::abs(d.x) > std::abs(d.y) ? Vec3{length, 0.01f, kLineThick} : Vec3{kLineThick, 0.01f, length}, kLine);
}

/// A post or bar: a cylinder between two local points, with a static box collider.
void bar(Engine& engine, GameObject& parent, const std::string& name, Vec3 a, Vec3 b) {
    GameObject& g = engine.spawn(name, &parent);
    g.transform.localPosition = (a + b) * 0.5f;
    const float length = glm::length(b - a);
    // Bars run along y or x only; one along z would be laid out along x.
    const bool upright = std::abs(b.y - a.y) > std::abs(b.x - a.x);
    auto& r = g.add<MeshRenderer>(Primitive::Cylinder, kPost);
    Mat4 shape = glm::scale(Mat4{1.0f}, Vec3{2.0f * kPostRadius, length * 0.5f, 2.0f * kPostRadius});
    // Scaling comes first and the turn second, so the length stretched along y ends up along x.
    // The turn touches only the drawing, which is why the collider's size is chosen separately
    // below.
    if (!upright) shape = glm::rotate(Mat4{1.0f}, glm::radians(90.0f), Vec3{0, 0, 1}) * shape;
    r.offset = shape;
    const Vec3 size = upright ? Vec3{2.0f * kPostRadius, length, 2.0f * kPostRadius}
                              : Vec3{length, 2.0f * kPostRadius, 2.0f * kPostRadius};
    g.add<Collider>(Collider::box(size));
}

/// A net panel: a translucent sheet with cords drawn over it.
GameObject& netPanel(Engine& engine, GameObject& parent, const std::string& name, Vec3 center, Vec3 size,
                     bool solid) {
    GameObject& g = box(engine, parent, name, center, size, kNet);
    if (solid) g.add<Collider>(Collider::box(size));
    // Cords every 0.4 m across the panel's two long sides.
    const int axisA = size.x > 0.05f ? 0 : 2;
    // Picks the two long sides by skipping the one thinner than 0.05: the back net gives x and y,
    // a side net z and y, the roof x and z. A panel must therefore be thin on exactly one side.
    const int axisB = size.y > 0.05f ? 1 : 2;
    for (int axis : {axisA, axisB}) {
        const int other = axis == axisA ? axisB : axisA;
        const float half = size[axis] * 0.5f;
        // The small margin keeps the last cord when rounding pushes `t` just past the edge. If the
        // side is no multiple of 0.4, the last cord stops short of it.
        for (float t = -half; t <= half + 1e-3f; t += 0.4f) {
            GameObject& c = engine.spawn("cord", &g);
            auto& l = c.add<LineRenderer>();
            // The cords start from the panel's position at this moment, so the goal's root has to
            // be placed before its panels are made. They are laid along the world axes, which
            // suits an unrotated goal.
            Vec3 p0 = g.transform.position(), p1 = p0;
            p0[axis] += t;
            p1[axis] += t;
            p0[other] -= size[other] * 0.5f;
            p1[other] += size[other] * 0.5f;
            l.points = {p0, p1};
            l.width = 0.025f;
            l.color = kNetCord;
            l.endColor = kNetCord;
        }
    }
    return g;
}

} // namespace

GameObject& spawnTurf(Engine& engine, Vec2 centre, Vec2 size, const std::string& name) {
    GameObject& turf = engine.spawn(name);
    turf.tag = "Ground";
    turf.transform.localPosition = {centre.x, kTurfY, centre.y};
    // The box is 1 m thick and its centre lies 0.5 m down, so its top face is exactly at `kTurfY`.
    turf.add<Collider>(Collider::box({size.x, 1.0f, size.y}, {0.0f, -0.5f, 0.0f}));
    return turf;
}

GoalParts spawnGoal(Engine& engine, const GoalOptions& o) {
    GoalParts parts;
    GameObject& root = engine.spawn(o.name);
    root.transform.localPosition = o.lineCentre;
    parts.root = &root;

    // These are the centre lines of posts and bar. Adding the radius keeps the clear opening at
    // `kGoalWidth` by `kGoalHeight`, measured between the inner faces.
    const float hw = kGoalWidth * 0.5f + kPostRadius;
    const float h = kGoalHeight + kPostRadius;
    // ---- Frame: two posts and the crossbar on the goal line ----
    bar(engine, root, "postL", {-hw, 0.0f, 0.0f}, {-hw, h, 0.0f});
    bar(engine, root, "postR", {hw, 0.0f, 0.0f}, {hw, h, 0.0f});
    bar(engine, root, "crossbar", {-hw, h, 0.0f}, {hw, h, 0.0f});
    // Back frame on the turf.
    bar(engine, root, "backBar", {-hw, 0.03f, o.depth}, {hw, 0.03f, o.depth});

    // ---- Net: back, sides, roof ----
    std::vector<GameObject*> panels;
    parts.backNet = &netPanel(engine, root, "backNet", {0.0f, h * 0.5f, o.depth}, {2.0f * hw, h, 0.02f}, true);
    panels.push_back(parts.backNet);
    panels.push_back(&netPanel(engine, root, "sideNetL", {-hw, h * 0.5f, o.depth * 0.5f}, {0.02f, h, o.depth}, true));
    panels.push_back(&netPanel(engine, root, "sideNetR", {hw, h * 0.5f, o.depth * 0.5f}, {0.02f, h, o.depth}, true));
    panels.push_back(&netPanel(engine, root, "roofNet", {0.0f, h, o.depth * 0.5f}, {2.0f * hw, 0.02f, o.depth}, true));

    // ---- Net trigger: the mouth of the goal, just behind the line ----
    if (o.netTrigger) {
        // `parts.net` is set only in this branch. The trigger spans z from 0.2 to 1.0 behind the
        // goal line, 0.6 plus or minus 0.4.
        GameObject& net = engine.spawn("Net", &root);
        net.tag = "Net";
        net.transform.localPosition = {0.0f, kGoalHeight * 0.5f, 0.6f};
        net.add<Collider>(Collider::box({kGoalWidth, kGoalHeight, 0.8f}), true);
        parts.net = &net;
    }

    // ---- The goal's animation controller (off until a level switches it on) ----
    auto& kale = root.add<Animator>();
    kale.enabled = false;
    parts.kale = &kale;

    // ---- The inside of the goal: a ball that gets in makes the net ripple ----
    GameObject& netting = engine.spawn("netting", &root);
    netting.tag = "Netting";
    // Centre and depth together make the volume run from 0.05 behind the line to the back net:
    // with a depth of 2 the centre is 1.025 and the reach 0.05 to 2.
    netting.transform.localPosition = {0.0f, kGoalHeight * 0.5f, 0.05f + (o.depth - 0.05f) * 0.5f};
    netting.add<Collider>(Collider::box({kGoalWidth, kGoalHeight, o.depth - 0.05f}), true);
    auto& shake = netting.add<NetShake>();
    shake.panels = panels;
    parts.shake = &shake;

    // ---- Lines: goal line, goal area, penalty box and spot ----
    if (o.penaltyArea) {
        GameObject& lines = engine.spawn("lines", &root);
        line(engine, lines, {-20.16f, 0.0f}, {20.16f, 0.0f});
        // The widths are half-widths, mirrored to both sides of the goal's centre; the depths are
        // measured from the goal line into the pitch.
        const float areaW = 9.16f, areaD = 5.5f, boxW = 20.16f, boxD = 16.5f;
        line(engine, lines, {-areaW, 0.0f}, {-areaW, -areaD});
        line(engine, lines, {areaW, 0.0f}, {areaW, -areaD});
        line(engine, lines, {-areaW, -areaD}, {areaW, -areaD});
        line(engine, lines, {-boxW, 0.0f}, {-boxW, -boxD});
        line(engine, lines, {boxW, 0.0f}, {boxW, -boxD});
        line(engine, lines, {-boxW, -boxD}, {boxW, -boxD});
        box(engine, lines, "penaltySpot", {0.0f, kLineLift, -11.0f}, {0.22f, 0.01f, 0.22f}, kLine);
    }
    return parts;
}

BallParts spawnBall(Engine& engine, const std::string& name, Vec3 position, bool trailEmitting) {
    BallParts parts;
    GameObject& g = engine.spawn(name);
    g.transform.localPosition = position;
    parts.object = &g;

    // ---- Look: white sphere with dark patches ----
    auto& skin = g.add<MeshRenderer>(Primitive::Sphere, kBallWhite);
    skin.offset = glm::scale(Mat4{1.0f}, Vec3{2.0f * kBallRadius});
    const Vec3 patches[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& d : patches) {
        auto& p = g.add<MeshRenderer>(Primitive::Sphere, kBallPatch);
        // Each patch is a small sphere sunk into the ball: its centre is at 0.62 of the radius and
        // its own radius is 0.4, so it reaches 1.02 and shows just above the white skin.
        p.offset = glm::scale(glm::translate(Mat4{1.0f}, d * (kBallRadius * 0.62f)), Vec3{kBallRadius * 0.8f});
    }
    auto& shadow = g.add<BlobShadow>();
    shadow.radius = kBallRadius * 1.3f;
    shadow.groundY = kTurfY;

    // ---- Physics ----
    g.add<Collider>(Collider::sphere(kBallRadius));
    auto& rb = g.add<Rigidbody>();
    rb.mass = 0.43f;
    // Being kinematic, the ball stays where it was spawned despite `useGravity`, until this is
    // switched off.
    rb.isKinematic = true;
    rb.useGravity = true;
    parts.rb = &rb;

    // ---- Trail ----
    auto& trail = g.add<TrailRenderer>();
    trail.emitting = trailEmitting;
    trail.lifetime = 0.45f;
    trail.width = 0.16f;
    trail.color = Color{1.0f, 1.0f, 1.0f, 0.75f};
    parts.trail = &trail;

    // ---- Ball ----
    auto& ball = g.add<Ball>();
    ball.rb = &rb;
    parts.ball = &ball;
    return parts;
}

DragPlane spawnDragPlane(Engine& engine, const std::string& name, Vec3 centre, Vec2 size, bool colliderOn,
                         bool showLines) {
    DragPlane plane;
    GameObject& g = engine.spawn(name);
    g.tag = "Gridd";
    g.transform.localPosition = centre;
    auto& c = g.add<Collider>(Collider::box({size.x, size.y, 0.04f}));
    c.layer = Layers::Pick;
    // Picking and looks are switched separately: the collider sits on the plane itself, the lines
    // on a child, so a plane can take drags without being seen.
    c.enabled = colliderOn;
    plane.object = &g;

    GameObject& look = engine.spawn(name + "Lines", &g);
    constexpr float cell = 0.5f;
    constexpr Color kGridLine = Color::rgb(120, 220, 255, 0.55f);
    // Lines stand on both edges as well: a width of 2 gives five, at −1, −0.5, 0, 0.5 and 1.
    for (float x = -size.x * 0.5f; x <= size.x * 0.5f + 1e-3f; x += cell) {
        GameObject& l = engine.spawn("gridLine", &look);
        auto& r = l.add<LineRenderer>();
        // The plane has no parent, so `centre` is also its world position. The −0.03 puts the
        // lines just in front of the collider's face at −0.02.
        r.points = {centre + Vec3{x, -size.y * 0.5f, -0.03f}, centre + Vec3{x, size.y * 0.5f, -0.03f}};
        r.width = 0.02f;
        r.color = r.endColor = kGridLine;
    }
    for (float y = -size.y * 0.5f; y <= size.y * 0.5f + 1e-3f; y += cell) {
        GameObject& l = engine.spawn("gridLine", &look);
        auto& r = l.add<LineRenderer>();
        r.points = {centre + Vec3{-size.x * 0.5f, y, -0.03f}, centre + Vec3{size.x * 0.5f, y, -0.03f}};
        r.width = 0.02f;
        r.color = r.endColor = kGridLine;
    }
    look.setActive(showLines);
    plane.look = &look;
    return plane;
}

} // namespace md
