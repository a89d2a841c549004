#pragma once
// A spline path of points, each with a position and two handles in world space. In Bézier mode the
// segment i -> i+1 runs through point i, its second handle, point i+1's first handle and point i+1.
// Setting a point's position leaves its handles where they are.
#include <vector>

#include "platform/path/Bezier.h"
#include "platform/scene/Component.h"

namespace md {

struct PathPoint {
    Vec3 position{0.0f};
    Vec3 handleIn{0.0f};  ///< first handle (toward the previous point)
    Vec3 handleOut{0.0f}; ///< second handle (toward the next point)
};

class Path : public Cloneable<Path> {
public:
    std::vector<PathPoint> points;

    void setPosition(std::size_t index, Vec3 position) {
        points.at(index).position = position;
        ++version;
    }
    void setHandles(std::size_t index, Vec3 handleIn, Vec3 handleOut) {
        points.at(index).handleIn = handleIn;
        points.at(index).handleOut = handleOut;
        ++version;
    }
    std::size_t segmentCount() const { return points.size() < 2 ? 0 : points.size() - 1; }
    CubicBezier segment(std::size_t i) const {
        return {points[i].position, points[i].handleOut, points[i + 1].handleIn, points[i + 1].position};
    }
    /// Point at parameter `t` in 0..segmentCount().
    Vec3 pointAt(float t) const;
    /// Total arc length (sampled).
    float length() const;
    /// Point at arc length `distance` from the start (clamped to the ends).
    Vec3 pointAtDistance(float distance) const;
    /// Evenly spaced points along the whole path (for drawing).
    std::vector<Vec3> sample(int perSegment = 24) const;
    /// Bumped on every change; followers recompute their tables.
    unsigned version = 0;

private:
    void rebuild() const;
    mutable unsigned builtVersion = ~0u;
    mutable std::size_t builtCount = 0;
    mutable std::vector<float> cumulative; ///< arc length at each sample
    mutable std::vector<Vec3> samples;
};

/// Moves its object along a path at `speedPerSecond` world units per second of game time, by arc length.
class PathFollower : public Cloneable<PathFollower> {
public:
    Path* path = nullptr;
    float speedPerSecond = 1.0f;
    bool follow = true;     ///< switched off, the object stays where it is
    float distance = 0.0f;  ///< travelled so far along the path
    bool reachedEnd() const;
    void restart() { distance = 0.0f; }
    void onAttach() override;
    void onDetach() override;
    void remap(const CopyMap& copies) override { path = copies.component(path); }
    /// One step of `dt` seconds (the engine calls this after tweens).
    void advance(Seconds dt);
};

} // namespace md
