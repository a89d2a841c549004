// What the store's writer has committed survives the process being killed at any moment, in order and
// never half of a batch.
#include "platform/prefs/Saves.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/prefs/SqlitePrefStore.h"
#include "platform/services/Log.h"
#include "support/RunGame.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace md {
namespace {

// The child's loop, one tick a round: a batch overwrites "Money" with the round and adds its own key (a
// submit in the middle of the batch must not split it), an event is queued every third round, then the
// round is handed to the writer. The pipe carries -round before each hand-over and +round when the
// writer says it has committed that round. Never returns.
[[noreturn]] void writeUntilKilled(const std::string& dataDir, int reportFd) {
    Log log;
    log.setSilenced(true);
    Saves saves = openSaves(dataDir, log);
    auto* store = dynamic_cast<SqlitePrefStore*>(saves.prefs.get());
    if (!saves.persistent || store == nullptr) _exit(3);
    // Every round is one transaction, so the writer's count of them is the round it has committed.
    store->setCommitListener([store, reportFd] {
        const std::int32_t round = static_cast<std::int32_t>(store->committedTransactions());
        if (write(reportFd, &round, sizeof round) != sizeof round) _exit(4);
    });
    for (std::int32_t round = 1;; ++round) {
        {
            PrefBatch together(*store);
            store->setInt("Money", round);
            store->submit();
            store->setString("key" + std::to_string(round), "value" + std::to_string(round));
        }
        if (round % 3 == 0) saves.analytics->progression(Progression::Complete, "round" + std::to_string(round));
        const std::int32_t handing = -round;
        if (write(reportFd, &handing, sizeof handing) != sizeof handing) _exit(4);
        store->submit();
        usleep(300); // a fast tick's pace, so each commit carries a few rounds
    }
}

TEST(SqliteSavesCrash, KeepEveryCommittedWriteInOrderThroughSigkill) {
    std::mt19937 random(1905);
    for (int run = 0; run < 24; ++run) {
        // Some runs die while the file is still being created; the rest after a few commits.
        const int killAfterCommits = run < 4 ? 0 : std::uniform_int_distribution<int>(1, 25)(random);
        const int extraMicroseconds = std::uniform_int_distribution<int>(0, 4000)(random);
        SCOPED_TRACE("run " + std::to_string(run) + ": kill after " + std::to_string(killAfterCommits) +
                     " commits + " + std::to_string(extraMicroseconds) + " us");
        test::ScratchFolder folder;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t parent = getpid();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            test::tieToTest(parent);
            close(fds[0]);
            writeUntilKilled(folder.path(), fds[1]);
        }
        close(fds[1]);

        std::int32_t committed = 0, handedOver = 0, report = 0;
        auto take = [&] {
            if (report > 0) committed = std::max(committed, report);
            else handedOver = std::max(handedOver, -report);
        };
        while (committed < killAfterCommits && read(fds[0], &report, sizeof report) == sizeof report) take();
        usleep(static_cast<useconds_t>(extraMicroseconds));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit code " << WEXITSTATUS(status);
        // Reports made before the kill are still in the pipe.
        while (read(fds[0], &report, sizeof report) == sizeof report) take();
        close(fds[0]);

        Log log;
        log.setSilenced(true);
        Saves saves = openSaves(folder.path(), log);
        ASSERT_TRUE(saves.persistent);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        // Every committed round is there; one handed over and not yet reported may be too.
        const int money = saves.prefs->getInt("Money");
        EXPECT_GE(money, committed);
        EXPECT_LE(money, handedOver);
        // In order and whole: exactly the rounds up to the one "Money" names.
        int wrong = 0;
        for (int i = 1; i <= handedOver + 1; ++i) {
            const bool present = saves.prefs->getString("key" + std::to_string(i)) == "value" + std::to_string(i);
            if (present != (i <= money)) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "of " << handedOver << " rounds handed over, " << committed << " committed";

        std::set<std::string> queued;
        for (const auto& event : saves.queue->pending(1000)) queued.insert(event.name);
        for (int i = 3; i <= committed; i += 3) EXPECT_EQ(queued.count("round" + std::to_string(i)), 1u) << i;
    }
}

} // namespace
} // namespace md
