#pragma once
// The funnel report (`matchday --report FILE [INPUT...]`, `scripts/funnel`): where players stop and which
// levels are too hard or too easy, from the progression events of many players.
//
// Inputs are saves folders or files (their queue: events not delivered yet) and newline-delimited JSON
// files: what a collector stores (one event object per line, with install, run and seq) or --events
// files (one run each; their other lines are skipped). Copies are dropped by (install, run, seq).
// A player is an install; an --events file, which has no install, counts as a player of its own.
//
// Per level in build order: players who started it, starts, completes, fails, win rate (completes of the
// attempts that ended), retries per player (starts beyond each player's first) and drop-off to the next
// level (players who started this one and never started the next). The chart is an SVG with the
// numbers beside the bars; the same table is printed as text.
#include <string>
#include <vector>

#include "platform/analytics/Analytics.h"

namespace md {

struct FunnelEvent {
    std::string player; ///< install id, or the input's name when it has none
    std::string run;
    long long seq = 0;  ///< with `run`, the key copies share; 0 when the input has no key
    Progression status = Progression::Start;
    std::string name;
};

struct FunnelInput {
    std::vector<FunnelEvent> events;
    int files = 0;
    int unreadableLines = 0; ///< lines that were neither an event nor another --events line
};

/// Adds the events of `path` (a saves folder, a saves file or an NDJSON file); false, with the reason, when
/// it cannot be read.
bool readFunnelInput(const std::string& path, FunnelInput& input, std::string& whyNot);

struct LevelFunnel {
    std::string name;
    int buildIndex = -1; ///< -1 for a name the game does not have
    int players = 0, starts = 0, completes = 0, fails = 0;
    double winRate = -1.0;          ///< completes / (completes + fails); -1 when no attempt ended
    double retriesPerPlayer = 0.0;  ///< (starts - players) / players
    double dropOff = -1.0;          ///< share of this level's players who never started the next; -1 for the last
};

struct Funnel {
    std::vector<LevelFunnel> levels;
    int players = 0, runs = 0, events = 0, copiesDropped = 0;
};

/// Counts `events` per level, the game's levels in build order first (every one, even when no one reached it),
/// then any other names in the order they first appear.
Funnel buildFunnel(const std::vector<FunnelEvent>& events);
/// The chart as an SVG document.
std::string funnelSvg(const Funnel& funnel, const std::string& subtitle);
/// The numbers as a text table.
std::string funnelTable(const Funnel& funnel);

/// `matchday --report FILE INPUT...`: reads every input (the --data folder when none), writes the SVG and
/// prints the table; the exit status (2 when an input cannot be read or the file cannot be written).
int runFunnelReport(const std::string& outFile, std::vector<std::string> inputs, const std::string& dataDir);

} // namespace md
