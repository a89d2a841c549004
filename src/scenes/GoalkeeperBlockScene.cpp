#include "scenes/GoalkeeperBlockScene.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/HintPanel.h"
#include "scenes/LevelShell.h"
#include "scenes/SetPieceParts.h"
#include "setpiece/Ball.h"
#include "setpiece/GameController.h"
#include "scenes/SceneKit.h"

namespace md {

using namespace goalkeeperblock;

namespace {

// ---- Layout ----
// The four shots, each by where it crosses the keeper's plane (the markers sit there, on the grid). The
// shot's tween (0.9 s, out-quad) is at 0.69 of its way when the slow motion starts and at 0.75 when it
// ends; the targets lie on from the crossings so that the ball crosses the keeper's plane at
// kCrossingShare of its way, late in the slow motion: what meets the ball there is what the player
// sees, still, and the release that follows the window only ever turns a ball that has gone past.
constexpr float kMarkerZ = kGridZ - 0.03f;
constexpr float kCrossingShare = 0.745f;
constexpr Vec3 crossing(Vec3 aim) {
    const float k = (kMarkerZ - kBallSpot.z) / (aim.z - kBallSpot.z);
    return {kBallSpot.x + (aim.x - kBallSpot.x) * k, kBallSpot.y + (aim.y - kBallSpot.y) * k, kMarkerZ};
}
constexpr Vec3 targetThrough(Vec3 mark) {
    return {kBallSpot.x + (mark.x - kBallSpot.x) / kCrossingShare, kBallSpot.y + (mark.y - kBallSpot.y) / kCrossingShare,
            kBallSpot.z + (mark.z - kBallSpot.z) / kCrossingShare};
}
// The left shots are aimed at these points inside the net (their crossings are the markers); the right
// ones cross as far from the keeper's right-shot spot as the left ones from his left-shot spot, so a
// glove or boot reaches as far past the ball on either side.
constexpr Vec3 kLeftHandMark = crossing({4.18f, 8.30f, kTargetZ});
constexpr Vec3 kLeftFootMark = crossing({4.87f, 6.54f, kTargetZ});
constexpr Vec3 mirrored(Vec3 leftMark) { return {kKeeperRightX + (kKeeperLeftX - leftMark.x), leftMark.y, leftMark.z}; }
constexpr Vec3 kRightHandMark = mirrored(kLeftHandMark);
constexpr Vec3 kRightFootMark = mirrored(kLeftFootMark);
constexpr Vec3 kRightHandTarget = targetThrough(kRightHandMark);
constexpr Vec3 kRightFootTarget = targetThrough(kRightFootMark);
constexpr Vec3 kLeftHandTarget = targetThrough(kLeftHandMark);
constexpr Vec3 kLeftFootTarget = targetThrough(kLeftFootMark);
constexpr float kShooterSide = 0.28f;            // the shooter stands beside the ball, kicking foot at it
constexpr float kShooterBack = 0.45f;
constexpr float kHandleSize = 0.34f;
/// Gloves and boots catch with exactly what is drawn of them: a glove is a ball of this radius, a boot a
/// box of this size over the foot (both centred where the hand's and foot's drawn parts are).
constexpr float kGloveRadius = 0.11f;
constexpr Vec3 kBootSize{0.14f, 0.11f, 0.3f};
constexpr Vec3 kGloveCentre{0.0f, -0.06f, 0.0f};
constexpr Vec3 kBootCentre{0.0f, -0.04f, 0.06f};
/// The flight view stands on the shot's line, this far along it from the ball's spot and a little above
/// it (metres): it looks along the shot, so through the slow motion the ball is seen where it will cross
/// the keeper's plane, on its marker (the lift puts it off by under a third of the ball's size).
constexpr float kFlightViewAlong = 0.6f;
constexpr float kFlightViewLift = 0.2f;
constexpr float kFlightViewFov = 72.0f;

// ---- Colours ----
constexpr Color kKeeperShirt = Color::rgb(40, 200, 90);
constexpr Color kKeeperShorts = Color::rgb(20, 30, 40);
constexpr Color kGlove = Color::rgb(250, 250, 250);
constexpr Color kBoot = Color::rgb(25, 25, 30);
constexpr Color kShooterShirt = Color::rgb(30, 90, 210);
constexpr Color kShooterShorts = Color::rgb(245, 245, 250);
constexpr Color kGloveMarker = Color::rgb(255, 214, 40, 0.6f);
constexpr Color kBootMarker = Color::rgb(255, 130, 40, 0.6f);
constexpr Color kIcon = Color::rgb(255, 255, 255);
constexpr Color kRing = Color::rgb(120, 230, 255, 0.45f);
constexpr Color kStandA = Color::rgb(150, 150, 160);
constexpr Color kStandB = Color::rgb(120, 122, 134);
constexpr Color kBoard = Color::rgb(30, 110, 200);



Mat4 boxAt(Vec3 center, Vec3 size) { return glm::scale(glm::translate(Mat4{1.0f}, center), size); }

/// A disc facing the shooter (−z), `diameter` across.
Mat4 discFacingShooter(float diameter) {
    return glm::scale(glm::rotate(Mat4{1.0f}, glm::radians(90.0f), Vec3{1, 0, 0}), Vec3{diameter, 0.004f, diameter});
}

/// A limb marker on the keeper's plane: a coloured disc with a glove or a boot drawn on it.
GameObject& limbMarker(Engine& engine, const std::string& name, Vec3 at, bool glove, bool mirrored) {
    GameObject& g = spawnPoint(engine, name, at);
    addMeshShape(g, Primitive::Cylinder, glove ? kGloveMarker : kBootMarker, discFacingShooter(0.55f), true);
    const float s = mirrored ? -1.0f : 1.0f;
    if (glove) {
        // Palm, four fingers and a thumb.
        addMeshShape(g, Primitive::Box, kIcon, boxAt({0.0f, -0.03f, -0.01f}, {0.14f, 0.14f, 0.01f}), true);
        for (int i = 0; i < 4; ++i)
            addMeshShape(g, Primitive::Box, kIcon, boxAt({-0.054f + 0.036f * i, 0.09f, -0.01f}, {0.028f, 0.1f, 0.01f}), true);
        addMeshShape(g, Primitive::Box, kIcon, boxAt({s * 0.095f, -0.01f, -0.01f}, {0.05f, 0.03f, 0.01f}), true);
    } else {
        // A boot side-on: sole, upper and studs.
        addMeshShape(g, Primitive::Box, kIcon, boxAt({0.0f, -0.06f, -0.01f}, {0.26f, 0.04f, 0.01f}), true);
        addMeshShape(g, Primitive::Box, kIcon, boxAt({-s * 0.06f, 0.03f, -0.01f}, {0.12f, 0.16f, 0.01f}), true);
        addMeshShape(g, Primitive::Box, kIcon, boxAt({s * 0.04f, -0.02f, -0.01f}, {0.12f, 0.06f, 0.01f}), true);
    }
    g.setActive(false);
    return g;
}

/// A glove or boot on a bone: what is drawn of it and its trigger are the same shape, at `centre`.
GameObject& catchingPart(Engine& engine, GameObject& bone, const std::string& name, const std::string& tag, Vec3 centre,
                         ShapeDef trigger, Primitive look, Color colour, Vec3 size) {
    GameObject& g = engine.spawn(name, &bone);
    g.tag = tag;
    g.transform.localPosition = centre;
    g.add<Collider>(trigger, true);
    addMeshShape(g, look, colour, glm::scale(Mat4{1.0f}, size));
    return g;
}

/// A glove on a hand bone: a white ball, the "hnd" trigger the same size.
GameObject& glove(Engine& engine, GameObject& hand, const std::string& name) {
    return catchingPart(engine, hand, name, "hnd", kGloveCentre, Collider::sphere(kGloveRadius), Primitive::Sphere, kGlove,
                        Vec3{2.0f * kGloveRadius});
}

/// A boot over a foot bone: a dark box, the "foot" trigger the same box.
GameObject& boot(Engine& engine, GameObject& foot, const std::string& name) {
    return catchingPart(engine, foot, name, "foot", kBootCentre, Collider::box(kBootSize), Primitive::Box, kBoot, kBootSize);
}

/// A drag handle tagged "Edit" on the pick layer (rays find it; the ball never meets it).
GameObject& handle(Engine& engine, const std::string& name, Vec3 at) {
    GameObject& g = spawnPoint(engine, name, at);
    g.tag = "Edit";
    auto& c = g.add<Collider>(Collider::box(Vec3{kHandleSize}));
    c.layer = Layers::Pick;
    return g;
}

/// The stand behind the goal: stepped tiers with a crowd, and advertising boards in front.
void goalEnd(Engine& engine) {
    GameObject& stand = spawnPoint(engine, "goalEndStand", {kGoalX, kTurfY, 0.0f});
    for (int tier = 0; tier < 6; ++tier) {
        const float z = 26.0f + 2.0f * tier;
        const float h = 1.2f + 1.4f * tier;
        // Each tier is the layer it adds over the one in front, reaching to the stand's back: the same
        // steps, but no tier's face is hidden inside the one in front of it (a software rasteriser still
        // pays for every hidden pixel it rejects).
        const float below = tier == 0 ? 0.0f : h - 1.4f, back = 26.0f + 2.0f * 5 + 1.0f, front = z - 1.0f;
        addMeshShape(stand, Primitive::Box, tier % 2 ? kStandA : kStandB,
                     boxAt({0.0f, (below + h) * 0.5f, (front + back) * 0.5f}, {80.0f, h - below, back - front}));
        // A row of seated fans on the tier's front edge.
        for (int i = 0; i < 26; ++i) {
            const Color fan = (i + tier) % 3 == 0 ? Color::rgb(220, 50, 50) : (i + tier) % 3 == 1 ? Color::rgb(245, 245, 245)
                                                                                               : Color::rgb(40, 90, 200);
            addMeshShape(stand, Primitive::Sphere, fan, boxAt({-30.0f + 2.4f * i + 0.8f * (tier % 2), h + 0.25f, z - 0.6f}, Vec3{0.5f}));
        }
    }
    for (int i = 0; i < 6; ++i)
        addMeshShape(stand, Primitive::Box, i % 2 ? kBoard : Color::rgb(245, 245, 245), boxAt({-25.0f + 10.0f * i, 0.45f, 21.0f}, {9.8f, 0.9f, 0.1f}));
}

std::vector<ScriptStep> steps(std::initializer_list<ScriptStep> list) { return std::vector<ScriptStep>(list); }

/// Scene content of the flight views: as the ball leaves its spot, both views (the level shows the one
/// of the shot's side) move onto the line it flies along and look down it. The blend into the view runs
/// on game time, so it would stop part-way through the slow motion: it is finished as time slows.
class ShotView : public Cloneable<ShotView, Behaviour> {
public:
    GameObject* ball = nullptr;
    std::vector<VirtualCamera*> views;

    void start() override { spot = ball->transform.position(); }
    void update() override {
        if (placed && !settled && engine().timeScale() < 1.0f) {
            settled = true;
            engine().cameraBrain().snap(engine().camera());
        }
        if (placed) return;
        const Vec3 moved = ball->transform.position() - spot;
        if (glm::length(moved) < 0.01f) return;
        placed = true;
        const Vec3 along = glm::normalize(moved);
        for (VirtualCamera* v : views) {
            v->transform().setPosition(spot + along * kFlightViewAlong + Vec3{0.0f, kFlightViewLift, 0.0f});
            v->lookAtPoint = spot + along * 12.0f;
        }
    }

private:
    Vec3 spot{0.0f};
    bool placed = false;
    bool settled = false;
};

/// Where a side's flight view waits before the shot: on the line of its two shots (the mean of their
/// directions); ShotView puts it on the line of the one taken.
Vec3 flightViewSpot(Vec3 handTarget, Vec3 footTarget) {
    const Vec3 along = glm::normalize((handTarget - kBallSpot) + (footTarget - kBallSpot));
    return kBallSpot + along * kFlightViewAlong + Vec3{0.0f, kFlightViewLift, 0.0f};
}

/// Scene content of the reach: the save is judged off the ball as the player saw it. When the slow motion
/// ends, the keeper holds the reach he was given (body, gloves and boots as they were, the IK fade held
/// back) until the ball has come to him: caught, or past every glove and boot. Then he eases on into his
/// dive. The controller's IK weights and times are left as they are; only what is shown waits.
class ReachUntilTheBallComes : public Cloneable<ReachUntilTheBallComes, Behaviour> {
public:
    Animator* keeper = nullptr;
    Ball* shot = nullptr; ///< the shot ball (replaced by a copy 0.4-0.6 s after a catch)
    GameObject* shotObject = nullptr;
    std::vector<GameObject*> limbs; ///< the gloves and boots
    /// Longest hold: the ball has crossed the keeper's plane well within it.
    static constexpr Seconds kMostSeconds = 0.4f;

    void start() override {
        shotId = shotObject->id();
        // After the routines of each tick, so the hold starts in the tick the slow motion ends.
        invokeRepeating("reach", 0.0f, 0.0001f, [this] { step(); });
    }

private:
    void step() {
        const bool slow = engine().timeScale() < 1.0f;
        if (slow) sawSlowMotion = true;
        if (done || !sawSlowMotion || slow) return;
        GameObject* ball = engine().liveObject(shotId);
        const bool come = !ball || shot->latched() || pastEveryLimb(ball->transform.position()) || heldFor >= kMostSeconds;
        keeper->hold = !come;
        heldFor += engine().deltaTime();
        if (come) {
            done = true;
            cancelInvoke("reach");
        }
    }
    bool pastEveryLimb(Vec3 ball) const {
        for (const GameObject* limb : limbs)
            if (ball.z - kBallRadius < limb->transform.position().z + kBootSize.z * 0.5f) return false;
        return true;
    }

    std::uint64_t shotId = 0;
    bool sawSlowMotion = false;
    bool done = false;
    Seconds heldFor = 0.0f;
};

/// Scene content of the save ending: one ball. From the catch the ball the player sees is the one in
/// the keeper's hands (`ballreff`, held where the glove or boot met the shot); the shot ball and the copy
/// the catch makes of it go on as the controller and the ball move them, out of sight. He gathers it to
/// his chest as he gets up, takes it back in his throwing hand and throws it: the controller lets it go.
class HeldByTheKeeper : public Cloneable<HeldByTheKeeper, Behaviour> {
public:
    Animator* keeper = nullptr;
    Ball* shot = nullptr;
    GameObject* shotObject = nullptr;
    GameObject* holder = nullptr; ///< hidden until the catch
    GameObject* thrown = nullptr; ///< `ballreff`, a child of `holder` until the throw
    TrailRenderer* trail = nullptr; ///< its trail: drawn once it flies, not while he carries it
    GameObject* gloveL = nullptr;
    GameObject* gloveR = nullptr;
    std::vector<GameObject*> limbs; ///< the gloves and boots, any of which may have caught it

    /// Into both hands as he gets up, and into the right one for the throw (seconds after "Throw").
    static constexpr Seconds kGatherSeconds = 0.9f;
    static constexpr Seconds kToThrowingHandFrom = 1.5f;
    static constexpr Seconds kToThrowingHandSeconds = 0.3f;
    static constexpr float kThrowRise = 2.5f; ///< metres per second up as it leaves the hand
    static constexpr float kGravity = 9.81f;
    static constexpr float kBounceKeeps = 0.45f;

    void start() override {
        shotId = shotObject->id();
        invokeRepeating("hold", 0.0f, 0.0001f, [this] { step(); });
    }

    /// The shot met `limb` (a glove or boot): from this frame on the ball seen is the one in his hands,
    /// where the shot is now.
    void caughtIn(GameObject& limb) {
        GameObject* ball = engine().liveObject(shotId);
        if (caughtBy || !ball) return;
        caughtBy = &limb;
        const Vec3 p = ball->transform.position();
        inLimb = Vec3(glm::inverse(limb.transform.worldMatrix()) * Vec4(p, 1.0f));
        hide(*ball); // the copy the catch makes of it is made hidden
        holder->transform.setPosition(p);
        holder->setActive(true);
        trail->emitting = false;
        trail->clear();
    }
    const Ball* shotBall() const { return shot; }

private:
    static float ease(float u) {
        u = glm::clamp(u, 0.0f, 1.0f);
        return u * u * (3.0f - 2.0f * u);
    }
    static Vec3 at(const GameObject* g, Vec3 local) { return Vec3(g->transform.worldMatrix() * Vec4(local, 1.0f)); }

    void step() {
        if (!caughtBy) {
            // Told by the limb in the contact that catches it; this is for a catch it was not told of.
            GameObject* ball = engine().liveObject(shotId);
            if (!ball || !shot->latched()) return;
            GameObject* nearest = limbs.front();
            const Vec3 p = ball->transform.position();
            for (GameObject* limb : limbs)
                if (glm::distance(limb->transform.position(), p) < glm::distance(nearest->transform.position(), p)) nearest = limb;
            caughtIn(*nearest);
        }
        if (thrown->transform.parent() != &holder->transform) {
            flight();
            return;
        }
        if (keeper->getBool("Throw")) sinceThrow += engine().deltaTime();
        const Vec3 inCatch = at(caughtBy, inLimb);
        const Vec3 chest = (gloveL->transform.position() + gloveR->transform.position()) * 0.5f;
        // After a dive to his right he gets up the mirror way round and throws with his left hand.
        const GameObject* throwing = keeper->currentClip() == Clip::KeeperUpThrowRight ? gloveL : gloveR;
        const Vec3 hand = at(throwing, Vec3{0.0f, -(kGloveRadius + kBallRadius), 0.0f});
        Vec3 p = glm::mix(inCatch, chest, ease(sinceThrow / kGatherSeconds));
        p = glm::mix(p, hand, ease((sinceThrow - kToThrowingHandFrom) / kToThrowingHandSeconds));
        holder->transform.setPosition(p);
    }
    /// Thrown: the controller carries it out along z; it goes up and comes down onto the turf as a
    /// thrown ball does, bouncing lower each time, and then rolls.
    void flight() {
        const Seconds dt = engine().deltaTime();
        Vec3 p = thrown->transform.position();
        if (!flying) {
            flying = true;
            rise = kThrowRise;
            trail->clear();
            trail->emitting = true;
        }
        rise -= kGravity * dt;
        p.y += rise * dt;
        if (p.y <= kBallRestY) {
            p.y = kBallRestY;
            rise = std::abs(rise) * kBounceKeeps;
            if (rise < 0.5f) rise = 0.0f;
        }
        thrown->transform.setPosition(p);
    }
    static void hide(GameObject& ball) {
        for (const auto& c : ball.componentList())
            if (dynamic_cast<MeshRenderer*>(c.get()) || dynamic_cast<BlobShadow*>(c.get())) c->enabled = false;
    }

    std::uint64_t shotId = 0;
    GameObject* caughtBy = nullptr;
    Vec3 inLimb{0.0f};
    Seconds sinceThrow = 0.0f;
    bool flying = false;
    float rise = 0.0f;
};

/// A glove or boot telling the keeper's hands of the catch in the contact itself, so the ball seen goes
/// into his hands in the frame the shot meets him.
class CatchingLimb : public Cloneable<CatchingLimb, Behaviour> {
public:
    HeldByTheKeeper* held = nullptr;
    void onTriggerEnter(const TriggerContact& contact) override {
        const Ball* ball = contact.other.gameObject().get<Ball>();
        // A live shot always catches on a glove or boot (it may be latched already by its own report).
        if (ball && ball == held->shotBall() && !ball->fakeball) held->caughtIn(gameObject());
    }
};

/// Scene content of the drag: while one limb is dragged the other handles step aside for the finger, so
/// a glove or boot taken past another limb goes on following it (the grid is what the drag reads).
class OneHandleAtATime : public Cloneable<OneHandleAtATime, Behaviour> {
public:
    GameController* gc = nullptr;
    std::vector<GameObject*> handles;

    void start() override {
        invokeRepeating("handles", 0.0f, 0.0001f, [this] { step(); });
    }

private:
    void step() {
        const GameObject* dragged = gc->dragged();
        if (dragged == nullptr && !aside) return;
        for (GameObject* h : handles)
            if (h != dragged) h->get<Collider>()->enabled = dragged == nullptr;
        aside = dragged != nullptr;
    }

    bool aside = false;
};

/// Scene content of the goal ending: the controller puts the beaten keeper on his spot, which is where
/// his dive landed him; his body is kept where it lies as the root moves under it, and he gets up there.
class KeptWhereHeLies : public Cloneable<KeptWhereHeLies, Behaviour> {
public:
    Animator* keeper = nullptr;
    /// A root move larger than this in one tick is the level placing him, not his own motion.
    static constexpr float kPlacedMetres = 0.3f;

    void start() override {
        last = keeper->transform().position();
        invokeRepeating("lies", 0.0f, 0.0001f, [this] { step(); });
    }

private:
    void step() {
        const Vec3 now = keeper->transform().position();
        if (glm::distance(now, last) > kPlacedMetres) {
            keeper->bodyOffset += glm::inverse(keeper->transform().rotation()) * (last - now);
            keeper->applyPose();
        }
        last = now;
    }

    Vec3 last{0.0f};
};


// ---- The level, step by step ----

/// What the later steps of the level need of the earlier ones.
struct Stage {
    LevelShell shell;
    GameObject* controllerObject = nullptr;
    GameController* gc = nullptr;
    Animator* keeper = nullptr;
    GameObject* gloveL = nullptr;
    GameObject* gloveR = nullptr;
    std::vector<GameObject*> limbs; ///< the gloves and boots
    GameObject* holder = nullptr;   ///< carries the second ball while he holds it
    BallParts second;               ///< `ballreff`, the ball in his hands
    BallParts ball;                 ///< the shot
    DragPlane grid;
    GameObject* rings = nullptr;
};

/// The set-piece end of the ground: turf at the ball's rest height, the stand behind the goal, the goal.
GoalParts buildWorld(Engine& engine) {
    spawnTurf(engine, {kGoalX, 8.0f}, {90.0f, 80.0f});
    goalEnd(engine);
    GoalOptions goalOptions;
    goalOptions.name = "kale";
    goalOptions.lineCentre = {kGoalX, kTurfY, kGoalLineZ};
    goalOptions.depth = kNetDepth;
    goalOptions.netTrigger = false; // this level's ball meets only gloves and boots
    return spawnGoal(engine, goalOptions);
}

void buildController(Engine& engine, Stage& s, const GoalParts& goal) {
    s.controllerObject = &engine.spawn("GameController");
    s.gc = &s.controllerObject->add<GameController>();
    s.gc->kale = goal.kale;
    s.gc->power = 0;
}

/// The goalkeeper (the player's side) with gloves and boots, and his two spots.
void buildKeeper(Engine& engine, Stage& s) {
    GameController& gc = *s.gc;
    CharacterDef keeperDef;
    keeperDef.name = "goalkepper";
    keeperDef.position = {kKeeperRightX, kTurfY, kKeeperZ};
    keeperDef.yawDegrees = 180.0f;
    keeperDef.chooser = ClipChooser::goalkeeper();
    keeperDef.shirt = kKeeperShirt;
    keeperDef.shorts = kKeeperShorts;
    keeperDef.socks = kKeeperShirt;
    const Character keeper = spawnCharacter(engine, keeperDef);
    s.shell.dress(keeper);
    s.keeper = keeper.animator;
    gc.goalkepper = keeper.root;
    gc.goalkepperanim = keeper.animator;
    s.gloveL = &glove(engine, *s.keeper->bone(Bone::HandL), "gloveL");
    s.gloveR = &glove(engine, *s.keeper->bone(Bone::HandR), "gloveR");
    GameObject& bootL = boot(engine, *s.keeper->bone(Bone::FootL), "bootL");
    GameObject& bootR = boot(engine, *s.keeper->bone(Bone::FootR), "bootR");
    s.limbs = {s.gloveL, s.gloveR, &bootL, &bootR};
    gc.playerposRight = &spawnPoint(engine, "playerposRight", {kKeeperRightX, kTurfY, kKeeperZ}).transform;
    gc.playerposLeft = &spawnPoint(engine, "playerposLeft", {kKeeperLeftX, kTurfY, kKeeperZ}).transform;
}

/// IK: handles (targets, tagged "Edit") and elbow / knee hints; off until the window opens.
void buildKeeperIk(Engine& engine, Stage& s) {
    GameController& gc = *s.gc;
    Animator& keeper = *s.keeper;
    gc.LhndRef = &handle(engine, "LhndRef", keeper.boneWorldPosition(Bone::HandL));
    gc.RhndRef = &handle(engine, "RhndRef", keeper.boneWorldPosition(Bone::HandR));
    gc.LfootRef = &handle(engine, "LfootRef", keeper.boneWorldPosition(Bone::FootL));
    gc.RfootRef = &handle(engine, "RfootRef", keeper.boneWorldPosition(Bone::FootR));
    gc.LarmRef = &spawnPoint(engine, "LarmRef", keeper.boneWorldPosition(Bone::ForearmL));
    gc.RarmRef = &spawnPoint(engine, "RarmRef", keeper.boneWorldPosition(Bone::ForearmR));
    gc.LlegRef = &spawnPoint(engine, "LlegRef", keeper.boneWorldPosition(Bone::ShinL));
    gc.RlegRef = &spawnPoint(engine, "RlegRef", keeper.boneWorldPosition(Bone::ShinR));
    keeper.ik = {
        IKConstraint{Bone::HandL, gc.LhndRef, gc.LarmRef, 0.0f},
        IKConstraint{Bone::HandR, gc.RhndRef, gc.RarmRef, 0.0f},
        IKConstraint{Bone::FootL, gc.LfootRef, gc.LlegRef, 0.0f},
        IKConstraint{Bone::FootR, gc.RfootRef, gc.RlegRef, 0.0f},
    };
    // The list is complete: the controller keeps pointers into it.
    gc.lh = &keeper.ik[0];
    gc.rh = &keeper.ik[1];
    gc.lf = &keeper.ik[2];
    gc.rf = &keeper.ik[3];
}

/// The second ball in the keeper's hand, hidden until he throws it out.
void buildSecondBall(Engine& engine, Stage& s) {
    s.holder = &engine.spawn("ballreffHolder");
    s.holder->setActive(false);
    s.second = spawnBall(engine, "ballreff", Vec3{0.0f}, true);
    s.second.object->transform.setParent(&s.holder->transform, false);
    s.second.object->transform.localPosition = Vec3{0.0f};
    s.second.ball->fakeball = true;
    s.second.object->get<Collider>()->enabled = false; // carried and thrown by hand: it meets nothing
    s.gc->ballreff = s.second.object;
}

/// The shooter and his two spots.
void buildShooter(Engine& engine, Stage& s) {
    GameController& gc = *s.gc;
    CharacterDef shooterDef;
    shooterDef.name = "enemyRef";
    shooterDef.position = kBallSpot + Vec3{-kShooterSide, 0.0f, -kShooterBack};
    shooterDef.position.y = kTurfY;
    shooterDef.chooser = ClipChooser::setPieceShooter();
    shooterDef.shirt = kShooterShirt;
    shooterDef.shorts = kShooterShorts;
    shooterDef.socks = kShooterShirt;
    const Character shooter = spawnCharacter(engine, shooterDef);
    gc.enemyRef = shooter.root;
    gc.enmyAnm = shooter.animator;
    gc.enemyleft = &spawnPoint(engine, "enemyleft", {kBallSpot.x - kShooterSide, kTurfY, kBallSpot.z - kShooterBack}).transform;
    gc.enemyright = &spawnPoint(engine, "enemyright", {kBallSpot.x + kShooterSide, kTurfY, kBallSpot.z - kShooterBack}).transform;
}

void buildBall(Engine& engine, Stage& s) {
    GameController& gc = *s.gc;
    // No trail: through the slow motion a trail would lie along the view as a wide pale band.
    s.ball = spawnBall(engine, "ball", kBallSpot, false);
    s.ball.ball->gc = &gc;
    s.ball.ball->ballpos = &spawnPoint(engine, "ballpos", {kGoalX, Ball::kDropY, kKeeperZ}).transform;
    s.ball.ball->poss = &spawnPoint(engine, "poss", kBallSpot).transform;
    gc.ball = s.ball.object;
    gc.ballrb = s.ball.rb;
}

/// The scene content of the save: the reach held for the ball, the ball in his hands, the beaten keeper
/// kept where he lies, one drag handle at a time.
void addSaveContent(Stage& s) {
    GameObject& controllerObject = *s.controllerObject;
    auto& reach = controllerObject.add<ReachUntilTheBallComes>();
    reach.keeper = s.keeper;
    reach.shot = s.ball.ball;
    reach.shotObject = s.ball.object;
    reach.limbs = s.limbs;
    auto& held = controllerObject.add<HeldByTheKeeper>();
    held.holder = s.holder;
    held.keeper = s.keeper;
    held.shot = s.ball.ball;
    held.shotObject = s.ball.object;
    held.thrown = s.second.object;
    held.trail = s.second.trail;
    held.gloveL = s.gloveL;
    held.gloveR = s.gloveR;
    held.limbs = s.limbs;
    for (GameObject* limb : s.limbs) limb->add<CatchingLimb>().held = &held;
    controllerObject.add<KeptWhereHeLies>().keeper = s.keeper;
    auto& oneHandle = controllerObject.add<OneHandleAtATime>();
    oneHandle.gc = s.gc;
    oneHandle.handles = {s.gc->LhndRef, s.gc->RhndRef, s.gc->LfootRef, s.gc->RfootRef};
}

/// Shot targets and their limb markers, the drag grid (collider off until a handle is held), and the
/// rings that follow the hands and feet while the window is open.
void buildShotMarks(Engine& engine, Stage& s) {
    GameController& gc = *s.gc;
    gc.rightPos = &spawnPoint(engine, "rightPos", kRightHandTarget).transform;
    gc.rightpos2 = &spawnPoint(engine, "rightpos2", kRightFootTarget).transform;
    gc.leftPos = &spawnPoint(engine, "leftPos", kLeftHandTarget).transform;
    gc.leftpos2 = &spawnPoint(engine, "leftpos2", kLeftFootTarget).transform;
    gc.handSpriter = &limbMarker(engine, "handSpriter", kRightHandMark, true, false);
    gc.footSpriter = &limbMarker(engine, "footSpriter", kRightFootMark, false, false);
    gc.handSpritel = &limbMarker(engine, "handSpritel", kLeftHandMark, true, true);
    gc.footSpritel = &limbMarker(engine, "footSpritel", kLeftFootMark, false, true);

    s.grid = spawnDragPlane(engine, "gridd", {kGoalX, kTurfY + 1.4f, kGridZ + 0.02f}, {8.4f, 2.8f}, false, false);
    gc.gridd = s.grid.object;

    s.rings = &engine.spawn("limbRings");
    auto ring = [&](const std::string& name) {
        GameObject& g = engine.spawn(name, s.rings);
        addMeshShape(g, Primitive::Cylinder, kRing, discFacingShooter(0.42f), true);
        return &g;
    };
    gc.sphndr = ring("sphndr");
    gc.sphndl = ring("sphndl");
    gc.spfootr = ring("spfootr");
    gc.spfootl = ring("spfootl");
    s.rings->setActive(false);
}

/// Opening, flight (left / right), closing (left on its rig / right). The flight views look along the
/// shots of their side (see kFlightViewAlong).
void buildCameras(Engine& engine, Stage& s) {
    GameController& gc = *s.gc;
    gc.myCam = &virtualCamera(engine, "myCam", {.at = {kGoalX, 9.6f, 2.4f}, .lookAt = Vec3{kGoalX, 7.1f, kGoalLineZ}, .priority = 50});
    gc.myCam2 = &virtualCamera(engine, "myCam2",
                               {.at = flightViewSpot(kLeftHandTarget, kLeftFootTarget),
                                .lookAt = (kLeftHandMark + kLeftFootMark) * 0.5f,
                                .fov = kFlightViewFov});
    gc.myCam20 = &virtualCamera(engine, "myCam20",
                                {.at = flightViewSpot(kRightHandTarget, kRightFootTarget),
                                 .lookAt = (kRightHandMark + kRightFootMark) * 0.5f,
                                 .fov = kFlightViewFov});
    auto& shotView = s.controllerObject->add<ShotView>();
    shotView.ball = s.ball.object;
    shotView.views = {gc.myCam2, gc.myCam20};
    GameObject& rig = spawnPoint(engine, "mancamm", {4.3f, 9.2f, 9.0f});
    gc.mancamm = &rig;
    gc.myCam3 = &virtualCamera(engine, "myCam3", {.at = {4.3f, 9.2f, 9.0f}, .lookAt = Vec3{4.6f, 7.0f, kGoalLineZ}, .parent = &rig});
    gc.myCam4 = &virtualCamera(engine, "myCam4", {.at = {7.1f, 9.2f, 9.0f}, .lookAt = Vec3{6.8f, 7.0f, kGoalLineZ}});
}

/// The level's UI: the tutorial hint and the slow-motion banner. Returns the hint.
GameObject& buildUi(Engine& engine, Stage& s) {
    GameObject& canvas = uiCanvas(engine, "gkCanvas", canvasLayer::kLevel);
    GameObject& hint = uiPart(engine, "tutoOB", canvas, RectTransform::at({0.5f, 1.0f}, {0.0f, -430.0f}, {900.0f, 200.0f}));
    hint.add<Image>(Color::rgb(20, 24, 34, 0.78f), "round");
    uiLabel(engine, "tutoText", hint, RectTransform::at({0.5f, 0.5f}, {0.0f, 25.0f}, {860.0f, 90.0f}),
            "Drag the glove into the ball's path", 50.0f, Color::rgb(255, 255, 255));
    uiLabel(engine, "tutoSub", hint, RectTransform::at({0.5f, 0.5f}, {0.0f, -45.0f}, {860.0f, 60.0f}),
            "onto the marker, before time runs again", 40.0f, Color::rgb(255, 214, 40));
    hint.setActive(false);
    GameObject& banner = uiPart(engine, "slowMotion", canvas, RectTransform::at({0.5f, 1.0f}, {0.0f, -170.0f}, {760.0f, 130.0f}));
    banner.add<Image>(Color::rgb(255, 214, 40, 0.92f), "round");
    uiLabel(engine, "slowMotionText", banner, RectTransform::at({0.5f, 0.5f}, {0.0f, 0.0f}, {740.0f, 110.0f}), "SLOW MOTION",
            72.0f, Color::rgb(20, 24, 34));
    banner.setActive(false);

    s.gc->sps = {s.grid.look, s.rings, &banner};
    // The controller shows the hint as the window opens and leaves it; it goes as the window closes.
    s.shell.guard(hint, slowMotionOver(engine));
    return hint;
}

/// The shell's fields, the hint, and what the controller has wired but does not use.
void wire(Engine& engine, Stage& s, GameObject& hint) {
    GameController& gc = *s.gc;
    wireLevel(gc, s.shell, &hint);
    GameObject& line = engine.spawn("ln");
    gc.ln = &line.add<LineRenderer>();
    gc.ln->enabled = false;
    gc.fail = &engine.spawn("fail");
}
} // namespace

std::vector<ScriptStep> goalkeeperWinPlan() {
    // Each limb toward the marker of the shots it can reach, all in the first half of the slow motion
    // (the ball reaches the keeper's plane late in it); the other drags stay clear of the ball.
    return steps({
        {2.6, "drag-object", {"RhndRef", "handSpriter", "0.4"}},
        {3.1, "drag-object", {"LfootRef", "footSpriter", "0.4"}},
        {3.7, "drag-object", {"LhndRef", "handSpritel", "0.4"}},
        {4.2, "drag-object", {"RfootRef", "footSpritel", "0.4"}},
    });
}

std::vector<std::vector<ScriptStep>> goalkeeperLosePlans() {
    std::vector<ScriptStep> late = goalkeeperWinPlan();
    for (ScriptStep& s : late) s.at += 6.0; // the window has closed: the limbs are back with the dive
    return {{}, late};
}

void buildGoalkeeperBlock(Engine& engine) {
    Stage s;
    s.shell = buildLevelShell(engine);
    const GoalParts goal = buildWorld(engine);
    buildController(engine, s, goal);
    buildKeeper(engine, s);
    buildKeeperIk(engine, s);
    buildSecondBall(engine, s);
    buildShooter(engine, s);
    buildBall(engine, s);
    addSaveContent(s);
    buildShotMarks(engine, s);
    buildCameras(engine, s);
    GameObject& hint = buildUi(engine, s);
    wire(engine, s, hint);
    assert(s.gc->loadVal && s.gc->ball && s.gc->goalkepperanim && s.gc->lh && s.gc->myCam4 && s.gc->mancamm);
}

} // namespace md
