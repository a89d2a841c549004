#include "platform/scene/GameObject.h"

namespace md {

Transform& Component::transform() const { return owner->transform; }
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
    ref.onAttach();
    return ref;
}

} // namespace md
