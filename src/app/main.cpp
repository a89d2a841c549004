// matchday: the game. Parses the command line, opens the saves and runs the fixed-tick loop, in a window
// or headless; in a web page the command line is built from the page's query. See README for the options.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FunnelReport.h"
#include "app/Session.h"
#include "app/WindowedRun.h"
#include "scenes/Scenes.h"
#ifdef __EMSCRIPTEN__
#include "app/web/BrowserRun.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = md::parseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "matchday: %s\n", error.c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(md::usageText(), stdout);
        return 0;
    }
    if (!cl->report.empty()) return md::runFunnelReport(cl->report, cl->reportInputs, cl->session.dataDir);
    if (!md::checkFiles(*cl, error)) {
        std::fprintf(stderr, "matchday: %s\n", error.c_str());
        return 2;
    }
    // A bad input script stops the run before anything opens.
    if (!cl->session.inputFile.empty()) {
        std::vector<std::string> problems;
        md::readInputScript(cl->session.inputFile, problems);
        for (const auto& e : problems)
            std::fprintf(stderr, "matchday: input script %s: %s\n", cl->session.inputFile.c_str(), e.c_str());
        if (!problems.empty()) return 2;
    }
    const md::SessionMaker makeSession = [&cl] { return std::make_unique<md::Session>(cl->session, md::gameScenes()); };
#ifdef __EMSCRIPTEN__
    if (!cl->headless) return md::runInBrowser(makeSession(), *cl);
#endif
    std::unique_ptr<md::Session> session;
    int status = 0;
    if (cl->headless) {
        if (!cl->screenshot.empty()) std::fprintf(stderr, "matchday: --screenshot needs a window (drop --headless)\n");
        session = makeSession();
        status = md::runHeadless(*session, *cl);
    } else {
        // The session is made while the window opens.
        status = md::runWindowed(makeSession, *cl, session);
    }
    if (cl->printPrefs) std::printf("%s\n", session->prefsJson().c_str());
    return status;
}
