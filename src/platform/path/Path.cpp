/*
 * Evaluates a chain of cubic curves by parameter or by distance travelled, and moves objects along
 * it at a steady speed. Distance queries go through a table of chords that `rebuild` fills on
 * first use and again after a change, while `pointAt` and `sample` work straight from the points.
 * A follower adds to its distance at each `advance` and places its object from that table.
 */
#include "platform/path/Path.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"

namespace md {

namespace {
constexpr int kSamplesPerSegment = 48;
}

Vec3 Path::pointAt(float t) const {
    if (points.empty()) return Vec3{0.0f};
    if (points.size() == 1) return points[0].position;
    const float clamped = std::clamp(t, 0.0f, static_cast<float>(segmentCount()));
    // At the very end t equals the segment count, so the index is held to the last segment: with 3
    // points, t = 2 gives segment 1 at 1.0.
    std::size_t i = std::min(static_cast<std::size_t>(clamped), segmentCount() - 1);
    return bezierPoint(segment(i), clamped - static_cast<float>(i));
}

void Path::rebuild() const {
    // Editing `points` directly without bumping `version` goes unnoticed here unless the number of
    // points changes.
    if (builtVersion == version && builtCount == points.size()) return;
    builtVersion = version;
    builtCount = points.size();
    samples.clear();
    cumulative.clear();
    if (points.empty()) return;
    samples.push_back(points[0].position);
    cumulative.push_back(0.0f);
    for (std::size_t s = 0; s < segmentCount(); ++s) {
        const CubicBezier b = segment(s);
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const Vec3 p = bezierPoint(b, static_cast<float>(k) / kSamplesPerSegment);
            cumulative.push_back(cumulative.back() + glm::length(p - samples.back()));
            samples.push_back(p);
        }
    }
}

float Path::length() const {
    rebuild();
    return cumulative.empty() ? 0.0f : cumulative.back();
}

Vec3 Path::pointAtDistance(float distance) const {
    rebuild();
    if (samples.empty()) return Vec3{0.0f};
    if (distance <= 0.0f) return samples.front();
    if (distance >= cumulative.back()) return samples.back();
    // The early returns leave distance strictly between 0 and the total, so `hi` is at least 1 and
    // within the table.
    const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), distance);
    const std::size_t hi = static_cast<std::size_t>(it - cumulative.begin());
    const std::size_t lo = hi - 1;
    const float span = cumulative[hi] - cumulative[lo];
    const float k = span > 0.0f ? (distance - cumulative[lo]) / span : 0.0f;
    return glm::mix(samples[lo], samples[hi], k);
}

// Steps are even in t, not in distance, and joints appear once: 3 points at 24 per segment give
// 49.
std::vector<Vec3> Path::sample(int perSegment) const {
    std::vector<Vec3> out;
    if (points.empty()) return out;
    out.push_back(points[0].position);
    for (std::size_t s = 0; s < segmentCount(); ++s)
        for (int k = 1; k <= perSegment; ++k) out.push_back(bezierPoint(segment(s), static_cast<float>(k) / perSegment));
    return out;
}

// True at once on a path of zero length, such as one with a single point.
bool PathFollower::reachedEnd() const { return path && distance >= path->length(); }

void PathFollower::onAttach() { engine().registerFollower(*this); }
void PathFollower::onDetach() { engine().unregisterFollower(*this); }

void PathFollower::advance(Seconds dt) {
    if (!follow || !enabled || !path || path->points.empty()) return;
    distance = std::min(distance + speedPerSecond * dt, path->length());
    transform().setPosition(path->pointAtDistance(distance));
}

} // namespace md
