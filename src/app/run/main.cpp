// matchday: the game. Parses the command line, opens the saves and runs the fixed-tick loop, in a window
// or headless; in a web page the command line is built from the page's query. See README for the options.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/run/CommandLine.h"
#include "app/run/FunnelReport.h"
#include "app/run/Session.h"
#include "app/run/WindowedRun.h"
#include "scenes/Scenes.h"
#ifdef __EMSCRIPTEN__
#include "app/run/web/BrowserRun.h"
#endif

int main(int argc, char** argv) {
#ifndef __EMSCRIPTEN__
    // A file that may grow no further (a size limit set on the running game) fails its write like a full
    // disk, which the saves and the output files handle, instead of ending the game with a signal.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = md::parseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "matchday: %s\n", error.c_str());
        return 2;
    }
    if (!cl->dataDirNote.empty()) std::fprintf(stderr, "matchday: %s\n", cl->dataDirNote.c_str());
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
    // A write to an output file that failed makes the run's exit an error, once everything else is done.
    for (const std::string& failure : session->outputFailures()) std::fprintf(stderr, "matchday: %s\n", failure.c_str());
    if (!session->outputFailures().empty() && status == 0) status = 1;
    return status;
}
