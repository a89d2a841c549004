/*
 * Reads progression events from saves and JSON lines, counts them per level, and writes the counts
 * as an SVG chart and a text table. runFunnelReport drives it: readFunnelInput appends the events
 * of each input to one list, buildFunnel counts that list in one go, and funnelSvg and funnelTable
 * format the result. Copies are dropped in buildFunnel and not while reading, so the same event in
 * two inputs is still found. A share of -1 means "no value" from the counting through to
 * percent(), which prints it as a dash.
 */
#include "app/run/FunnelReport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "platform/analytics/SqliteAnalytics.h"
#include "platform/services/Json.h"
#include "scenes/Scenes.h"

namespace md {
namespace {

// Compares with the names progressionStatusName gives, so there is no second list of spellings
// here. `status` is left alone when nothing matches.
bool statusFromName(const std::string& text, Progression& status) {
    for (Progression p : {Progression::Start, Progression::Complete, Progression::Fail})
        if (text == progressionStatusName(p)) {
            status = p;
            return true;
        }
    return false;
}

// Decides by content, not by file name. A file of fewer than 16 bytes, or one that cannot be
// opened, gives false, and readFunnelInput then goes on to read it as JSON lines.
bool looksLikeSqlite(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[16] = {};
    in.read(magic, sizeof magic);
    return in.gcount() == 16 && std::string(magic, 15) == "SQLite format 3";
}

// Negative shares are the "no value" mark. Others are rounded to whole percent, so 0.456 gives
// `46%`.
std::string percent(double share) {
    if (share < 0.0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", share * 100.0);
    return text;
}

// Text for SVG: the names come from files, so escape what XML would read.
std::string xml(const std::string& text) {
    // Building a second string keeps the '&' of an entity just added from being escaped again.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

// Appends to `input`, so calls for several paths add up. A failure can come after `files` was
// raised; runFunnelReport then gives up and does not use the counts.
bool readFunnelInput(const std::string& path, FunnelInput& input, std::string& whyNot) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string file = fs::is_directory(path, ec) ? (fs::path(path) / "prefs.db").string() : path;
    if (!fs::exists(file, ec)) {
        whyNot = file + " does not exist";
        return false;
    }
    ++input.files;
    if (looksLikeSqlite(file)) {
        std::vector<SqliteAnalytics::QueuedEvent> queued;
        std::string install;
        if (!SqliteAnalytics::readQueue(file, queued, install, whyNot)) return false;
        // Without an install id the file's path stands in as the player. A seq means something
        // only within a run, so an event without a run gets 0.
        for (const auto& e : queued)
            input.events.push_back({install.empty() ? file : install, e.run, e.run.empty() ? 0 : e.seq, e.status, e.name});
        return true;
    }
    std::ifstream in(file);
    if (!in) {
        whyNot = "cannot read " + file;
        return false;
    }
    std::map<std::string, std::string> m;
    for (std::string line; std::getline(in, line);) {
        // Blank lines, including the lone carriage return of a CRLF file, are not counted as
        // unreadable.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Progression status;
        if (!parseFlatJson(line, m)) {
            ++input.unreadableLines;
            continue;
        }
        // A missing key reads as an empty string here. A line without a type is therefore skipped
        // silently, while a progression line with no name or an unknown status counts as
        // unreadable.
        if (m["type"] != "progression") continue; // the scene and result lines of an --events file
        if (!statusFromName(m["status"], status) || m["name"].empty()) {
            ++input.unreadableLines;
            continue;
        }
        FunnelEvent e;
        e.player = m["install"].empty() ? file : m["install"];
        e.run = m["run"];
        e.seq = e.run.empty() ? 0 : std::atoll(m["seq"].c_str());
        e.status = status;
        e.name = m["name"];
        input.events.push_back(std::move(e));
    }
    return true;
}

// Works in three steps: a row for each game level, then the counts, then the shares derived from
// them. `row` maps a level name to its index, which is the same in `funnel.levels` and
// `startedBy`, so the two must grow together.
Funnel buildFunnel(const std::vector<FunnelEvent>& events) {
    Funnel funnel;
    std::map<std::string, std::size_t> row;
    for (const SceneName& scene : kSceneNames) {
        if (scene.index == 0) continue; // the menu is not a level
        row[scene.name] = funnel.levels.size();
        LevelFunnel level;
        level.name = scene.name;
        level.buildIndex = scene.index;
        funnel.levels.push_back(level);
    }
    std::set<std::tuple<std::string, std::string, long long>> seen;
    std::set<std::string> players, runs;
    std::vector<std::set<std::string>> startedBy(funnel.levels.size());
    for (const FunnelEvent& e : events) {
        // The insert fails when the same player, run and seq were seen before. If a file holds 10
        // distinct events with install and run, naming it twice counts 10 and drops 10. Events
        // without a run have no key to compare and are all counted.
        if (!e.run.empty() && !seen.insert({e.player, e.run, e.seq}).second) {
            ++funnel.copiesDropped;
            continue;
        }
        auto found = row.find(e.name);
        if (found == row.end()) {
            // The index is the size before the push below. The new row keeps buildIndex -1, which
            // marks it as a name the game does not have.
            found = row.emplace(e.name, funnel.levels.size()).first;
            LevelFunnel level;
            level.name = e.name;
            funnel.levels.push_back(level);
            startedBy.emplace_back();
        }
        // Taken only after a possible push_back, which may move the rows and leave an earlier
        // reference dangling.
        LevelFunnel& level = funnel.levels[found->second];
        ++funnel.events;
        players.insert(e.player);
        // The player is part of the key, so equal run ids of two players count as two runs. A
        // player's events without a run together count as one.
        runs.insert(e.player + "/" + e.run);
        switch (e.status) {
        case Progression::Start:
            ++level.starts;
            startedBy[found->second].insert(e.player);
            break;
        case Progression::Complete: ++level.completes; break;
        case Progression::Fail: ++level.fails; break;
        }
    }
    funnel.players = static_cast<int>(players.size());
    funnel.runs = static_cast<int>(runs.size());
    // Needs a pass of its own: drop-off looks at the next level's players, and that set is
    // complete only after the last event.
    for (std::size_t i = 0; i < funnel.levels.size(); ++i) {
        LevelFunnel& level = funnel.levels[i];
        level.players = static_cast<int>(startedBy[i].size());
        // Attempts that were started but never ended stay out of the win rate: 3 completes and 1
        // fail give 0.75 however many starts there were. For retries, 5 starts by 2 players give
        // (5 - 2) / 2 = 1.5.
        const int ended = level.completes + level.fails;
        if (ended > 0) level.winRate = static_cast<double>(level.completes) / ended;
        if (level.players > 0)
            level.retriesPerPlayer = static_cast<double>(level.starts - level.players) / level.players;
        // The next level in build order; the last of the game's levels (and any unknown name) has none.
        const bool hasNext = level.buildIndex > 0 && i + 1 < funnel.levels.size() && funnel.levels[i + 1].buildIndex > 0;
        // If 3 of this level's 4 players also started the next, the drop-off is 0.25. Players who
        // started only the next level do not enter into it. "Next" is simply the following row, so
        // kSceneNames has to be in build order.
        if (hasNext && level.players > 0) {
            int wentOn = 0;
            for (const std::string& p : startedBy[i]) wentOn += startedBy[i + 1].count(p) != 0 ? 1 : 0;
            level.dropOff = 1.0 - static_cast<double>(wentOn) / level.players;
        }
    }
    return funnel;
}

std::string funnelTable(const Funnel& funnel) {
    std::string out;
    char line[256];
    // The column widths here and in the row format below must match. `%-16s` pads but does not
    // shorten, so a longer name pushes the rest of its row to the right.
    std::snprintf(line, sizeof line, "%-3s %-16s %7s %7s %9s %6s %8s %11s %9s\n", "#", "level", "players", "starts",
                  "completes", "fails", "win rate", "retries/pl", "drop-off");
    out += line;
    for (const LevelFunnel& l : funnel.levels) {
        // The temporary strings behind the c_str() calls live until this snprintf call has
        // returned, so the pointers are good for as long as they are read.
        std::snprintf(line, sizeof line, "%-3s %-16s %7d %7d %9d %6d %8s %11s %9s\n",
                      l.buildIndex > 0 ? std::to_string(l.buildIndex).c_str() : "?", l.name.c_str(), l.players,
                      l.starts, l.completes, l.fails, percent(l.winRate).c_str(),
                      l.players > 0 ? fixedDecimals(l.retriesPerPlayer, 2).c_str() : "-", percent(l.dropOff).c_str());
        out += line;
    }
    std::snprintf(line, sizeof line, "%d players, %d runs, %d events (%d copies dropped)\n", funnel.players, funnel.runs,
                  funnel.events, funnel.copiesDropped);
    out += line;
    return out;
}

std::string funnelSvg(const Funnel& funnel, const std::string& subtitle) {
    // Layout in pixels: names on the left, the bars in the middle, the numbers in columns on the right.
    constexpr int kRowHeight = 46, kTop = 118, kNameX = 24, kBarX = 230, kBarWidth = 380;
    // Right edges of the number columns, since their text is anchored at its end. The positions,
    // `headings` and `values` go together by index, and the loops over them count to 7.
    constexpr int kColumns[] = {680, 750, 840, 900, 980, 1100, 1180};
    const char* headings[] = {"players", "starts", "completes", "fails", "win rate", "retries/player", "drop-off"};
    const int width = 1220;
    // The 56 pixels below the last row hold the footnote; 10 levels give 118 + 460 + 56 = 634.
    const int height = kTop + static_cast<int>(funnel.levels.size()) * kRowHeight + 56;
    // Starts at 1 so that the bar width is not divided by zero when nobody started a level.
    int mostPlayers = 1;
    for (const LevelFunnel& l : funnel.levels) mostPlayers = std::max(mostPlayers, l.players);

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"24\" y=\"40\" font-size=\"24\" font-weight=\"bold\" fill=\"#1d2b3a\">Matchday: the level funnel</text>\n";
    svg += "<text x=\"24\" y=\"66\" font-size=\"14\" fill=\"#4a5a6a\">" + xml(subtitle) + "</text>\n";
    // Legend.
    svg += "<rect x=\"" + std::to_string(kBarX) + "\" y=\"84\" width=\"14\" height=\"10\" fill=\"#3b7dd8\"/>"
           "<text x=\"" + std::to_string(kBarX + 20) + "\" y=\"94\" font-size=\"12\" fill=\"#333\">players who started it</text>\n";
    svg += "<rect x=\"" + std::to_string(kBarX + 170) + "\" y=\"84\" width=\"14\" height=\"10\" fill=\"#2e9e52\"/>"
           "<text x=\"" + std::to_string(kBarX + 190) + "\" y=\"94\" font-size=\"12\" fill=\"#333\">won</text>\n";
    svg += "<rect x=\"" + std::to_string(kBarX + 230) + "\" y=\"84\" width=\"14\" height=\"10\" fill=\"#d64541\"/>"
           "<text x=\"" + std::to_string(kBarX + 250) + "\" y=\"94\" font-size=\"12\" fill=\"#333\">lost</text>\n";
    svg += "<rect x=\"" + std::to_string(kBarX + 290) + "\" y=\"84\" width=\"14\" height=\"10\" fill=\"#c8ced6\"/>"
           "<text x=\"" + std::to_string(kBarX + 310) + "\" y=\"94\" font-size=\"12\" fill=\"#333\">unfinished</text>\n";
    for (int c = 0; c < 7; ++c)
        svg += "<text x=\"" + std::to_string(kColumns[c]) + "\" y=\"" + std::to_string(kTop - 8) +
               "\" font-size=\"12\" fill=\"#4a5a6a\" text-anchor=\"end\">" + headings[c] + "</text>\n";

    int y = kTop;
    for (std::size_t i = 0; i < funnel.levels.size(); ++i, y += kRowHeight) {
        const LevelFunnel& l = funnel.levels[i];
        if (i % 2 == 0)
            svg += "<rect x=\"12\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width - 24) + "\" height=\"" +
                   std::to_string(kRowHeight) + "\" fill=\"#f3f6f9\"/>\n";
        const std::string label = (l.buildIndex > 0 ? std::to_string(l.buildIndex) + "  " : "?  ") + l.name;
        svg += "<text x=\"" + std::to_string(kNameX) + "\" y=\"" + std::to_string(y + 28) +
               "\" font-size=\"15\" fill=\"#1d2b3a\">" + xml(label) + "</text>\n";
        // Players who reached the level: the funnel's shape.
        const int reach = l.players * kBarWidth / mostPlayers;
        // Bars are scaled to the level with the most players: 20 players where the top level has
        // 40 give 20 * 380 / 40 = 190 pixels. Multiplying first matters, as this is integer
        // division.
        svg += "<rect x=\"" + std::to_string(kBarX) + "\" y=\"" + std::to_string(y + 8) + "\" width=\"" +
               std::to_string(reach) + "\" height=\"16\" rx=\"3\" fill=\"#3b7dd8\"/>\n";
        // How its attempts went, on the same width as that bar: won, lost, unfinished.
        if (l.starts > 0 && reach > 0) {
            // Completes and fails can outnumber the starts when an input lacks some start events;
            // the larger number keeps both parts within the bar. With a reach of 190, 10 starts, 6
            // completes and 3 fails give 114 and 57 pixels, leaving 19 grey.
            const int total = std::max(l.starts, l.completes + l.fails);
            const int won = l.completes * reach / total;
            const int lost = l.fails * reach / total;
            // The grey bar takes the full width and is drawn first, because SVG paints later
            // shapes on top; what the next two leave uncovered is the unfinished share.
            svg += "<rect x=\"" + std::to_string(kBarX) + "\" y=\"" + std::to_string(y + 28) + "\" width=\"" +
                   std::to_string(reach) + "\" height=\"9\" fill=\"#c8ced6\"/>";
            svg += "<rect x=\"" + std::to_string(kBarX) + "\" y=\"" + std::to_string(y + 28) + "\" width=\"" +
                   std::to_string(won) + "\" height=\"9\" fill=\"#2e9e52\"/>";
            svg += "<rect x=\"" + std::to_string(kBarX + won) + "\" y=\"" + std::to_string(y + 28) + "\" width=\"" +
                   std::to_string(lost) + "\" height=\"9\" fill=\"#d64541\"/>\n";
        }
        const std::string values[] = {std::to_string(l.players),
                                      std::to_string(l.starts),
                                      std::to_string(l.completes),
                                      std::to_string(l.fails),
                                      percent(l.winRate),
                                      l.players > 0 ? fixedDecimals(l.retriesPerPlayer, 2) : "-",
                                      percent(l.dropOff)};
        for (int c = 0; c < 7; ++c) {
            // The -1 of a level with no ended attempt must not turn red, hence the test for 0 or
            // more below. The colour goes by the exact share, so 0.396 is red although it is shown
            // as `40%`.
            std::string colour = "#1d2b3a";
            // The numbers a designer looks for first: hard levels and levels players leave after.
            if (c == 4 && l.winRate >= 0.0 && l.winRate < 0.4) colour = "#c0392b";
            // Needs no such lower test, as -1 is below 0.25 anyway.
            if (c == 6 && l.dropOff >= 0.25) colour = "#c0392b";
            svg += "<text x=\"" + std::to_string(kColumns[c]) + "\" y=\"" + std::to_string(y + 28) +
                   "\" font-size=\"15\" fill=\"" + colour + "\" text-anchor=\"end\">" + xml(values[c]) + "</text>\n";
        }
    }
    svg += "<text x=\"24\" y=\"" + std::to_string(y + 30) +
           "\" font-size=\"12\" fill=\"#4a5a6a\">win rate: completes of the attempts that ended;  retries/player: starts "
           "beyond each player's first;  drop-off: players of the level who never started the next</text>\n";
    svg += "</svg>\n";
    return svg;
}

// `inputs` is taken by value so that the saves folder can be added when it is empty. The first
// input that fails ends the report before the output is opened, so an earlier chart under that
// name survives.
int runFunnelReport(const std::string& outFile, std::vector<std::string> inputs, const std::string& dataDir) {
    if (inputs.empty()) inputs.push_back(dataDir);
    FunnelInput input;
    for (const std::string& path : inputs) {
        std::string whyNot;
        if (!readFunnelInput(path, input, whyNot)) {
            std::fprintf(stderr, "matchday: --report: %s\n", whyNot.c_str());
            return 2;
        }
    }
    const Funnel funnel = buildFunnel(input.events);
    std::string subtitle = std::to_string(funnel.players) + " players, " + std::to_string(funnel.runs) + " runs, " +
                           std::to_string(funnel.events) + " events from " + std::to_string(input.files) +
                           (input.files == 1 ? " file" : " files");
    if (funnel.copiesDropped > 0) subtitle += "; " + std::to_string(funnel.copiesDropped) + " copies dropped";
    if (input.unreadableLines > 0) subtitle += "; " + std::to_string(input.unreadableLines) + " unreadable lines skipped";
    std::ofstream out(outFile, std::ios::trunc);
    out << funnelSvg(funnel, subtitle);
    out.close();
    // Tested after close(), which flushes, so a full disk is noticed as well as a file that could
    // not be opened.
    if (!out) {
        std::fprintf(stderr, "matchday: --report: cannot write %s\n", outFile.c_str());
        return 2;
    }
    // The table goes to standard output and the messages to standard error, so the table can be
    // piped on its own. The flush below puts it ahead of the closing message when both reach the
    // same terminal.
    std::fputs(funnelTable(funnel).c_str(), stdout);
    if (input.unreadableLines > 0) std::printf("%d unreadable lines skipped\n", input.unreadableLines);
    std::fflush(stdout);
    std::fprintf(stderr, "matchday: wrote %s\n", outFile.c_str());
    return 0;
}

} // namespace md
