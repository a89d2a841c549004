#pragma once
// Components: the data and behaviour that scene objects carry. Every component can copy itself, so
// `Engine::instantiate` can copy an object or a template with its components.
#include <memory>
#include <utility>
#include <vector>

namespace md {

class Engine;
class GameObject;
class Transform;
class Component;

/// While `Engine::instantiate` copies a tree: which copy each original object became. Components use it
/// to point references into their own tree at the copies (a character's bones, its materials).
class CopyMap {
public:
    /// The copy of `original`, or `original` itself when it lies outside the copied tree.
    GameObject* object(const GameObject* original) const;
    /// The same for a component: the component at the same place on the copied object.
    template <class T>
    T* component(T* original) const {
        return static_cast<T*>(mapComponent(original));
    }
    void add(const GameObject& original, GameObject& copy) { pairs.emplace_back(&original, &copy); }

private:
    Component* mapComponent(Component* original) const;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
};

class Component {
public:
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    Engine& engine() const;

    /// A disabled component does nothing (behaviours get no update, colliders no contacts).
    bool enabled = true;

    /// A copy of this component for another object (fields copied as they are).
    virtual std::unique_ptr<Component> clone() const = 0;
    /// After a copy of a whole tree is made: point references into the original tree at the copies.
    virtual void remap(const CopyMap& copies) {}
    /// Called once the component sits on its object (registration with engine systems).
    virtual void onAttach() {}
    /// Called when the object is destroyed or the component removed.
    virtual void onDetach() {}

protected:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;

private:
    friend class GameObject;
    GameObject* owner = nullptr;
};

/// CRTP helper giving a component its `clone`.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace md
