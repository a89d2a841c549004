#include "platform/services/AppServices.h"

#include <algorithm>

namespace md {

const char* buildPlatformName() {
#if defined(__EMSCRIPTEN__)
    return "WebGL";
#elif defined(__ANDROID__)
    return "Android";
#else
    return "Linux";
#endif
}

int AppServices::addPauseListener(std::function<void(bool paused)> listener) {
    const int handle = nextHandle++;
    listeners.emplace_back(handle, std::move(listener));
    return handle;
}

void AppServices::removePauseListener(int handle) {
    // While notices go out, blank it rather than erase it: a listener may remove itself or another.
    for (auto& [id, listener] : listeners)
        if (id == handle) listener = nullptr;
    if (notifyDepth == 0) dropRemoved();
}

void AppServices::dropRemoved() {
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(), [](const auto& entry) { return !entry.second; }),
                    listeners.end());
}

void AppServices::notifyPause(bool paused) {
    if (paused == this->paused) return;
    this->paused = paused;
    // By index and up to the count at the start: listeners added meanwhile hear the next notice.
    ++notifyDepth;
    const std::size_t count = listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::function<void(bool)> listener = listeners[i].second;
        if (listener) listener(paused);
    }
    if (--notifyDepth == 0) dropRemoved();
}

void AppServices::allow(const Allowed& choice) {
    if (choice == allows) return;
    allows = choice;
    // A copy: a listener may add or remove listeners.
    const auto listening = allowListeners;
    for (const auto& entry : listening)
        if (entry.second) entry.second(allows);
}

int AppServices::addAllowListener(std::function<void(const Allowed&)> listener) {
    const int handle = nextHandle++;
    allowListeners.emplace_back(handle, std::move(listener));
    return handle;
}

void AppServices::removeAllowListener(int handle) {
    allowListeners.erase(std::remove_if(allowListeners.begin(), allowListeners.end(),
                                        [handle](const auto& entry) { return entry.first == handle; }),
                         allowListeners.end());
}

} // namespace md
