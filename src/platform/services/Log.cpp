#include "platform/services/Log.h"

#include <cstdio>

namespace md {

void Log::info(std::string_view line) {
    kept.emplace_back(line);
    if (kept.size() > 4096) kept.erase(kept.begin(), kept.begin() + 2048);
    if (!silenced) std::fprintf(stderr, "[matchday] %.*s\n", static_cast<int>(line.size()), line.data());
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : kept)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace md
