// A write that returned survives the process being killed at any moment.
#include "platform/prefs/Saves.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/prefs/SqliteAnalytics.h"
#include "platform/services/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace md {
namespace {

// The child's loop: each round overwrites one key, adds another and queues an event every third round,
// then reports the round on the pipe. Never returns.
[[noreturn]] void writeUntilKilled(const std::string& dataDir, int ackFd) {
    Log log;
    log.setSilenced(true);
    Saves saves = openSaves(dataDir, log);
    if (!saves.persistent) _exit(3);
    for (std::int32_t round = 1;; ++round) {
        saves.prefs->setInt("Money", round);
        saves.prefs->setString("key" + std::to_string(round), "value" + std::to_string(round));
        if (round % 3 == 0) saves.analytics->progression(Progression::Complete, "round" + std::to_string(round));
        if (write(ackFd, &round, sizeof round) != sizeof round) _exit(4);
    }
}

TEST(SqliteSavesCrash, KeepEveryAcknowledgedWriteThroughSigkill) {
    std::mt19937 random(1905);
    for (int run = 0; run < 24; ++run) {
        // Some runs die while the file is still being created; the rest after a few rounds.
        const int killAfterRounds = run < 4 ? 0 : std::uniform_int_distribution<int>(1, 25)(random);
        const int extraMicroseconds = std::uniform_int_distribution<int>(0, 4000)(random);
        SCOPED_TRACE("run " + std::to_string(run) + ": kill after " + std::to_string(killAfterRounds) + " rounds + " +
                     std::to_string(extraMicroseconds) + " us");
        test::ScratchFolder folder;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(folder.path(), fds[1]);
        }
        close(fds[1]);

        std::int32_t acknowledged = 0, round = 0;
        while (acknowledged < killAfterRounds && read(fds[0], &round, sizeof round) == sizeof round) acknowledged = round;
        usleep(static_cast<useconds_t>(extraMicroseconds));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit code " << WEXITSTATUS(status);
        // Rounds reported before the kill are still in the pipe.
        while (read(fds[0], &round, sizeof round) == sizeof round) acknowledged = round;
        close(fds[0]);

        Log log;
        log.setSilenced(true);
        Saves saves = openSaves(folder.path(), log);
        ASSERT_TRUE(saves.persistent);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        // The round after the last report may have been written without being reported.
        const int money = saves.prefs->getInt("Money");
        EXPECT_GE(money, acknowledged);
        EXPECT_LE(money, acknowledged + 1);
        int missing = 0;
        for (int i = 1; i <= acknowledged; ++i)
            if (saves.prefs->getString("key" + std::to_string(i)) != "value" + std::to_string(i)) ++missing;
        EXPECT_EQ(missing, 0) << "of " << acknowledged << " acknowledged keys";

        std::set<std::string> queued;
        for (const auto& event : saves.queue->pending(1000)) queued.insert(event.name);
        for (int i = 3; i <= acknowledged; i += 3) EXPECT_EQ(queued.count("round" + std::to_string(i)), 1u) << i;
    }
}

} // namespace
} // namespace md
