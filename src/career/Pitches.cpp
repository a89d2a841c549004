#include "career/Pitches.h"

#include <cmath>
#include <string>

#include "career/LoadVal.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace md {

namespace {

constexpr float kHalfWidth = 34.0f;
constexpr float kHalfLength = 52.5f;
constexpr float kLineWidth = 0.12f;
constexpr float kLineY = 0.04f; // lines sit on every grass layer
/// How far past the park's +z fence a level's own stand behind that goal may reach.
constexpr float kSetPieceStandDepth = 20.0f;

/// How one pitch looks.
struct PitchLook {
    Color grass;
    Color stripe;        ///< mown stripes (same as grass for none)
    int stripes;         ///< stripes across the length (0 = plain)
    bool checker;        ///< stripes both ways
    int tiers;           ///< stand tiers (0 = park fence and trees)
    Color seat;
    Color seatAlt;
    Color crowdA, crowdB;
    bool roof;
    bool floodlights;
    Color board1, board2; ///< advertising boards (board1 == board2 alpha 0: none)
    bool boards;
};

const PitchLook kLooks[kPitchTemplates] = {
    // 0: park field
    {Color::rgb(104, 170, 70), Color::rgb(104, 170, 70), 0, false, 0, {}, {}, {}, {}, false, false, {}, {}, false},
    // 1: town ground
    {Color::rgb(80, 160, 72), Color::rgb(96, 178, 84), 12, false, 2, Color::rgb(150, 150, 156),
     Color::rgb(128, 128, 136), Color::rgb(200, 60, 60), Color::rgb(240, 240, 240), false, false,
     Color::rgb(250, 250, 250), Color::rgb(30, 110, 200), true},
    // 2: city stadium
    {Color::rgb(50, 140, 64), Color::rgb(64, 158, 78), 16, false, 3, Color::rgb(40, 90, 190),
     Color::rgb(30, 70, 160), Color::rgb(250, 250, 250), Color::rgb(40, 120, 230), false, true,
     Color::rgb(240, 200, 30), Color::rgb(20, 20, 30), true},
    // 3: national arena
    {Color::rgb(40, 128, 58), Color::rgb(56, 148, 72), 14, true, 4, Color::rgb(200, 36, 40),
     Color::rgb(160, 24, 30), Color::rgb(250, 250, 250), Color::rgb(250, 210, 40), true, true,
     Color::rgb(230, 30, 40), Color::rgb(250, 250, 250), true},
    // 4: world final
    {Color::rgb(30, 116, 66), Color::rgb(44, 136, 80), 20, true, 5, Color::rgb(220, 170, 40),
     Color::rgb(30, 30, 36), Color::rgb(250, 230, 120), Color::rgb(120, 40, 160), true, true,
     Color::rgb(120, 40, 160), Color::rgb(240, 200, 50), true},
};

/// Adds a primitive part to the template at a centre given from the centre spot (the template's copy
/// sits at kPitchPosition, so local = kFieldCentre + centre − kPitchPosition).
GameObject& part(Engine& engine, GameObject& root, const std::string& name, Primitive primitive, Vec3 worldCenter,
                 Vec3 size, Color color) {
    GameObject& g = engine.spawn(name, &root);
    g.transform.localPosition = kFieldCentre + worldCenter - kPitchPosition;
    g.transform.localScale = size;
    g.add<MeshRenderer>(primitive, color);
    return g;
}

GameObject& box(Engine& e, GameObject& root, const std::string& name, Vec3 center, Vec3 size, Color color) {
    return part(e, root, name, Primitive::Box, center, size, color);
}

void lineX(Engine& e, GameObject& root, float x0, float x1, float z, Color c) {
    box(e, root, "line", {(x0 + x1) * 0.5f, kLineY, z}, {std::fabs(x1 - x0) + kLineWidth, 0.01f, kLineWidth}, c);
}
void lineZ(Engine& e, GameObject& root, float x, float z0, float z1, Color c) {
    box(e, root, "line", {x, kLineY, (z0 + z1) * 0.5f}, {kLineWidth, 0.01f, std::fabs(z1 - z0) + kLineWidth}, c);
}

void grass(Engine& e, GameObject& root, const PitchLook& look) {
    // The turf is laid as tiles side by side, each pixel of it drawn once: the mown field (one tile per
    // stripe, or per square when cross-mown) and the plain grass around it, all with their tops on the
    // grass top (kGrassTopY in the world).
    constexpr float kTurfTop = 0.0f, kTurfDepth = 0.2f;
    const float marginX = 8.0f, marginZ = 10.0f;
    auto tile = [&](const char* name, float x0, float x1, float z0, float z1, Color color) {
        box(e, root, name, {(x0 + x1) * 0.5f, kTurfTop - kTurfDepth * 0.5f, (z0 + z1) * 0.5f},
            {x1 - x0, kTurfDepth, z1 - z0}, color);
    };
    const float outX = kHalfWidth + marginX, outZ = kHalfLength + marginZ;
    if (look.stripes <= 0) {
        tile("grass", -outX, outX, -outZ, outZ, look.grass);
        return;
    }
    for (float side : {-1.0f, 1.0f}) {
        tile("grass", side * kHalfWidth, side * outX, -outZ, outZ, look.grass);
        tile("grass", -kHalfWidth, kHalfWidth, side * kHalfLength, side * outZ, look.grass);
    }
    // Stripes across the length; cross-mown pitches split them into a checkerboard of lanes.
    const float len = 2.0f * kHalfLength / static_cast<float>(look.stripes);
    const int lanes = look.checker ? 8 : 1;
    const float w = 2.0f * kHalfWidth / static_cast<float>(lanes);
    for (int i = 0; i < look.stripes; ++i) {
        const float z0 = -kHalfLength + len * static_cast<float>(i);
        for (int j = 0; j < lanes; ++j) {
            const float x0 = -kHalfWidth + w * static_cast<float>(j);
            const bool mown = (i + (look.checker ? j : 0)) % 2 == 0;
            tile(mown ? "stripe" : "grass", x0, x0 + w, z0, z0 + len, mown ? look.stripe : look.grass);
        }
    }
}

void markings(Engine& e, GameObject& root) {
    const Color white{0.96f, 0.97f, 0.96f, 1.0f};
    lineX(e, root, -kHalfWidth, kHalfWidth, -kHalfLength, white);
    lineX(e, root, -kHalfWidth, kHalfWidth, kHalfLength, white);
    lineZ(e, root, -kHalfWidth, -kHalfLength, kHalfLength, white);
    lineZ(e, root, kHalfWidth, -kHalfLength, kHalfLength, white);
    lineX(e, root, -kHalfWidth, kHalfWidth, 0.0f, white);
    // Centre circle: a white disc under a grass disc.
    part(e, root, "circle", Primitive::Cylinder, {0.0f, 0.0f, 0.0f}, {18.3f + 2 * kLineWidth, 0.02f, 18.3f + 2 * kLineWidth},
         white);
    part(e, root, "spot", Primitive::Cylinder, {0.0f, kLineY, 0.0f}, {0.4f, 0.01f, 0.4f}, white);
    for (float end : {-1.0f, 1.0f}) {
        const float goalLine = end * kHalfLength;
        // Penalty area 40.3 x 16.5 and goal area 18.3 x 5.5.
        const float pa = goalLine - end * 16.5f;
        lineX(e, root, -20.15f, 20.15f, pa, white);
        lineZ(e, root, -20.15f, goalLine, pa, white);
        lineZ(e, root, 20.15f, goalLine, pa, white);
        const float ga = goalLine - end * 5.5f;
        lineX(e, root, -9.15f, 9.15f, ga, white);
        lineZ(e, root, -9.15f, goalLine, ga, white);
        lineZ(e, root, 9.15f, goalLine, ga, white);
        part(e, root, "spot", Primitive::Cylinder, {0.0f, kLineY, goalLine - end * 11.0f}, {0.4f, 0.01f, 0.4f}, white);
    }
}

void centreCircleInside(Engine& e, GameObject& root, const PitchLook& look) {
    // The disc inside the circle line shows the grass again (over the white disc).
    part(e, root, "circle-inner", Primitive::Cylinder, {0.0f, 0.01f, 0.0f}, {18.3f - 2 * kLineWidth, 0.02f, 18.3f - 2 * kLineWidth},
         look.stripes > 0 ? look.stripe : look.grass);
}

void park(Engine& e, GameObject& root) {
    const Color wood = Color::rgb(150, 105, 60);
    const Color trunk = Color::rgb(110, 76, 46);
    const Color leaves[3] = {Color::rgb(46, 120, 50), Color::rgb(70, 140, 56), Color::rgb(36, 100, 44)};
    // A low fence around the field.
    const float fx = kHalfWidth + 5.0f, fz = kHalfLength + 6.0f;
    for (float s : {-1.0f, 1.0f}) {
        box(e, root, "fence", {0.0f, 0.5f, s * fz}, {2 * fx, 0.12f, 0.12f}, wood);
        box(e, root, "fence", {0.0f, 0.9f, s * fz}, {2 * fx, 0.12f, 0.12f}, wood);
        box(e, root, "fence", {s * fx, 0.5f, 0.0f}, {0.12f, 0.12f, 2 * fz}, wood);
        box(e, root, "fence", {s * fx, 0.9f, 0.0f}, {0.12f, 0.12f, 2 * fz}, wood);
    }
    // Trees beyond it. A tree whose trunk is hidden reads as a green ball, so none stands where a level
    // builds a stand of its own: behind the +z goal (the set-piece stand reaches kSetPieceStandDepth
    // past the fence) the row stands beyond that stand, and along the touchlines none stands level with
    // the halfway line, where the crowd wave's stand sits.
    int n = 0;
    auto tree = [&](float x, float z, float h) {
        part(e, root, "trunk", Primitive::Cylinder, {x, h * 0.3f, z}, {0.7f, h * 0.3f, 0.7f}, trunk);
        part(e, root, "crown", Primitive::Sphere, {x, h * 0.75f, z}, {h * 0.8f, h * 0.7f, h * 0.8f}, leaves[n++ % 3]);
    };
    for (float s : {-1.0f, 1.0f}) {
        const float rowBack = s > 0.0f ? kSetPieceStandDepth + 8.0f : 8.0f;
        for (int i = 0; i < 7; ++i) {
            const float x = -30.0f + 10.0f * static_cast<float>(i);
            tree(x, s * (fz + rowBack + static_cast<float>((i * 7) % 5)), 6.0f + static_cast<float>((i * 3) % 4));
        }
        const float alongSide[] = {-44.0f, -28.0f, 28.0f, 44.0f};
        for (int i = 0; i < 4; ++i)
            tree(s * (fx + 9.0f + static_cast<float>((i * 5) % 4)), alongSide[i], 7.0f + static_cast<float>((i * 2) % 3));
    }
    // Two benches behind a touchline.
    for (float z : {-8.0f, 8.0f}) box(e, root, "bench", {-(kHalfWidth + 2.5f), 0.45f, z}, {0.6f, 0.1f, 4.0f}, wood);
}

/// One stand along a side: tiers that step up and back, seats in two colours with crowd bands.
void stand(Engine& e, GameObject& root, const PitchLook& look, Vec3 inner, Vec3 outward, float length) {
    const bool alongX = std::fabs(outward.z) > 0.5f; // behind a goal: the stand runs along x
    const float tierDepth = 4.0f, tierRise = 2.6f;
    for (int t = 0; t < look.tiers; ++t) {
        const float d = 3.0f + tierDepth * (static_cast<float>(t) + 0.5f);
        const float h = tierRise * static_cast<float>(t + 1);
        // The layer this tier adds over the one in front, reaching to the stand's back: the same steps,
        // but no tier's face is hidden inside the one in front of it (a software rasteriser still pays
        // for every hidden pixel).
        const float front = d - tierDepth * 0.5f, back = 3.0f + tierDepth * static_cast<float>(look.tiers);
        const Vec3 c = inner + outward * ((front + back) * 0.5f) + Vec3{0.0f, h - tierRise * 0.5f, 0.0f};
        const Vec3 size = alongX ? Vec3{length, tierRise, back - front} : Vec3{back - front, tierRise, length};
        box(e, root, "tier", c, size, (t % 2 == 0) ? look.seat : look.seatAlt);
        // A band of fans along the front edge of the tier top.
        const Vec3 fc = inner + outward * (d - tierDepth * 0.25f) + Vec3{0.0f, h + 0.35f, 0.0f};
        const int blocks = 6;
        for (int b = 0; b < blocks; ++b) {
            const float off = -length * 0.5f + length * (static_cast<float>(b) + 0.5f) / blocks;
            const Vec3 bc = fc + (alongX ? Vec3{off, 0.0f, 0.0f} : Vec3{0.0f, 0.0f, off});
            const Vec3 bs = alongX ? Vec3{length / blocks * 0.9f, 0.7f, 1.2f} : Vec3{1.2f, 0.7f, length / blocks * 0.9f};
            box(e, root, "fans", bc, bs, ((b + t) % 2 == 0) ? look.crowdA : look.crowdB);
        }
    }
    if (look.roof) {
        // Over the back rows only, so the pitch cameras see the crowd under it.
        const float d = 3.0f + tierDepth * static_cast<float>(look.tiers) * 0.8f;
        const float h = tierRise * static_cast<float>(look.tiers) + 6.0f;
        const Vec3 c = inner + outward * d + Vec3{0.0f, h, 0.0f};
        const float depth = tierDepth * static_cast<float>(look.tiers) * 0.5f;
        box(e, root, "roof", c, alongX ? Vec3{length, 0.5f, depth} : Vec3{depth, 0.5f, length},
            Color::rgb(225, 228, 232));
    }
}

void stadium(Engine& e, GameObject& root, const PitchLook& look) {
    const float sx = kHalfWidth + 4.0f, sz = kHalfLength + 4.0f;
    // Stands: two long sides always, both ends from the city stadium on.
    stand(e, root, look, {-sx, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 2.0f * kHalfLength + 4.0f);
    stand(e, root, look, {sx, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0f * kHalfLength + 4.0f);
    if (look.tiers >= 3) {
        stand(e, root, look, {0.0f, 0.0f, -sz}, {0.0f, 0.0f, -1.0f}, 2.0f * kHalfWidth + 4.0f);
        stand(e, root, look, {0.0f, 0.0f, sz}, {0.0f, 0.0f, 1.0f}, 2.0f * kHalfWidth + 4.0f);
    } else {
        // Open ends: a wall and a scoreboard.
        for (float s : {-1.0f, 1.0f}) box(e, root, "wall", {0.0f, 1.2f, s * (sz + 3.0f)}, {2 * sx, 2.4f, 0.4f}, look.seatAlt);
        box(e, root, "scoreboard", {0.0f, 5.0f, sz + 3.5f}, {8.0f, 3.0f, 0.4f}, Color::rgb(30, 30, 34));
    }
    if (look.boards) {
        const int count = 10;
        for (float s : {-1.0f, 1.0f}) {
            for (int i = 0; i < count; ++i) {
                const float len = 2.0f * kHalfLength / count;
                box(e, root, "board", {s * (kHalfWidth + 2.2f), 0.45f, -kHalfLength + len * (i + 0.5f)},
                    {0.2f, 0.9f, len * 0.96f}, (i % 2 == 0) ? look.board1 : look.board2);
            }
            for (int i = 0; i < 6; ++i) {
                const float len = 2.0f * kHalfWidth / 6;
                if (i == 2 || i == 3) continue; // the goal stands here
                box(e, root, "board", {-kHalfWidth + len * (i + 0.5f), 0.45f, s * (kHalfLength + 2.2f)},
                    {len * 0.96f, 0.9f, 0.2f}, (i % 2 == 0) ? look.board2 : look.board1);
            }
        }
    }
    if (look.floodlights) {
        const Color mast = Color::rgb(170, 174, 180);
        const Color lamp = Color::rgb(255, 250, 220);
        const float h = 12.0f + 3.0f * static_cast<float>(look.tiers);
        for (float x : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) {
                const Vec3 foot{x * (sx + 16.0f), 0.0f, z * (sz + 14.0f)};
                part(e, root, "mast", Primitive::Cylinder, foot + Vec3{0.0f, h * 0.5f, 0.0f}, {0.8f, h * 0.5f, 0.8f}, mast);
                GameObject& l = box(e, root, "lamp", foot + Vec3{0.0f, h + 1.0f, 0.0f}, {4.0f, 2.5f, 0.6f}, lamp);
                l.get<MeshRenderer>()->unlit = true;
            }
    }
}

} // namespace

GameObject& buildPitchTemplate(Engine& engine, int index, const PitchOptions& options) {
    const PitchLook& look = kLooks[index < 0 ? 0 : (index >= kPitchTemplates ? kPitchTemplates - 1 : index)];
    GameObject& root = engine.spawn("Sahalar[" + std::to_string(index) + "]");
    root.transform.localPosition = kPitchPosition;
    grass(engine, root, look);
    markings(engine, root);
    centreCircleInside(engine, root, look);
    if (look.tiers == 0) park(engine, root);
    else stadium(engine, root, look);
    if (options.groundCollider) {
        GameObject& ground = engine.spawn("ground", &root);
        ground.tag = "Ground";
        ground.transform.localPosition = kFieldCentre + Vec3{0.0f, -0.5f, 0.0f} - kPitchPosition;
        ground.add<Collider>(Collider::box({2.0f * kHalfWidth + 40.0f, 1.0f, 2.0f * kHalfLength + 40.0f}));
    }
    root.setActive(false);
    return root;
}

std::vector<GameObject*> buildPitchTemplates(Engine& engine, const PitchOptions& options) {
    std::vector<GameObject*> out;
    for (int i = 0; i < kPitchTemplates; ++i) out.push_back(&buildPitchTemplate(engine, i, options));
    return out;
}

} // namespace md
