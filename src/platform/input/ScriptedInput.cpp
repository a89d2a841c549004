/*
 * Turns lines of timed text into steps sorted by time, then plays them into a pointer tracker as
 * the clock reaches them. The same check guards both ends: the parser drops a bad step with a
 * message, and the player logs one that was added from code. Taps and drags outlast the call that
 * starts them, so each later `feed` first finishes or advances those and only then starts the
 * steps now due.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Numbers.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/Ui.h"

namespace md {

namespace {
// Gives -1 for an unknown verb, because 0 is a real answer ("up" takes no arguments).
int arity(const std::string& verb) {
    if (verb == "down" || verb == "move" || verb == "tap") return 2;
    if (verb == "up") return 0;
    if (verb == "key" || verb == "tap-object" || verb == "press-button") return 1;
    if (verb == "drag-object") return 3;
    return -1;
}

// The cast to unsigned char matters: `isspace` is undefined for negative values, which bytes
// outside ASCII can give. A carriage return counts as a blank, so lines ending in CR LF read the
// same.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// What is wrong with the arguments of a step whose verb and count are right; empty when nothing is.
// A number that reads but is out of range is told apart from one that does not read at all.
std::string badArguments(const ScriptStep& step) {
    double v = 0.0;
    if (step.verb == "down" || step.verb == "move" || step.verb == "tap") {
        for (int i = 0; i < 2; ++i) {
            const std::string what = std::string(i == 0 ? "x" : "y") + " \"" + step.args[i] + "\"";
            if (!parseFinite(step.args[i], v)) return what + " is not a number";
            if (v < 0.0 || v > 1.0) return what + " must be from 0 to 1 (a share of the screen)";
        }
    }
    if (step.verb == "drag-object") {
        const std::string what = "drag seconds \"" + step.args[2] + "\"";
        if (!parseFinite(step.args[2], v)) return what + " is not a number";
        if (v <= 0.0) return what + " must be more than 0";
    }
    return {};
}

// What is wrong with a step: its verb, how many arguments it has, or their numbers; empty when nothing is.
std::string stepProblem(const ScriptStep& step) {
    const int want = arity(step.verb);
    if (want < 0) return "unknown verb \"" + step.verb + "\"";
    // Must come before `badArguments`, which indexes `args` without checking their number.
    if (static_cast<int>(step.args.size()) != want)
        return "\"" + step.verb + "\" wants " + std::to_string(want) + " argument" + (want == 1 ? "" : "s") + ", not " +
               std::to_string(step.args.size());
    return badArguments(step);
}
} // namespace

std::vector<ScriptStep> parseScript(const std::string& text, std::vector<std::string>* errors) {
    std::vector<ScriptStep> out;
    int number = 0;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        ++number;
        // Measured before the line is copied or its comment cut off, so a long comment counts
        // towards the limit too. Only this line is dropped; parsing goes on with the next.
        if (lineEnd - lineStart > kMaxScriptLineBytes) {
            if (errors)
                errors->push_back("line " + std::to_string(number) + ": longer than the limit of " +
                                  std::to_string(kMaxScriptLineBytes) + " bytes for a line");
            lineStart = lineEnd + 1;
            continue;
        }
        // Unlike a bad line, this ends the parse; the steps read so far are kept.
        if (out.size() >= kMaxScriptSteps) {
            if (errors)
                errors->push_back("line " + std::to_string(number) + ": more steps than the limit of " +
                                  std::to_string(kMaxScriptSteps) + " for a script");
            break;
        }
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        auto bad = [&](const std::string& why) {
            if (errors) errors->push_back("line " + std::to_string(number) + ": " + why);
        };
        // For example, "0.5 tap 0.5 0.9 # go" has become four words here: `at` is 0.5, the verb is
        // "tap" and `args` holds "0.5" and "0.9".
        ScriptStep step;
        step.line = number;
        if (!parseFinite(w[0], step.at) || step.at < 0.0) {
            bad("time \"" + w[0] + "\" is not a number of seconds, 0 or more");
            continue;
        }
        if (w.size() < 2) {
            bad("a time with no verb");
            continue;
        }
        step.verb = w[1];
        step.args.assign(w.begin() + 2, w.end());
        if (const std::string why = stepProblem(step); !why.empty()) {
            bad(why);
            continue;
        }
        out.push_back(std::move(step));
    }
    // Playback walks the list once from front to back, so it must be in time order. The stable
    // sort keeps steps with equal times in the order they were written, such as a "down" and an
    // "up" both at 1.
    std::stable_sort(out.begin(), out.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return out;
}

// UI objects give the centre of their screen rectangle. Others are projected through the camera
// from their collider's centre, or from their own position without one; the result is empty for a
// point behind the camera.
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
    // The search starts at `next`, so a step whose time has already passed becomes the next to run
    // and no played step is shifted back into the queue. Among equal times it goes last.
    auto it = std::upper_bound(steps.begin() + static_cast<long>(next), steps.end(), step,
                               [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    steps.insert(it, std::move(step));
}

// Running out of steps is not enough: a drag under way or a tap awaiting its release still needs
// more calls to `feed`.
bool ScriptPlayer::finished() const { return next >= steps.size() && !drag && pendingUpTicks == 0; }

void ScriptPlayer::problem(Engine& engine, const std::string& text) {
    issues.push_back(text);
    engine.log().info("input script: " + text);
}

void ScriptPlayer::feed(ClockTime now, Engine& engine, PointerTracker& pointer) {
    // A tap sets the count to 2 after this line has run, so the next call lowers it to 1 and the
    // one after that releases the pointer.
    if (pendingUpTicks > 0 && --pendingUpTicks == 0) pointer.up();
    if (drag) {
        // Both ends are located again on each call, so the drag follows objects that move. If
        // either has no screen position the pointer stays put, but time runs on and the release
        // still comes.
        GameObject* fromObject = findAgain(engine, drag->from, drag->fromId);
        GameObject* toObject = findAgain(engine, drag->to, drag->toId);
        auto from = fromObject ? screenPositionOf(engine, *fromObject) : std::nullopt;
        auto to = toObject ? screenPositionOf(engine, *toObject) : std::nullopt;
        // A drag started at 2.0 with length 0.5 is halfway, k = 0.5, when `now` is 2.25.
        const double k = drag->length <= 0.0 ? 1.0 : std::min(1.0, (now - drag->start) / drag->length);
        if (from && to) pointer.move(glm::mix(*from, *to, static_cast<float>(k)));
        if (k >= 1.0) {
            pointer.up();
            drag.reset();
        }
    }
    // The small tolerance lets a step run on its intended tick when rounding leaves the clock a
    // hair short of its time. Several due steps can run in one call.
    while (next < steps.size() && steps[next].at <= now + 1e-9) {
        const ScriptStep step = steps[next++];
        run(step, engine, pointer, now);
    }
}

// `id` is the caller's memory of the object, 0 when there is none. While that object lives and
// keeps its name it is returned, even if a search by name would now find another; otherwise the
// search runs again and `id` is updated.
GameObject* ScriptPlayer::findAgain(Engine& engine, const std::string& name, std::uint64_t& id) {
    if (GameObject* known = id != 0 ? engine.liveObject(id) : nullptr; known && known->name == name) return known;
    GameObject* g = engine.find(name);
    id = g ? g->id() : 0;
    return g;
}

void ScriptPlayer::run(const ScriptStep& step, Engine& engine, PointerTracker& pointer, ClockTime now) {
    const std::string where = "line " + std::to_string(step.line) + ": ";
    // Steps made in code skip parseScript; they are checked here the same way.
    if (const std::string why = stepProblem(step); !why.empty()) return problem(engine, where + why);
    double x = 0.0, y = 0.0, seconds = 0.0;
    if (step.verb == "down" || step.verb == "move" || step.verb == "tap") {
        // The results can be ignored because `stepProblem` has already shown that these texts read
        // as numbers.
        parseFinite(step.args[0], x);
        parseFinite(step.args[1], y);
    }
    if (step.verb == "drag-object") parseFinite(step.args[2], seconds);
    const Vec2 screen = engine.screenSize();
    // Shares of the screen become pixels: 0.5 and 0.9 on a 1080 by 1920 screen give 540 and 1728.
    const Vec2 at{static_cast<float>(x) * screen.x, static_cast<float>(y) * screen.y};
    if (step.verb == "down") {
        pointer.down(at);
    } else if (step.verb == "move") {
        pointer.move(at);
    } else if (step.verb == "up") {
        pointer.up();
    } else if (step.verb == "tap") {
        pointer.down(at);
        pendingUpTicks = 2;
    } else if (step.verb == "key") {
        pointer.key(step.args[0]);
    } else if (step.verb == "tap-object" || step.verb == "press-button") {
        GameObject* g = engine.find(step.args[0]);
        if (!g) return problem(engine, where + "no object \"" + step.args[0] + "\"");
        auto target = screenPositionOf(engine, *g);
        if (!target) return problem(engine, where + "\"" + step.args[0] + "\" is off screen");
        pointer.down(*target);
        pendingUpTicks = 2;
    } else if (step.verb == "drag-object") {
        auto from = screenPositionOf(engine, step.args[0]);
        // Only the start needs a screen position now; for the destination it is enough that the
        // object exists, since `feed` works out its place later.
        if (!from || !engine.find(step.args[1]))
            return problem(engine, where + "cannot drag \"" + step.args[0] + "\" to \"" + step.args[1] + "\"");
        pointer.down(*from);
        // Timed from `now` rather than the step's own time, so a step that runs late still gets
        // its full length.
        drag = Drag{step.args[0], step.args[1], now, seconds};
    }
}

} // namespace md
