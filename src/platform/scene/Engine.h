#pragma once
// The engine: owns the scene's objects, the clock, input and every facility controllers use, and runs
// the fixed 60 Hz tick. Order inside a tick:
//   1. input for this tick (and UI button clicks);  2. awake, then start, of objects new since last tick;
//   3. update of active behaviours;  4. routines whose wait ran out;  5. repeating calls that are due;
//   6. tweens and path followers;  7. physics steps of 0.02 s as game time accumulates, then trigger enters;
//   8. the camera brain;  9. destroys and a requested scene load.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Input.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTable.h"
#include "platform/services/Haptics.h"
#include "platform/services/Random.h"
#include "platform/tween/Tween.h"

namespace md {

class AnalyticsClient;
class AppServices;
class Behaviour;
class Collider;
class Log;
class PathFollower;
class PhysicsSystem;
class PrefStore;
class SocialClient;
class UiSystem;

/// The outside services the game talks to; owned by whoever builds the engine.
struct Services {
    PrefStore& prefs;
    AnalyticsClient& analytics;
    SocialClient& social;
    AppServices& app;
    Log& log;
};

class Engine {
public:
    Engine(Services services, SceneTable scenes = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Objects ----
    /// A new empty object, optionally under `parent` (local placement at the origin).
    GameObject& spawn(std::string name, GameObject* parent = nullptr);
    /// Copies `original` and its children with their components (placed as the original, under `parent`
    /// when given, else beside the original).
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation);
    /// Destroys the object and its children at the end of the tick; their routines, repeating calls and
    /// tweens end with them.
    void destroy(GameObject& object);
    /// Keeps the object (and its children) through scene loads.
    void keepOnLoad(GameObject& object);
    /// The first live object of that name (tools, tests and scripted input; game code uses wired fields).
    GameObject* find(std::string_view name) const;
    /// The live object with this id, or null once it is gone (or going, at the end of this tick).
    GameObject* liveObject(std::uint64_t id) const;
    std::vector<GameObject*> objects() const;

    // ---- Scenes ----
    /// Loads the scene at the end of this tick: every object not kept is destroyed, then the builder runs.
    void loadScene(int buildIndex);
    /// Loads at once (start-up, tests).
    void loadSceneNow(int buildIndex);
    int sceneIndex() const { return activeIndex; }
    const std::string& sceneName() const { return activeName; }
    const SceneTable& scenes() const { return table; }
    /// Called after each scene load with the new index and name.
    std::function<void(int, const std::string&)> onSceneLoaded;
    /// Asked at the end of a tick that has a scene load due: false keeps the old scene for now. Its next
    /// ticks are then held as a pause's are (see setPaused), so it stands still and is still drawn, and
    /// the question is asked again at the end of each, until the answer is true and the load happens
    /// there. Unset, or true at once: the load happens at the end of the tick that asked for it.
    std::function<bool()> mayLeaveScene;
    /// True while a due scene load waits for mayLeaveScene.
    bool isLeaveHeld() const { return leaveHeld; }
    /// Does the scene load that waits for mayLeaveScene at once, between ticks, without asking again (a
    /// run without frames waits for what held it itself, then goes on with no tick spent waiting).
    void leaveNow();
    /// Called when a level hands over its result (the app writes it to --events).
    std::function<void(bool won)> onResult;
    /// Plays a named sound (the app wires it to the audio backend).
    std::function<void(const std::string&)> onSound;
    /// A felt moment: one short vibration, when the device has it and the player allows it. A second
    /// moment in the same tick adds no pulse, so one moment never buzzes twice.
    void feel(Felt moment);

    // ---- Tick and time ----
    /// Runs one fixed tick with this tick's input.
    void tick(InputFrame input);
    /// Game time in seconds since the engine started (real time × time scale, summed per tick).
    ClockTime time() const { return gameTime; }
    /// Game time of the current tick's step.
    Seconds deltaTime() const { return gameStep; }
    /// Real time in seconds: ticks × 1/60.
    ClockTime realTime() const { return static_cast<ClockTime>(ticks) / 60.0; }
    std::uint64_t tickCount() const { return ticks; }
    /// Ticks the game has played: tickCount() less the ticks held by a pause or a scene change that waits.
    std::uint64_t playTickCount() const { return ticks - heldTicks; }
    float timeScale() const { return scale; }
    void setTimeScale(float value) { scale = value < 0.0f ? 0.0f : value; }
    /// Holds the game still from the next tick on (the player's pause): a held tick advances no game time
    /// and runs no update, routine, repeating call, tween, physics or camera; its input reaches the UI
    /// only, and a scene load it asks for still happens. The time scale is kept as it was, so play goes
    /// on exactly where it stopped. A scene load ends the hold.
    void setPaused(bool on) { held = on; }
    bool isPaused() const { return held; }

    // ---- Facilities ----
    Input& input() { return inputState; }
    Random& random() { return rng; }
    RoutineScheduler& routines() { return routineScheduler; }
    TweenSystem& tweens() { return tweenSystem; }
    PhysicsSystem& physics() { return *physicsSystem; }
    UiSystem& ui() { return *uiSystem; }
    Camera& camera() { return mainCamera; }
    CameraBrain& cameraBrain() { return brain; }
    /// Screen size in pixels (the window's drawable size; 540 × 960 headless).
    Vec2 screenSize() const { return screen; }
    void setScreenSize(Vec2 size) { screen = size; }
    /// Ray from the real camera through a pixel position.
    Ray screenRay(Vec2 pointer) const { return mainCamera.screenRay(pointer, screen); }

    PrefStore& prefs() const { return services.prefs; }
    AnalyticsClient& analytics() const { return services.analytics; }
    SocialClient& social() const { return services.social; }
    AppServices& app() const { return services.app; }
    Log& log() const { return services.log; }

    // ---- Used by components ----
    void registerBehaviour(Behaviour& b);
    void unregisterBehaviour(Behaviour& b);
    void registerFollower(PathFollower& f);
    void unregisterFollower(PathFollower& f);
    void invokeRepeating(Behaviour& owner, const std::string& name, Seconds delay, Seconds interval,
                         std::function<void()> fn, bool repeat);
    void cancelInvoke(const Behaviour& owner, const std::string& name);
    bool isInvoking(const Behaviour& owner, const std::string& name) const;
    /// Trigger contacts from physics: tells the behaviours of both objects.
    void reportTriggerEnter(Collider& a, Collider& b);

private:
    struct Invocation {
        Behaviour* owner;
        std::uint64_t ownerObject;
        std::string name;
        double nextAt;
        Seconds interval;
        std::function<void()> fn;
        bool repeat;
        bool live;
    };

    GameObject& copyTree(const GameObject& original, GameObject* parent, CopyMap& copies);
    static void remapTree(GameObject& copy, const CopyMap& copies);
    void wakeNew();
    void runInvocations();
    void finishTick();
    void destroyNow(GameObject& object);
    void doLoad(int buildIndex);

    Services services;
    SceneTable table;
    std::vector<std::unique_ptr<GameObject>> live;
    std::vector<Behaviour*> behaviours;
    std::vector<PathFollower*> followers;
    std::vector<Invocation> invocations;
    std::uint64_t nextObjectId = 1;
    int activeIndex = -1;
    std::string activeName;
    int pendingLoad = -1;
    bool destroysPending = false;

    double gameTime = 0.0;
    Seconds gameStep = 0.0f;
    std::uint64_t ticks = 0;
    float scale = 1.0f;
    bool held = false;
    bool leaveHeld = false; ///< a due scene load waits for mayLeaveScene
    std::uint64_t heldTicks = 0;
    std::uint64_t feltTick = 0;

    Input inputState;
    Random rng;
    RoutineScheduler routineScheduler;
    TweenSystem tweenSystem;
    Camera mainCamera;
    CameraBrain brain;
    Vec2 screen{540.0f, 960.0f};
    std::unique_ptr<PhysicsSystem> physicsSystem;
    std::unique_ptr<UiSystem> uiSystem;
};

} // namespace md
