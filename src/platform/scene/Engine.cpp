/*
 * Owns the scene's objects and drives them in ticks of 1/60 s times `scale`. Destroying an object
 * or asking for a scene only leaves a mark; `finishTick` acts on the marks at the end of the tick,
 * so objects stay valid while hooks run. `loadSceneNow` and `leaveNow` are the exceptions and load
 * at once. Hooks may add or remove behaviours in the middle of a loop, so the registries blank
 * removed entries until `finishTick` compacts them, and the loops go by index. While `held` or
 * `leaveHeld` is set, game time stands still.
 */
#include "platform/scene/Engine.h"

#include <algorithm>

#include "platform/path/Path.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/services/AppServices.h"
#include "platform/scene/Behaviour.h"
#include "platform/services/Log.h"
#include "platform/ui/Ui.h"

namespace md {

Engine::Engine(Services services, SceneTable scenes)
    : services(services), table(std::move(scenes)), physicsSystem(std::make_unique<PhysicsSystem>(*this)),
      uiSystem(std::make_unique<UiSystem>(*this)) {}

// Routines, tweens and schedules are dropped first, so none is left that refers to an object being
// freed.
Engine::~Engine() {
    // Objects go first (their components unregister from the systems), then the systems.
    routineScheduler.clear();
    tweenSystem.clear();
    invocations.clear();
    while (!live.empty()) {
        std::unique_ptr<GameObject> last = std::move(live.back());
        live.pop_back();
        // Loops over a copy of the child list, because `setParent` changes the list itself.
        for (Transform* c : std::vector<Transform*>(last->transform.childList())) c->setParent(nullptr, false);
        last->transform.setParent(nullptr, false);
        last.reset();
    }
}

// ---- Objects ----

GameObject& Engine::spawn(std::string name, GameObject* parent) {
    // Ids rise and new objects go to the end, which keeps `live` sorted for the binary search in
    // `liveObject`.
    live.push_back(std::make_unique<GameObject>(*this, nextObjectId++, std::move(name)));
    GameObject& g = *live.back();
    if (parent) g.transform.setParent(&parent->transform, false);
    return g;
}

// Copies the object, then its children, and records each pair in `copies`. References inside the
// cloned components still point at the originals until `remapTree` runs.
GameObject& Engine::copyTree(const GameObject& original, GameObject* parent, CopyMap& copies) {
    GameObject& g = spawn(original.name, nullptr);
    copies.add(original, g);
    g.tag = original.tag;
    g.active = original.active;
    if (parent) g.transform.setParent(&parent->transform, false);
    g.transform.localPosition = original.transform.localPosition;
    g.transform.localRotation = original.transform.localRotation;
    g.transform.localScale = original.transform.localScale;
    for (const auto& c : original.componentList()) g.attach(c->clone());
    for (Transform* child : original.transform.childList()) copyTree(child->gameObject(), &g, copies);
    return g;
}

// A separate pass after the whole tree is copied: a component may refer to an object that is
// copied later than itself, and its pair must be in the map by then.
void Engine::remapTree(GameObject& copy, const CopyMap& copies) {
    for (const auto& c : copy.componentList()) c->remap(copies);
    for (Transform* child : copy.transform.childList()) remapTree(child->gameObject(), copies);
}

// With a `parent`, the copy keeps the original's local placement under that parent. Without one it
// becomes a sibling of the original, or a root if the original is a root.
GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
    GameObject* under = parent;
    if (!under && original.transform.parent()) under = &original.transform.parent()->gameObject();
    CopyMap copies;
    GameObject& g = copyTree(original, under, copies);
    remapTree(g, copies);
    if (!parent && under) {
        // Beside the original: same world placement.
        g.transform.setPosition(original.transform.position());
        g.transform.setRotation(original.transform.rotation());
    }
    return g;
}

// The copy is always a root. It takes the original's local scale, so the scale of the original's
// parents does not carry over.
GameObject& Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    CopyMap copies;
    GameObject& g = copyTree(original, nullptr, copies);
    remapTree(g, copies);
    g.transform.setPosition(position);
    g.transform.setRotation(rotation);
    g.transform.localScale = original.transform.localScale;
    return g;
}

// Marks the whole subtree and frees nothing. From now on `find`, `liveObject` and `objects` pass
// over these objects, while pointers to them hold until `finishTick`.
void Engine::destroy(GameObject& object) {
    object.destroyRequested = true;
    for (Transform* c : object.transform.childList()) destroy(c->gameObject());
    destroysPending = true;
}

void Engine::keepOnLoad(GameObject& object) {
    // Only a root survives, as a whole.
    object.transform.setParent(nullptr, true);
    object.survivesLoad = true;
}

// With several objects of the same name, the one made first wins.
GameObject* Engine::find(std::string_view name) const {
    for (const auto& g : live)
        if (!g->destroyRequested && g->name == name) return g.get();
    return nullptr;
}

GameObject* Engine::liveObject(std::uint64_t id) const {
    // Objects are kept in the order they were made, so their ids rise along the list.
    const auto at = std::lower_bound(live.begin(), live.end(), id,
                                     [](const std::unique_ptr<GameObject>& g, std::uint64_t want) { return g->id() < want; });
    if (at == live.end() || (*at)->id() != id || (*at)->destroyRequested) return nullptr;
    return at->get();
}

// A snapshot in order of creation, so the caller may spawn objects while looping over it.
std::vector<GameObject*> Engine::objects() const {
    std::vector<GameObject*> out;
    out.reserve(live.size());
    for (const auto& g : live)
        if (!g->destroyRequested) out.push_back(g.get());
    return out;
}

// ---- Registries ----

void Engine::registerBehaviour(Behaviour& b) { behaviours.push_back(&b); }
// Blanks the entry instead of erasing it, so a loop in `wakeNew` or `tick` that is under way keeps
// its indices. The behaviour's schedules end too, since they hold a pointer to it.
void Engine::unregisterBehaviour(Behaviour& b) {
    std::replace(behaviours.begin(), behaviours.end(), &b, static_cast<Behaviour*>(nullptr));
    for (auto& inv : invocations)
        if (inv.owner == &b) inv.live = false;
}
void Engine::registerFollower(PathFollower& f) { followers.push_back(&f); }
void Engine::unregisterFollower(PathFollower& f) {
    std::replace(followers.begin(), followers.end(), &f, static_cast<PathFollower*>(nullptr));
}

// Each schedule stores both the behaviour and its object's id: `unregisterBehaviour` ends
// schedules by the first, `destroyNow` by the second.
void Engine::invokeRepeating(Behaviour& owner, const std::string& name, Seconds delay, Seconds interval,
                             std::function<void()> fn, bool repeat) {
    invocations.push_back(
        {&owner, owner.gameObject().id(), name, gameTime + delay, interval, std::move(fn), repeat, true});
}

// Only marks the schedules, as this may be called from within `runInvocations`, which erases the
// dead ones after its loop.
void Engine::cancelInvoke(const Behaviour& owner, const std::string& name) {
    for (auto& inv : invocations)
        if (inv.owner == &owner && inv.name == name) inv.live = false;
}

bool Engine::isInvoking(const Behaviour& owner, const std::string& name) const {
    return std::any_of(invocations.begin(), invocations.end(),
                       [&](const Invocation& i) { return i.live && i.owner == &owner && i.name == name; });
}

// The next time is counted from the planned time, not from the current one, so delays do not add
// up: delay 1 and interval 0.5 give 1.0, 1.5, 2.0. An interval of zero or less means a call every
// tick.
void Engine::runInvocations() {
    constexpr double slack = 5e-7;
    const std::size_t n = invocations.size(); // schedules made now start counting from now
    for (std::size_t i = 0; i < n; ++i) {
        if (!invocations[i].live || gameTime + slack < invocations[i].nextAt) continue;
        // One call per schedule per tick, however far behind it is.
        invocations[i].nextAt += std::max(invocations[i].interval, 0.0f);
        // A single call is dead before it runs, so `fn` may schedule the same name again and
        // `isInvoking` does not count the old one.
        if (!invocations[i].repeat) invocations[i].live = false;
        auto fn = invocations[i].fn; // the call may add schedules and move the vector
        fn();
    }
    invocations.erase(std::remove_if(invocations.begin(), invocations.end(), [](const Invocation& i) { return !i.live; }),
                      invocations.end());
}

void Engine::reportTriggerEnter(Collider& a, Collider& b) {
    auto tell = [](Collider& self, Collider& other) {
        GameObject& g = self.gameObject();
        if (g.destroyRequested || !g.activeInHierarchy()) return;
        const TriggerContact contact{other, other.gameObject().tag};
        // Like the engines this game was designed on, trigger reports reach disabled behaviours too.
        const std::size_t n = g.behaviourList().size(); // behaviours added by a report wait for the next
        for (std::size_t i = 0; i < n; ++i) g.behaviourList()[i]->onTriggerEnter(contact);
    };
    // Each side hears of the other. If the first report destroys `b`, the second is skipped; if it
    // destroys `a`, `b` is still told.
    tell(a, b);
    tell(b, a);
}

// ---- Tick ----

void Engine::wakeNew() {
    // Behaviours that `awake` or `start` adds lie past `n` and wait for the next tick.
    const std::size_t n = behaviours.size();
    std::vector<Behaviour*> fresh;
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours[i];
        // `enabled` is not tested here: a disabled behaviour still gets its `awake`, and its
        // `start` waits until it is enabled.
        if (!b || b->awoken || b->gameObject().destroyRequested || !b->gameObject().activeInHierarchy()) continue;
        b->awoken = true;
        b->awake();
        fresh.push_back(b);
    }
    // Goes through all earlier behaviours, not just those woken now, to catch ones enabled since.
    for (std::size_t i = 0; i < behaviours.size() && i < n; ++i) {
        Behaviour* b = behaviours[i];
        if (!b || !b->awoken || b->started || !b->enabled || b->gameObject().destroyRequested ||
            !b->gameObject().activeInHierarchy())
            continue;
        b->started = true;
        b->start();
    }
}

void Engine::feel(Felt moment) {
    // At most one vibration per tick, and the first one wins. Before the first tick, when `ticks`
    // is 0, there is no such limit.
    if (feltTick == ticks && ticks != 0) return;
    feltTick = ticks;
    app().vibrate(moment);
}

void Engine::tick(InputFrame frame) {
    ++ticks;
    if (held || leaveHeld) {
        // A held tick: only the UI hears the pointer (the pause panel's buttons), and what they load loads.
        gameStep = 0.0f;
        ++heldTicks;
        inputState.set(std::move(frame));
        uiSystem->handlePointer(inputState.current());
        inputState.hidePointer();
        finishTick();
        return;
    }
    const double step = (1.0 / 60.0) * scale;
    gameStep = static_cast<Seconds>(step);
    gameTime += step;
    // Set before input and updates, so a routine started by them counts its wait from this tick's
    // time.
    routineScheduler.setClock(gameTime, ticks);

    // 1. Input, and clicks on UI buttons; a press on a button that keeps its gesture to itself (the pause
    // button) is no touch of the level's.
    inputState.set(std::move(frame));
    if (uiSystem->handlePointer(inputState.current())) inputState.hidePointer();

    // 2. Awake and start of new objects.
    wakeNew();

    // 3. Per-frame steps.
    const std::size_t n = behaviours.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours[i];
        if (!b || !b->started || !b->enabled || b->gameObject().destroyRequested ||
            !b->gameObject().activeInHierarchy())
            continue;
        b->update();
    }

    // 4. Routines.
    routineScheduler.resumeDue(gameTime, ticks);
    // 5. Repeating calls.
    runInvocations();
    // 6. Tweens and path followers.
    tweenSystem.advance(gameStep);
    // The size is read anew each round, so a follower registered during this loop advances in the
    // same tick.
    for (std::size_t i = 0; i < followers.size(); ++i)
        if (PathFollower* f = followers[i]; f && f->gameObject().activeInHierarchy()) f->advance(gameStep);
    // 7. Physics.
    physicsSystem->advance(gameStep);
    // 8. Cameras.
    brain.update(mainCamera, gameStep);
    // 9. Destroys and scene load.
    finishTick();
}

// Ends all work that belongs to the object but does not free it; `finishTick` does this for every
// doomed object before it frees the first.
void Engine::destroyNow(GameObject& object) {
    const std::uint64_t id = object.id();
    routineScheduler.stopOwner(id);
    tweenSystem.cancelOwner(id);
    for (auto& inv : invocations)
        if (inv.ownerObject == id) inv.live = false;
}

void Engine::finishTick() {
    if (destroysPending) {
        // Cleared before the work, so a `destroy` called during it is taken up by the next
        // `finishTick`.
        destroysPending = false;
        for (auto& g : live)
            if (g->destroyRequested) destroyNow(*g);
        // Detach the doomed from the living, then free them.
        for (auto& g : live)
            if (g->destroyRequested && g->transform.parent() && !g->transform.parent()->gameObject().destroyRequested)
                g->transform.setParent(nullptr, false);
        std::vector<std::unique_ptr<GameObject>> doomed;
        for (auto& g : live)
            if (g->destroyRequested) doomed.push_back(std::move(g));
        // The emptied entries must go before `doomed` is cleared, because lookups such as `find`
        // dereference every entry. `std::remove` keeps the order that `liveObject` relies on.
        live.erase(std::remove(live.begin(), live.end(), nullptr), live.end());
        // Children before parents is not needed: unlink everything first.
        for (auto& g : doomed) {
            g->transform.detachChildren();
            g->transform.setParent(nullptr, false);
        }
        doomed.clear();
    }
    // Comes after the objects are freed, to sweep up the entries their components blanked.
    behaviours.erase(std::remove(behaviours.begin(), behaviours.end(), nullptr), behaviours.end());
    followers.erase(std::remove(followers.begin(), followers.end(), nullptr), followers.end());
    if (pendingLoad >= 0) {
        // While `mayLeaveScene` refuses, `pendingLoad` stays set and later ticks run held. Each of
        // them asks again here, until it agrees or `leaveNow` is called. Without a callback the
        // load goes ahead.
        leaveHeld = mayLeaveScene && !mayLeaveScene();
        if (leaveHeld) return;
        const int index = pendingLoad;
        pendingLoad = -1;
        doLoad(index);
    }
}

// Loads the waiting scene without asking `mayLeaveScene` again; does nothing when no load is being
// held back.
void Engine::leaveNow() {
    if (!leaveHeld) return;
    leaveHeld = false;
    const int index = pendingLoad;
    pendingLoad = -1;
    if (index >= 0) doLoad(index);
}

// The last request before the end of the tick wins.
void Engine::loadScene(int buildIndex) { pendingLoad = buildIndex; }

// Drops any waiting load and does not ask `mayLeaveScene`. Objects that do not survive are freed
// before this returns, so it must not be called from within one of them.
void Engine::loadSceneNow(int buildIndex) {
    pendingLoad = -1;
    leaveHeld = false;
    doLoad(buildIndex);
}

void Engine::doLoad(int buildIndex) {
    // An unknown index is found out before anything is marked, so the current scene stays whole.
    const SceneTable::Entry* entry = table.find(buildIndex);
    if (!entry) {
        log().info("no scene with build index " + std::to_string(buildIndex) + "; staying in this one");
        return;
    }
    for (auto& g : live) {
        bool keep = false;
        // Looks up through all parents, so everything below a kept root survives with it.
        for (const Transform* t = &g->transform; t; t = t->parent())
            if (t->gameObject().survivesLoad) keep = true;
        if (!keep) g->destroyRequested = true;
    }
    destroysPending = true;
    const int saved = pendingLoad;
    // With no load pending, this inner `finishTick` only carries out the destroys and does not
    // start another load.
    pendingLoad = -1;
    finishTick();
    pendingLoad = saved;
    // Index and name are set before `build`, so code that runs there sees the new scene as the
    // active one. The new behaviours are woken in the next tick that is not held.
    activeIndex = buildIndex;
    activeName = entry->name;
    held = false;
    entry->build(*this);
    brain.snap(mainCamera);
    if (onSceneLoaded) onSceneLoaded(activeIndex, activeName);
}

} // namespace md
