#include "platform/services/Log.h"

#include <cstdio>
#include <mutex>

namespace md {

namespace {
// Lines come from the game's thread and from background ones (the analytics worker).
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

void Log::info(std::string_view line) {
    std::lock_guard<std::mutex> hold(logMutex());
    kept.emplace_back(line);
    if (kept.size() > 4096) kept.erase(kept.begin(), kept.begin() + 2048);
    if (!silenced) std::fprintf(stderr, "[matchday] %.*s\n", static_cast<int>(line.size()), line.data());
}

bool Log::contains(std::string_view text) const {
    std::lock_guard<std::mutex> hold(logMutex());
    for (const auto& l : kept)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace md
