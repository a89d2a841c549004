/*
 * Gives each progression status its word and keeps events in memory in call order, passing each
 * one on to onEvent when that is set.
 */
#include "platform/analytics/Analytics.h"

namespace md {

const char* progressionStatusName(Progression status) {
    switch (status) {
    case Progression::Start: return "start";
    case Progression::Complete: return "complete";
    case Progression::Fail: return "fail";
    }
    return "unknown";
}

void MemoryAnalytics::progression(Progression status, const std::string& name) {
    recorded.push_back({status, name});
    if (onEvent) onEvent(status, name);
}

} // namespace md
