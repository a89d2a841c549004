#include "app/backend/render/WorldStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace md {
namespace {

using Detail = PrimitiveMesh::Detail;

// Camera at eye height 2 looking level along +z over a wide ground, 540x960 at 60 degrees.
RenderFrame eyeLevelFrame() {
    RenderFrame f;
    f.cameraPosition = {0.0f, 2.0f, 0.0f};
    f.view = glm::lookAtLH(f.cameraPosition, f.cameraPosition + Vec3{0, 0, 1}, Vec3{0, 1, 0});
    f.proj = glm::perspectiveLH_NO(glm::radians(60.0f), 540.0f / 960.0f, 0.1f, 1000.0f);
    f.meshes.push_back({Primitive::Plane, glm::scale(Mat4{1.0f}, Vec3{100.0f, 1.0f, 100.0f}), Vec4{0.2f, 0.6f, 0.2f, 1.0f}});
    return f;
}

DrawMesh sphere(Vec3 at, float diameter, std::uintptr_t characterKey = 0, float alpha = 1.0f) {
    return DrawMesh{Primitive::Sphere, glm::scale(glm::translate(Mat4{1.0f}, at), Vec3{diameter}), Vec4{1.0f, 1.0f, 1.0f, alpha},
                    false, characterKey};
}

const WorldStream::Entry* entryOf(const WorldStream& stream, std::size_t mesh) {
    for (const WorldStream::Entry& e : stream.entries())
        if (e.mesh == mesh) return &e;
    return nullptr;
}

// 1 px of radius is about 0.0097 m of diameter per metre away (960 px over 60 degrees).
struct DetailCase {
    std::string name;
    std::vector<DrawMesh> extra; // beside the ground; the first is the one looked at
    Detail expected;
};

void PrintTo(const DetailCase& c, std::ostream* os) { *os << c.name; }

class WorldStreamDetail : public ::testing::TestWithParam<DetailCase> {};

TEST_P(WorldStreamDetail, CutFollowsThePolicy) {
    RenderFrame f = eyeLevelFrame();
    for (const DrawMesh& m : GetParam().extra) f.meshes.push_back(m);
    WorldStream stream;
    stream.build(f);
    const WorldStream::Entry* e = entryOf(stream, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(static_cast<int>(e->detail), static_cast<int>(GetParam().expected));
}

const Vec3 kFar{0.0f, 2.0f, 20.0f}; // a 0.46 m ball here is about 9.5 px in radius
const Vec3 kNear{0.0f, 2.0f, 8.0f}; // and about 24 px here, its 0.18 m patch about 9.4 px

INSTANTIATE_TEST_SUITE_P(
    Policy, WorldStreamDetail,
    ::testing::Values(
        DetailCase{"LoneMidSizedSphereTakesTheMediumCut", {sphere(kFar, 0.46f)}, Detail::Medium},
        DetailCase{"CharactersPartKeepsTheFullCut", {sphere(kFar, 0.46f, 7)}, Detail::Full},
        DetailCase{"BallWithAPatchInItKeepsTheFullCut", {sphere(kFar, 0.46f), sphere(kFar + Vec3{0, 0, -0.14f}, 0.18f)}, Detail::Full},
        DetailCase{"PatchOnTheBallKeepsTheFullCut", {sphere(kNear + Vec3{0, 0, -0.14f}, 0.18f), sphere(kNear, 0.46f)}, Detail::Full},
        DetailCase{"SphereWithAPatchFarOffTakesTheMediumCut", {sphere(kFar, 0.46f), sphere(kFar + Vec3{3, 0, 0}, 0.18f)}, Detail::Medium},
        DetailCase{"BelowEightPixelsTheCoarseCut", {sphere(kFar, 0.30f, 7)}, Detail::Coarse},
        DetailCase{"BelowThreePixelsTheTinyCut", {sphere(kFar, 0.10f, 7)}, Detail::Tiny},
        DetailCase{"LargeSphereTheFullCut", {sphere(kNear, 0.46f)}, Detail::Full}),
    [](const ::testing::TestParamInfo<DetailCase>& info) { return info.param.name; });

// Opaque meshes nearest first with the scenery (the ground) after them; see-through ones last and farthest
// first, so the nearer one blends over the farther where they overlap.
TEST(WorldStream, OrdersOpaqueNearestFirstThenSceneryThenSeeThroughFarthestFirst) {
    RenderFrame f = eyeLevelFrame();
    f.meshes.push_back(sphere({0.0f, 2.0f, 9.0f}, 1.0f));              // 1: opaque, far
    f.meshes.push_back(sphere({0.2f, 2.0f, 5.0f}, 1.0f, 0, 0.5f));    // 2: see-through, near
    f.meshes.push_back(sphere({0.0f, 2.0f, 4.0f}, 1.0f));              // 3: opaque, near
    f.meshes.push_back(sphere({0.0f, 2.0f, 6.0f}, 1.0f, 0, 0.5f));    // 4: see-through, far, behind 2
    WorldStream stream;
    stream.build(f);
    std::vector<std::size_t> order;
    for (const WorldStream::Entry& e : stream.entries()) order.push_back(e.mesh);
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 1, 0, 4, 2}));
    // The opaque part of the index stream ends where the first see-through mesh's triangles begin.
    EXPECT_EQ(stream.opaqueIndexCount(), stream.entries()[3].firstIndex);
    EXPECT_EQ(stream.indices().size(), stream.entries()[4].firstIndex + stream.entries()[4].indexCount);
}

// Meshes wholly outside the view, or fully transparent, are not sent; one that reaches in is.
TEST(WorldStream, SendsOnlyMeshesThatReachIntoTheView) {
    RenderFrame f = eyeLevelFrame();
    auto box = [](Vec3 at, Vec3 size, float alpha = 1.0f) {
        return DrawMesh{Primitive::Box, glm::scale(glm::translate(Mat4{1.0f}, at), size), Vec4{1.0f, 0.0f, 0.0f, alpha}};
    };
    f.meshes.push_back(box({0.0f, 2.0f, -5.0f}, Vec3{1.0f}));    // behind the camera
    f.meshes.push_back(box({0.0f, 2.0f, 2000.0f}, Vec3{1.0f}));  // past the far plane
    f.meshes.push_back(box({0.0f, 60.0f, 10.0f}, Vec3{1.0f}));   // high above
    f.meshes.push_back(box({0.0f, 2.0f, 10.0f}, Vec3{1.0f}, 0.0f)); // invisible
    f.meshes.push_back(box({-16.0f, 2.0f, 10.0f}, Vec3{30.0f, 0.5f, 0.5f})); // its right end in view
    WorldStream stream;
    stream.build(f);
    std::vector<std::size_t> sent;
    for (const WorldStream::Entry& e : stream.entries()) sent.push_back(e.mesh);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::size_t>{0, 5}));
}

// A box seen straight on sends only the face toward the camera, wound counter-clockwise seen from outside
// (toward the camera) and lit as that face, whether or not its model mirrors; unlit keeps its colour.
TEST(WorldStream, SendsFacesTowardTheCameraWoundOutwardAndLit) {
    for (float mirror : {1.0f, -1.0f}) {
        for (bool unlit : {false, true}) {
            SCOPED_TRACE(std::string(mirror < 0 ? "mirrored" : "plain") + (unlit ? ", unlit" : ", lit"));
            RenderFrame f = eyeLevelFrame();
            f.meshes.clear();
            const Vec4 stone{0.8f, 0.8f, 1.4f, 1.0f};
            f.meshes.push_back({Primitive::Box, glm::scale(glm::translate(Mat4{1.0f}, Vec3{0.0f, 2.0f, 6.0f}), Vec3{mirror, 1.0f, 1.0f}),
                                stone, unlit});
            WorldStream stream;
            stream.build(f);
            ASSERT_EQ(stream.indices().size(), 6u) << "two triangles of the front face";
            const Vec3 light = f.ambient + f.sunColor * std::max(0.0f, glm::dot(Vec3{0, 0, -1}, -glm::normalize(f.sunDirection)));
            const Vec3 expected = unlit ? glm::min(Vec3(stone), Vec3{1.0f}) : glm::min(Vec3(stone) * light, Vec3{1.0f});
            for (std::size_t t = 0; t < 6; t += 3) {
                const auto& v = stream.vertices();
                const Vec3 a = v[stream.indices()[t]].position, b = v[stream.indices()[t + 1]].position,
                           c = v[stream.indices()[t + 2]].position;
                EXPECT_GT(glm::dot(glm::cross(b - a, c - a), f.cameraPosition - a), 0.0f);
                const Vec4 color = v[stream.indices()[t + 2]].color;
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(color[k], expected[k], 1e-4f);
            }
        }
    }
}

} // namespace
} // namespace md
