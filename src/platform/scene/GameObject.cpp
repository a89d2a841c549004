/*
 * Keeps a scene object's component list, its behaviour list and its per-type lookups in step when
 * a component is attached. CopyMap redirects references from an original object to its copy,
 * matching components by their index in both lists. An object counts as active only if no object
 * on its parent chain is switched off.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/Behaviour.h"

namespace md {

Transform& Component::transform() const { return owner->transform; }

GameObject* CopyMap::object(const GameObject* original) const {
    for (const auto& [from, to] : pairs)
        if (from == original) return to;
    return const_cast<GameObject*>(original);
}

Component* CopyMap::mapComponent(Component* original) const {
    if (!original) return nullptr;
    const GameObject* owner = &original->gameObject();
    GameObject* copy = object(owner);
    // An object with no copy maps to itself, so the reference stays on the original component.
    if (copy == owner) return original;
    const auto& from = owner->componentList();
    for (std::size_t i = 0; i < from.size() && i < copy->componentList().size(); ++i)
        if (from[i].get() == original) return copy->componentList()[i].get();
    return original;
}
Engine& Component::engine() const { return owner->engine(); }

GameObject::GameObject(Engine& engine, std::uint64_t id, std::string name)
    : name(std::move(name)), owner(&engine), objectId(id) {}

GameObject::~GameObject() {
    for (auto& c : components) c->onDetach();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform; t; t = t->parent())
        if (!t->gameObject().active) return false;
    return true;
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    component->owner = this;
    components.push_back(std::move(component));
    Component& ref = *components.back();
    // A remembered null may be wrong now that there is one more component.
    lookups.clear();
    if (auto* b = dynamic_cast<Behaviour*>(&ref)) behaviours.push_back(b);
    ref.onAttach();
    return ref;
}

} // namespace md
