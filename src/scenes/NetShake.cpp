#include "scenes/NetShake.h"

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "setpiece/Ball.h"

namespace md {

void NetShake::onTriggerEnter(const TriggerContact& contact) {
    // A ball a glove, boot or wall has taken (and the copy a catch makes) is in the keeper's hands or on
    // its way back as the player sees it, whatever its own path still does: it does not go in.
    const Ball* ball = contact.other.gameObject().get<Ball>();
    if (ball && !ball->latched() && !ball->fakeball) hit = true;
}

void NetShake::update() {
    if (!hit || elapsed >= kRippleSeconds) return;
    if (rest.empty()) {
        for (GameObject* p : panels) {
            Rest r{p, p->transform.localPosition, {}};
            for (Transform* c : p->transform.childList())
                if (auto* l = c->gameObject().get<LineRenderer>()) r.cords.push_back(l->points);
            rest.push_back(std::move(r));
        }
    }
    elapsed += engine().deltaTime();
    // The clamp makes the last tick land on k = 1, where the push is zero, even if a long frame
    // overshoots.
    const float k = std::min(elapsed / kRippleSeconds, 1.0f);
    // A damped wobble outward (+z: away from the pitch), settling back at the end.
    const float push = kBulge * std::sin(k * 3.14159265f * 3.0f) * (1.0f - k);
    const Vec3 shift{0.0f, 0.0f, push};
    for (const Rest& r : rest) {
        r.panel->transform.localPosition = r.position + shift;
        std::size_t i = 0;
        for (Transform* c : r.panel->transform.childList()) {
            auto* l = c->gameObject().get<LineRenderer>();
            if (!l || i >= r.cords.size()) continue;
            // Cord points are in world space and don't follow the panel, so they are shifted
            // separately.
            l->points = r.cords[i++];
            for (Vec3& p : l->points) p += shift;
        }
    }
}

} // namespace md
