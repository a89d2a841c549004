/*
 * Bundles the services an engine needs, so a benchmark gets a working one by declaring a single
 * object.
 */
#pragma once
// An engine with in-memory services for benchmarks.
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/analytics/Analytics.h"
#include "platform/services/AppServices.h"
#include "platform/services/Log.h"
#include "platform/services/SocialClient.h"

namespace md::bench {

struct BenchEngine {
    Log log = [] {
        Log l;
        l.setSilenced(true);
        return l;
    }();
    MemoryPrefStore prefs;
    MemoryAnalytics analytics;
    LocalSocialClient social;
    AppServices app;
    // Stays last: members are built in declaration order, so all five services exist before the
    // engine receives them.
    Engine engine{Services{prefs, analytics, social, app, log}};
};

} // namespace md::bench
