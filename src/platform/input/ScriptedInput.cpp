#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <sstream>

#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/Ui.h"

namespace md {

namespace {
int arity(const std::string& verb) {
    if (verb == "down" || verb == "move" || verb == "tap") return 2;
    if (verb == "up") return 0;
    if (verb == "key" || verb == "tap-object" || verb == "press-button") return 1;
    if (verb == "drag-object") return 3;
    return -1;
}
} // namespace

std::vector<ScriptStep> parseScript(const std::string& text, std::vector<std::string>* errors) {
    std::vector<ScriptStep> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        ScriptStep step;
        step.line = number;
        if (!(words >> step.at)) {
            std::string rest;
            if (std::istringstream(line) >> rest && errors) errors->push_back("line " + std::to_string(number) + ": no time");
            continue;
        }
        words >> step.verb;
        for (std::string w; words >> w;) step.args.push_back(w);
        const int want = arity(step.verb);
        if (want < 0 || static_cast<int>(step.args.size()) != want) {
            if (errors) errors->push_back("line " + std::to_string(number) + ": cannot read \"" + line + "\"");
            continue;
        }
        out.push_back(std::move(step));
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return out;
}

std::optional<Vec2> screenPositionOf(Engine& engine, const GameObject& object) {
    if (object.get<RectTransform>()) return engine.ui().screenRect(object).center();
    Vec3 world = object.transform.position();
    if (const Collider* c = object.get<Collider>()) world = Vec3(object.transform.worldMatrix() * Vec4(c->shape.center, 1.0f));
    return engine.camera().worldToScreen(world, engine.screenSize());
}

std::optional<Vec2> screenPositionOf(Engine& engine, const std::string& name) {
    GameObject* g = engine.find(name);
    if (!g) return std::nullopt;
    return screenPositionOf(engine, *g);
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptStep> s) : steps(std::move(s)) {}

void ScriptPlayer::add(ScriptStep step) {
    auto it = std::upper_bound(steps.begin() + static_cast<long>(next), steps.end(), step,
                               [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    steps.insert(it, std::move(step));
}

bool ScriptPlayer::finished() const { return next >= steps.size() && !drag && pendingUpTicks == 0; }

void ScriptPlayer::problem(Engine& engine, const std::string& text) {
    issues.push_back(text);
    engine.log().info("input script: " + text);
}

void ScriptPlayer::feed(double now, Engine& engine, PointerTracker& pointer) {
    if (pendingUpTicks > 0 && --pendingUpTicks == 0) pointer.up();
    if (drag) {
        auto from = screenPositionOf(engine, drag->from);
        auto to = screenPositionOf(engine, drag->to);
        const double k = drag->length <= 0.0 ? 1.0 : std::min(1.0, (now - drag->start) / drag->length);
        if (from && to) pointer.move(glm::mix(*from, *to, static_cast<float>(k)));
        if (k >= 1.0) {
            pointer.up();
            drag.reset();
        }
    }
    while (next < steps.size() && steps[next].at <= now + 1e-9) {
        const ScriptStep step = steps[next++];
        run(step, engine, pointer, now);
    }
}

void ScriptPlayer::run(const ScriptStep& step, Engine& engine, PointerTracker& pointer, double now) {
    const Vec2 screen = engine.screenSize();
    auto xy = [&](std::size_t i) { return Vec2{std::stof(step.args[i]) * screen.x, std::stof(step.args[i + 1]) * screen.y}; };
    try {
        if (step.verb == "down") {
            pointer.down(xy(0));
        } else if (step.verb == "move") {
            pointer.move(xy(0));
        } else if (step.verb == "up") {
            pointer.up();
        } else if (step.verb == "tap") {
            pointer.down(xy(0));
            pendingUpTicks = 2;
        } else if (step.verb == "key") {
            pointer.key(step.args[0]);
        } else if (step.verb == "tap-object" || step.verb == "press-button") {
            GameObject* g = engine.find(step.args[0]);
            if (!g) return problem(engine, "line " + std::to_string(step.line) + ": no object \"" + step.args[0] + "\"");
            auto at = screenPositionOf(engine, *g);
            if (!at) return problem(engine, "line " + std::to_string(step.line) + ": \"" + step.args[0] + "\" is off screen");
            pointer.down(*at);
            pendingUpTicks = 2;
        } else if (step.verb == "drag-object") {
            auto from = screenPositionOf(engine, step.args[0]);
            if (!from || !engine.find(step.args[1]))
                return problem(engine, "line " + std::to_string(step.line) + ": cannot drag \"" + step.args[0] + "\" to \"" +
                                           step.args[1] + "\"");
            pointer.down(*from);
            drag = Drag{step.args[0], step.args[1], now, std::stod(step.args[2])};
        }
    } catch (const std::exception&) {
        problem(engine, "line " + std::to_string(step.line) + ": bad number");
    }
}

} // namespace md
