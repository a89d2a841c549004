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

std::string Log::oneLine(std::string_view text) {
    // Trailing line breaks go; each run of breaks inside (a library's message over two lines) becomes " ".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    bool inBreak = false;
    for (char c : text) {
        const bool isBreak = c == '\n' || c == '\r';
        if (isBreak && !inBreak) out += ' ';
        if (!isBreak) out += c;
        inBreak = isBreak;
    }
    return out;
}

void Log::info(std::string_view text) {
    std::string line = oneLine(text);
    std::lock_guard<std::mutex> hold(logMutex());
    if (!silenced) std::fprintf(stderr, "[matchday] %s\n", line.c_str());
    kept.push_back(std::move(line));
    if (kept.size() > 4096) kept.erase(kept.begin(), kept.begin() + 2048);
}

bool Log::contains(std::string_view text) const {
    std::lock_guard<std::mutex> hold(logMutex());
    for (const auto& l : kept)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace md
