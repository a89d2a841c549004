#pragma once
// A scene object: name, tag, active flag, transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace md {

class Behaviour;
class Engine;

class GameObject {
public:
    GameObject(Engine& engine, std::uint64_t id, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    Transform transform{*this};

    std::uint64_t id() const { return objectId; }
    Engine& engine() const { return *owner; }

    /// The object's own flag; it counts only when every ancestor is active too.
    bool activeSelf() const { return active; }
    bool activeInHierarchy() const;
    void setActive(bool value) { active = value; }

    /// True once `Engine::destroy` was called (the object goes at the end of the tick).
    bool destroyed() const { return destroyRequested; }

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    /// Adds a copy made by `Component::clone`.
    Component& attach(std::unique_ptr<Component> component);

    /// First component of type T (or derived from it). The answer is kept per type until a component is
    /// added, so asking every tick costs no scan.
    template <class T>
    T* get() const {
        const std::type_info* type = &typeid(T);
        for (const Lookup& l : lookups)
            if (l.type == type) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& c : components)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        lookups.push_back({type, found});
        return found;
    }
    /// First component of type T on this object or below it (depth first).
    template <class T>
    T* getInChildren() const {
        if (T* t = get<T>()) return t;
        for (Transform* c : transform.childList())
            if (T* t = c->gameObject().getInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& componentList() const { return components; }
    /// The components that are behaviours, in order.
    const std::vector<Behaviour*>& behaviourList() const { return behaviours; }

private:
    friend class Engine;
    Engine* owner;
    std::uint64_t objectId;
    bool active = true;
    bool destroyRequested = false;
    bool survivesLoad = false;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<Behaviour*> behaviours;
    struct Lookup {
        const std::type_info* type;
        void* found; ///< a T*, or null
    };
    mutable std::vector<Lookup> lookups;
};

} // namespace md
