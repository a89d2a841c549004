#pragma once
// One headless run of the goalkeeper-block level through the real session (see LevelRun): the store preset
// for a shot side and tutorial state, a seed for the shot kind. Times are game time since the scene start,
// which has run when the constructor returns.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "setpiece/Ball.h"
#include "setpiece/GameController.h"
#include "support/LevelRun.h"

namespace md::test {

/// Seeds whose first draw gives each shot kind (the run checks that they still do).
inline constexpr unsigned kFootShotSeed = 1;
inline constexpr unsigned kHandShotSeed = 3;

struct GoalkeeperShot {
    int ver;           ///< "ver" before the start
    bool tutorialDone; ///< "block" = 1 before the start
    unsigned seed;
};

class GoalkeeperRun : public LevelRun {
public:
    explicit GoalkeeperRun(GoalkeeperShot shot, const std::vector<ScriptStep>& plan = {})
        : LevelRun(options(shot, plan)) {
        tick(); // the scene start: the shot is drawn and "ver" stored when this returns
        gc = engine().find("GameController")->get<GameController>();
    }

    /// "start", "complete", "fail" of the level's progression events, in order.
    std::vector<std::string> progressionNames() const {
        std::vector<std::string> out;
        for (const Stamp& p : progressions) out.push_back(p.what);
        return out;
    }

    GameController* gc = nullptr;

    // ---- Seen through the camera (pixels) ----
    Vec2 seen(Vec3 world) { return *engine().camera().worldToScreen(world, engine().screenSize()); }
    /// Radius on screen of a ball of `radius` at `centre`.
    float seenRadius(Vec3 centre, float radius) {
        const Vec3 right = engine().camera().rotation * Vec3{1.0f, 0.0f, 0.0f};
        return glm::distance(seen(centre), seen(centre + right * radius));
    }
    /// Half the width on screen of a glove (a ball) or a boot (a box) as drawn.
    float seenHalfWidth(const GameObject& limb) {
        const Collider& c = *limb.get<Collider>();
        if (c.shape.kind == ShapeKind::Sphere) return seenRadius(limb.transform.position(), c.shape.radius);
        const Vec2 centre = seen(limb.transform.position());
        float half = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const Vec3 h = c.shape.halfExtents;
            const Vec3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
            half = std::max(half, std::abs(seen(Vec3(limb.transform.worldMatrix() * Vec4(corner, 1.0f))).x - centre.x));
        }
        return half;
    }
    GameObject& ball() { return *engine().find("ball"); }

    /// The glove or boot a limb handle carries.
    static std::string limbOf(const std::string& handle) {
        if (handle == "LhndRef") return "gloveL";
        if (handle == "RhndRef") return "gloveR";
        return handle == "LfootRef" ? "bootL" : "bootR";
    }

    /// Real pointer input: press on `handle` once the window is open (the feet lie close together: the
    /// one the press picks is the one used), then move the finger until its limb as seen sits `offset`
    /// pixels from the ball as seen (a few corrections, as a player's eye makes), hold until the window
    /// has closed and let go. `offset` is asked once the limb is picked. Notes where the limb is seen
    /// from the ball when the ball comes to it: caught, or its centre past the limb's.
    void reachWith(const std::string& handle, const std::function<Vec2(GoalkeeperRun&, GameObject& limb)>& offset) {
        while (engine().timeScale() >= 1.0f && session.realTime() < kLimitSeconds) tick();
        runUntil(session.realTime() + kLookSeconds); // the view settles into the slow motion; the eye finds the ball
        auto finger = [this](const char* verb, Vec2 px) {
            const Vec2 s = engine().screenSize();
            session.script().add({session.realTime(), verb, {std::to_string(px.x / s.x), std::to_string(px.y / s.y)}});
        };
        Vec2 pointer = seen(object(handle).transform.position());
        finger("down", pointer);
        watchedTick(nullptr);
        picked = gc->dragged() ? gc->dragged()->name : "";
        if (picked.empty()) return;
        GameObject& limb = object(limbOf(picked));
        const Vec2 want = offset(*this, limb);
        for (int i = 0; i < 12; ++i) {
            pointer += seen(ball().transform.position()) + want - seen(limb.transform.position());
            finger("move", pointer);
            for (int t = 0; t < 4; ++t) watchedTick(&limb);
        }
        aimed = seen(limb.transform.position()) - seen(ball().transform.position());
        while (engine().timeScale() < 1.0f && session.realTime() < kLimitSeconds) watchedTick(&limb);
        session.script().add({session.realTime() + 0.2, "up", {}});
        while (!atArrival && session.realTime() < kLimitSeconds) watchedTick(&limb);
    }

    static constexpr float kBallRadiusForTests = 0.15f;
    static constexpr double kLookSeconds = 0.3;
    std::string picked;            ///< the handle the press took
    Vec2 aimed{0.0f};              ///< limb minus ball on screen once the finger has put it
    std::optional<Vec2> atArrival; ///< the same when the ball came to the limb
    bool arrivedInSlowMotion = false;
    float ballRadiusSeen = 0.0f;   ///< the ball's seen radius then
    float limbHalfWidthSeen = 0.0f; ///< and half the limb's seen width

private:
    void watchedTick(GameObject* limb) {
        tick();
        if (!limb || atArrival) return;
        GameObject& b = ball();
        const Ball& shot = *b.get<Ball>();
        if (shot.latched() || shot.fakeball || b.transform.position().z >= limb->transform.position().z) {
            atArrival = seen(limb->transform.position()) - seen(b.transform.position());
            ballRadiusSeen = seenRadius(b.transform.position(), kBallRadiusForTests);
            limbHalfWidthSeen = seenHalfWidth(*limb);
            arrivedInSlowMotion = engine().timeScale() < 1.0f;
        }
    }

private:
    static LevelRunOptions options(GoalkeeperShot shot, const std::vector<ScriptStep>& plan) {
        LevelRunOptions o;
        o.level = 1;
        o.sceneName = "GoalkeeperBlock";
        o.sets = {{"ver", std::to_string(shot.ver)}};
        o.seed = shot.seed;
        o.plan = plan;
        if (shot.tutorialDone) o.sets.push_back({"block", "1"});
        return o;
    }
};

} // namespace md::test
