/*
 * Turns the scene into a `RenderFrame` and keeps the data behind trails. `TrailRenderer::update`
 * samples its object's position each tick, and `buildRenderFrame` later reads those samples,
 * together with the other drawable components, into the frame's lists. Trails and line renderers
 * end up in the same `lines` list. Playing a sound only counts it and passes its name to the
 * engine's `onSound` callback.
 */
#include "platform/render/Renderables.h"

#include <typeinfo>

#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"

namespace md {

// Points are stored oldest first, so expiry only looks at the front. It runs before the `emitting`
// test, so a trail that stopped emitting still shrinks away. With lifetime 0.5 at time 2.0, a
// point from 1.4 goes and one from 1.6 stays.
void TrailRenderer::update() {
    const double now = engine().time();
    while (!points.empty() && now - points.front().time > lifetime) points.pop_front();
    if (!emitting) return;
    const Vec3 p = transform().position();
    // An object that moves 0.02 or less from its last sample adds nothing, so the ribbon of a
    // resting object runs out.
    if (points.empty() || glm::length(points.back().position - p) > 0.02f) points.push_back({p, now});
}

void AudioSource::play() {
    // Counted even when no `onSound` callback is set.
    ++plays;
    if (engine().onSound) engine().onSound(sound);
}

void buildRenderFrame(Engine& engine, RenderFrame& frame) {
    const Vec2 screen = engine.screenSize();
    frame.width = static_cast<int>(screen.x);
    frame.height = static_cast<int>(screen.y);
    frame.view = engine.camera().view();
    frame.proj = engine.camera().projection(screen);
    frame.cameraPosition = engine.camera().position;
    frame.meshes.clear();
    frame.shadows.clear();
    frame.lines.clear();
    frame.ui.clear();
    // Components are told apart by their exact type (these four are final): one typeid per
    // component instead of a chain of dynamic_casts, which was most of this function's time.
    const std::type_info &meshType = typeid(MeshRenderer), &shadowType = typeid(BlobShadow),
                         &trailType = typeid(TrailRenderer), &lineType = typeid(LineRenderer);
    for (GameObject* g : engine.objects()) {
        if (!g->activeInHierarchy()) continue;
        for (const auto& c : g->componentList()) {
            if (!c->enabled) continue;
            // `typeid` needs a reference to the object here to give its dynamic type; applied to
            // the pointer it would give the pointer's type.
            const Component& component = *c;
            const std::type_info& type = typeid(component);
            if (type == meshType) {
                const auto* m = static_cast<const MeshRenderer*>(c.get());
                Color col = m->color;
                // A missing mesh or a slot outside its list leaves the component's own colour in
                // place.
                if (m->materials && m->slot >= 0 && static_cast<std::size_t>(m->slot) < m->materials->materials.size())
                    col = m->materials->materials[m->slot];
                // A character's parts share its mesh's materials: their address is the character's key.
                frame.meshes.push_back({m->primitive, g->transform.worldMatrix() * m->offset, col.vec(), m->unlit,
                                        reinterpret_cast<std::uintptr_t>(m->materials)});
            } else if (type == shadowType) {
                const auto* s = static_cast<const BlobShadow*>(c.get());
                const Vec3 p = g->transform.position();
                const float h = std::max(0.0f, p.y - s->groundY);
                // `follow` moves the shadow only in x and z; the height that fades it is still
                // that of the component's own object. At height 0 the last value is 0.45, at 2.5
                // it is 0.45 / 2 = 0.225.
                const Vec3 under = s->follow ? s->follow->transform.position() : p;
                frame.shadows.push_back({Vec3{under.x, s->groundY + 0.02f, under.z}, s->radius, 0.45f / (1.0f + h * 0.4f)});
            } else if (type == trailType) {
                const auto* t = static_cast<const TrailRenderer*>(c.get());
                if (t->trail().size() < 2) continue;
                DrawLine line;
                // Newest point first, so the transparent `endColor` falls on the oldest end.
                for (auto it = t->trail().rbegin(); it != t->trail().rend(); ++it) line.points.push_back(it->position);
                line.width = t->width;
                line.color = t->color.vec();
                line.endColor = Vec4(t->color.r, t->color.g, t->color.b, 0.0f);
                frame.lines.push_back(std::move(line));
            } else if (type == lineType) {
                const auto* l = static_cast<const LineRenderer*>(c.get());
                if (l->points.size() < 2) continue;
                frame.lines.push_back({l->points, l->width, l->color.vec(), l->endColor.vec()});
            }
        }
    }
    engine.ui().draw(frame);
}

} // namespace md
