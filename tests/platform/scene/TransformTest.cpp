/*
 * Checks that the world placement a Transform reports stays right after its own fields, those of
 * an ancestor, or the links between them change. Each case builds the same small chain, reads
 * every world matrix in it so that any stored result exists, applies one change, and compares what
 * the leaf then reports with a product worked out from the local fields alone. The reads must come
 * before the change: without them a stale stored matrix could never show up.
 */
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "support/TestEngine.h"

namespace md {
namespace {

// World placement worked out from scratch, without any cache: the oracle.
Mat4 composed(const Transform& t) {
    // GLM multiplies on the right, so a point is scaled first, then turned, then moved. With mid's
    // scale of 2 in x and its offset of 1 in y, the leaf's (0.5, 0, 0.25) becomes (1, 1, 0.25) in
    // root's space.
    Mat4 local = glm::translate(Mat4{1.0f}, t.localPosition) * glm::mat4_cast(t.localRotation);
    local = glm::scale(local, t.localScale);
    return t.parent() ? composed(*t.parent()) * local : local;
}

void expectNear(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << "column " << c << " row " << r;
}

// A chain root > mid > leaf (and a spare root) whose placement is read, then one change, then read again:
// every read after the change must see it, however far up the chain it was made.
struct Change {
    // Becomes the tail of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(Transform& root, Transform& mid, Transform& leaf, Transform& spare)> apply;
};

class TransformCacheTest : public testing::TestWithParam<Change> {};

TEST_P(TransformCacheTest, WorldPlacementFollowsEveryChange) {
    test::TestEngine t;
    GameObject& root = t.engine.spawn("root");
    GameObject& mid = t.engine.spawn("mid", &root);
    GameObject& leaf = t.engine.spawn("leaf", &mid);
    GameObject& spare = t.engine.spawn("spare");
    root.transform.localPosition = {1, 2, 3};
    root.transform.localRotation = glm::angleAxis(0.4f, Vec3{0, 1, 0});
    mid.transform.localPosition = {0, 1, 0};
    mid.transform.localScale = {2, 1, 1};
    leaf.transform.localPosition = {0.5f, 0, 0.25f};
    spare.transform.localPosition = {-4, 0, 0};
    // The spare is left unread, so when mid is hung under it the spare's own matrix is asked for
    // only after the change.
    for (const Transform* x : {&root.transform, &mid.transform, &leaf.transform}) (void)x->worldMatrix(); // cached now

    GetParam().apply(root.transform, mid.transform, leaf.transform, spare.transform);

    const Transform& l = leaf.transform;
    expectNear(l.worldMatrix(), composed(l));
    EXPECT_NEAR(glm::length(l.position() - Vec3(composed(l)[3])), 0.0f, 1e-4f);
    // Dividing each column by its length removes the scale and leaves the pure rotation. This
    // works because the leaf is given no turn below mid's uneven scale, so the columns stay at
    // right angles.
    const Quat expected = glm::quat_cast(glm::mat3(glm::normalize(Vec3(composed(l)[0])), glm::normalize(Vec3(composed(l)[1])),
                                                   glm::normalize(Vec3(composed(l)[2]))));
    // A quaternion and its negative describe the same turn, so the dot product may be 1 or -1 and
    // only its size counts.
    EXPECT_NEAR(std::abs(glm::dot(l.rotation(), expected)), 1.0f, 1e-4f);
    // Starts as the identity, which is never the leaf's placement here, so an output left
    // unwritten fails the comparison.
    Mat4 m{1.0f};
    Quat r{1, 0, 0, 0};
    l.worldPlacement(m, r);
    expectNear(m, composed(l));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TransformCacheTest,
    testing::Values(
        Change{"nothing", [](Transform&, Transform&, Transform&, Transform&) {}},
        Change{"root_moved", [](Transform& root, Transform&, Transform&, Transform&) { root.localPosition.x += 5; }},
        Change{"root_turned",
               [](Transform& root, Transform&, Transform&, Transform&) {
                   root.localRotation = glm::angleAxis(1.2f, Vec3{1, 0, 0});
               }},
        Change{"mid_scaled", [](Transform&, Transform& mid, Transform&, Transform&) { mid.localScale = {1, 3, 0.5f}; }},
        Change{"leaf_moved", [](Transform&, Transform&, Transform& leaf, Transform&) { leaf.localPosition.z = -2; }},
        Change{"mid_set_in_world", [](Transform&, Transform& mid, Transform&, Transform&) { mid.setPosition({9, 9, 9}); }},
        Change{"mid_moved_to_spare",
               [](Transform&, Transform& mid, Transform&, Transform& spare) { mid.setParent(&spare, false); }},
        Change{"mid_detached", [](Transform&, Transform& mid, Transform&, Transform&) { mid.setParent(nullptr, true); }},
        Change{"root_let_go_of_its_children",
               [](Transform& root, Transform& mid, Transform&, Transform&) {
                   // The link must go at both ends. The oracle walks parent() too, so a leftover
                   // parent would mislead both sides alike and the matrices would still agree;
                   // hence the direct checks.
                   root.detachChildren();
                   EXPECT_EQ(mid.parent(), nullptr);
                   EXPECT_EQ(root.childCount(), 0u);
               }},
        Change{"root_moved_twice",
               [](Transform& root, Transform&, Transform& leaf, Transform&) {
                   // The read between the two writes stores a placement for y = 7, so the second
                   // write has to displace a result that was itself refreshed after a change.
                   root.localPosition.y = 7;
                   (void)leaf.worldMatrix();
                   root.localPosition.y = -7;
               }}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
