// Opening the saves when things are wrong: damaged files, unusable folders, odd values, a failing disk.
#include "platform/prefs/Saves.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/services/Log.h"
#include "support/RunGame.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace md {
namespace {

namespace fs = std::filesystem;

// A line that holds the text several times still counts once, so the result is a number of log
// lines and not of matches.
int countLines(const Log& log, const std::string& text) {
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// Runs fixed SQL on a file directly, as another program (or an older build) would.
void runSql(const std::string& dbPath, const char* sql) {
    sqlite3* db = nullptr;
    // Opening creates the file when it is not there, which is how the damage cases below get a
    // prefs.db out of an empty folder. The ASSERT leaves only this function when it fails, not the
    // test that called it.
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // The message is allocated by sqlite3_exec and belongs to the caller. On success it is still
    // null, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The same seed gives the same bytes in every run, so a failure on random damage can be repeated.
// Each byte is the low eight bits of one draw.
std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// Names come back sorted because a directory is listed in no particular order. Sorting also puts a
// name ahead of the same name with a suffix, so "X" comes before "X-wal"; the damage test relies
// on that when it takes the first entry for the database itself.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Damage {
    const char* name;
    std::function<void(const std::string& folder)> apply; ///< leaves a damaged prefs.db in the folder
    // Must agree with what apply does: when true, the test reads prefs.db-wal before opening and
    // expects to find the same bytes moved aside.
    bool withLog;                                          ///< also leaves a prefs.db-wal
};

const Damage kDamages[] = {
    {"random bytes",
     [](const std::string& folder) {
         // 12,288 bytes of noise for the database and 1,000 for its log, from different seeds so
         // that the two cannot be mistaken for each other when compared later.
         test::writeBytes(folder + "/prefs.db", randomBytes(3 * 4096, 7));
         test::writeBytes(folder + "/prefs.db-wal", randomBytes(1000, 8));
     },
     true},
    {"truncated",
     [](const std::string& folder) {
         {
             Log quiet;
             quiet.setSilenced(true);
             auto store = openPrefStore(folder, quiet);
             // 400 values of 40 characters come to 16,000 bytes, so the half cut off below takes
             // stored data with it.
             for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
         } // closing folds the log into prefs.db
         // Runs only after the store's block has ended, because the size is taken from the
         // finished file. The front half stays as it was, so the file still begins like a proper
         // database.
         fs::resize_file(folder + "/prefs.db", fs::file_size(folder + "/prefs.db") / 2);
     },
     false},
    {"another program's database",
     [](const std::string& folder) {
         // A perfectly readable SQLite file, so it has to be turned down for what it contains and
         // not for being unreadable.
         runSql(folder + "/prefs.db", "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('x', 3);");
     },
     false},
    {"our marker but another layout",
     [](const std::string& folder) {
         // The table names are the ones the saves use, but the columns differ: analytics_queue,
         // for one, has nothing but an id. A check of names and marker alone would let this file
         // through.
         runSql(folder + "/prefs.db",
                "CREATE TABLE prefs(name TEXT, number INTEGER); CREATE TABLE analytics_queue(id INTEGER PRIMARY KEY);"
                "PRAGMA application_id = 1296318809; PRAGMA user_version = 1;");
     },
     false},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedSaves : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedSaves, AreMovedAsideIntactAndAFreshStoreStarts) {
    test::ScratchFolder folder;
    GetParam().apply(folder.path());
    // Both files are read before openSaves, since it renames them and may start new ones under the
    // old names.
    const std::string damaged = test::readBytes(folder / "prefs.db");
    const std::string damagedLog = GetParam().withLog ? test::readBytes(folder / "prefs.db-wal") : "";

    Log log;
    log.setSilenced(true);
    {
        // Lives only inside this block: the folder is held by one opening at a time, so the
        // reopening at the end of the test needs this one gone. The two writes below are what that
        // reopening looks for.
        Saves saves = openSaves(folder.path(), log);
        ASSERT_TRUE(saves.persistent) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(countLines(log, "moved it to"), 1);
        EXPECT_EQ(log.lines().size(), 1u) << "one clear line, no more";
        EXPECT_TRUE(saves.prefs->entries().empty());
        saves.prefs->setInt("Level", 3);
        saves.analytics->progression(Progression::Start, "ThrowIn");
    }

    const std::vector<std::string> aside = filesStartingWith(folder.path(), "prefs.db.corrupt-");
    ASSERT_FALSE(aside.empty());
    // The pattern must match the whole name, eight digits, a hyphen and six digits, so it also
    // proves that the first entry is the database and not its "-wal" companion.
    EXPECT_THAT(aside[0], ::testing::MatchesRegex("prefs\\.db\\.corrupt-[0-9]{8}-[0-9]{6}"));
    EXPECT_EQ(test::readBytes(folder / aside[0]), damaged) << "nothing that was written is lost";
    if (GetParam().withLog) {
        ASSERT_THAT(aside, ::testing::Contains(aside[0] + "-wal"));
        EXPECT_EQ(test::readBytes(folder / (aside[0] + "-wal")), damagedLog);
        // A new prefs.db-wal may well exist, because the fresh store can keep a log of its own.
        // What must not remain is the old log's content, which would then sit beside a database it
        // does not belong to.
        EXPECT_FALSE(fs::exists(folder / "prefs.db-wal") && test::readBytes(folder / "prefs.db-wal") == damagedLog);
    }

    // The fresh store is a real one: it keeps its values, and reopening it finds nothing wrong.
    Log again;
    again.setSilenced(true);
    Saves saves = openSaves(folder.path(), again);
    EXPECT_EQ(saves.prefs->getInt("Level"), 3);
    // The queue is null when saves are off, so this has to stop the test before the next line
    // dereferences it.
    ASSERT_NE(saves.queue, nullptr);
    EXPECT_EQ(saves.queue->pending().size(), 1u);
    EXPECT_TRUE(again.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Saves, DamagedSaves, ::testing::ValuesIn(kDamages), [](const auto& info) {
    std::string name = info.param.name;
    // Test names may hold only letters, digits and underscores, so "another program's database"
    // becomes "another_program_s_database". The cast is needed because isalnum is undefined for
    // negative char values.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

TEST(SavesFolder, ThatCannotBeUsedTurnsSavesOffWithOneLine) {
    struct Case {
        const char* name;
        std::function<std::string(const test::ScratchFolder&)> prepare; ///< returns the data folder to use
    };
    const Case cases[] = {
        {"folder under a regular file",
         [](const test::ScratchFolder& f) {
             // Nothing can be created beneath a regular file, whatever the user's rights, so this
             // case also holds when the tests run as root.
             test::writeBytes(f / "file", "x");
             return f / "file/saves";
         }},
        {"folder is a regular file",
         [](const test::ScratchFolder& f) {
             test::writeBytes(f / "file", "x");
             return f / "file";
         }},
        {"prefs.db is a folder",
         [](const test::ScratchFolder& f) {
             // Here the data folder itself is usable; it is the database's own name that is taken,
             // by a directory.
             fs::create_directories(f / "saves/prefs.db");
             return f / "saves";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder;
        const std::string dataDir = c.prepare(folder);
        Log log;
        log.setSilenced(true);
        Saves saves = openSaves(dataDir, log);
        EXPECT_FALSE(saves.persistent);
        EXPECT_EQ(saves.queue, nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_THAT(log.lines()[0], ::testing::StartsWith("saves are off: "));

        // Both halves carry on in memory, so the game plays the same.
        saves.prefs->setInt("Money", 40);
        EXPECT_EQ(saves.prefs->getInt("Money"), 40);
        int echoed = 0;
        // With no queue to store it in, the event must still reach whoever listens in the process.
        saves.analytics->onEvent = [&](Progression, const std::string&) { ++echoed; };
        saves.analytics->progression(Progression::Fail, "FreeKick");
        EXPECT_EQ(echoed, 1);
        // Playing on without saves adds no further line to the one written at opening.
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// The block that opens and closes the saves first is there to create the prefs table the INSERT
// needs. 1099511627776 is 2^40 and -2147483649 is one below the smallest 32-bit int, so neither
// fits the int that getInt returns.
TEST(SavesValues, OfAnUnusableTypeOrRangeReadAsMissing) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    { openSaves(folder.path(), log); }
    // What an edited file or an older build could leave behind.
    runSql(folder / "prefs.db",
           "INSERT INTO prefs VALUES('real', 1.5), ('blob', x'0102'), ('huge', 1099511627776), ('tiny', -2147483649),"
           "('null', NULL), ('Money', 12);");

    auto store = openPrefStore(folder.path(), log);
    for (const char* key : {"real", "blob", "huge", "tiny", "null"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store->getInt(key), 0);
        EXPECT_EQ(store->getString(key), "");
    }
    // The unusable rows are left out of the listing as well, so six inserted rows give one entry.
    ASSERT_EQ(store->entries().size(), 1u);
    EXPECT_EQ(store->entries()[0].key, "Money");
    // An unusable row does not block its key: a new value takes its place.
    store->setInt("huge", 5);
    EXPECT_EQ(store->getInt("huge"), 5);
    EXPECT_TRUE(log.lines().empty());
}

TEST(SavesFolder, IsHeldByOneGameAtATimeAndASecondOnePlaysWithoutSaving) {
    test::ScratchFolder folder;
    // One log for each opening, so that the lines each one causes can be counted separately.
    Log first, second, third;
    for (Log* log : {&first, &second, &third}) log->setSilenced(true);
    {
        Saves holder = openSaves(folder.path(), first);
        ASSERT_TRUE(holder.persistent);
        holder.prefs->setInt("Money", 300);
        // The second opening reads the file, so the 300 has to be there before it happens.
        holder.prefs->flush();

        Saves other = openSaves(folder.path(), second);
        EXPECT_FALSE(other.persistent);
        EXPECT_EQ(other.queue, nullptr);
        ASSERT_EQ(second.lines().size(), 1u);
        EXPECT_THAT(second.lines()[0], ::testing::HasSubstr("in use by another running game"));
        EXPECT_EQ(other.prefs->getInt("Money"), 300) << "it starts from the saves as they are";
        other.prefs->setInt("Money", 1);
        // Flushing pushes the second game to write if it ever would; the reopening below shows
        // that the file kept 300.
        other.prefs->flush();
        EXPECT_EQ(holder.prefs->getInt("Money"), 300);
        // Written after the second game came and left unflushed, so finding it later shows that
        // the holder went on saving and that closing it stores what is pending.
        holder.prefs->setInt("league", 2);
    }
    // Once the first game is gone, the next one holds the folder.
    Saves next = openSaves(folder.path(), third);
    EXPECT_TRUE(next.persistent);
    EXPECT_TRUE(third.lines().empty());
    EXPECT_EQ(next.prefs->getInt("Money"), 300) << "the second game wrote nothing";
    EXPECT_EQ(next.prefs->getInt("league"), 2);
}

TEST(SavesFolder, HeldByThisProcessMakesTheGameSayItAndSaveNothing) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    Saves holder = openSaves(folder.path(), log);
    holder.prefs->setInt("Money", 300);
    holder.prefs->flush();

    int status = -1;
    // The game runs as a separate process while this test still holds the folder. It sets Money to
    // 1, which must show up in its own printout and nowhere else.
    const std::string out =
        test::runGame("--headless --seconds 0.1 --data " + folder.path() + " --set Money=1 --print-prefs", status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(out, ::testing::HasSubstr("saves are off: the saves in " + folder.path() +
                                          " are in use by another running game"));
    EXPECT_THAT(out, ::testing::HasSubstr("\"Money\":1")) << "it plays on, in memory";
    EXPECT_EQ(holder.prefs->getInt("Money"), 300);
    // Assigning an empty Saves closes the holder and gives the folder up; only then can the next
    // line open it and read what is really stored.
    holder = Saves{};
    EXPECT_EQ(openPrefStore(folder.path(), log)->getInt("Money"), 300) << "the second game saved nothing";
}

// Saves that can be read but not written. Each case runs in a child process that cannot write them
// (no write permission, or a file size limit of 0 bytes as a full disk gives); the parent checks after.
struct Unwritable {
    const char* name;
    // Called in the child after the fork, since it changes the whole process in ways that could
    // not be taken back for the tests that follow.
    std::function<void(const std::string& folder)> inChild;
    Keeping told; ///< what the player is told
};

// In read_only the group is dropped before the user, because a process that has given up root may
// no longer change its group. Exit code 20 means the fault could not be set up, apart from the
// codes 1 to 6 of the checks.
const Unwritable kUnwritables[] = {
    {"read_only",
     [](const std::string& folder) {
         // Root may write anything: become nobody, who may only read the root-owned folder and file.
         if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(20);
         (void)folder;
     },
     Keeping::ReadOnly},
    {"disk_full",
     [](const std::string&) {
         // Going over the file size limit raises this signal, which ends the process by default.
         // Once ignored, the write itself fails and the store gets to handle the error.
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit none{0, 0};
         if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(20);
     },
     Keeping::DiskFull},
};

void PrintTo(const Unwritable& unwritable, std::ostream* out) { *out << unwritable.name; }

class UnwritableSaves : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableSaves, AreReadAndPlayGoesOnInMemorySayingSoOnce) {
    test::ScratchFolder folder;
    const std::string dataDir = folder / "saves";
    {
        Log log;
        log.setSilenced(true);
        Saves saves = openSaves(dataDir, log);
        saves.prefs->setInt("Money", 1250);
        saves.prefs->setString("Clothesmat", "013");
    }
    // Taken once the saves are closed, so these are the final bytes that the child must leave
    // unchanged.
    const std::string before = test::readBytes(dataDir + "/prefs.db");
    // Readable by all, writable by the owner only (a non-root owner loses that too).
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    // Without write permission on the folder no new file can be created in it either, such as a
    // log beside the database.
    fs::permissions(dataDir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dataDir + "/prefs.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // Read before the fork, because in the child getpid would return the child's own id.
    const pid_t parent = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through exit codes, as a GoogleTest failure recorded in its copy of memory
    // would never reach the parent. Using _exit also keeps it from running the destructors of
    // objects it shares by copy with the parent, the scratch folder among them.
    if (child == 0) {
        test::tieToTest(parent);
        GetParam().inChild(dataDir);
        Log log;
        log.setSilenced(true);
        Saves saves = openSaves(dataDir, log);
        if (saves.persistent) _exit(1);
        if (saves.prefs->getInt("Money") != 1250 || saves.prefs->getString("Clothesmat") != "013") _exit(2);
        if (log.lines().size() != 1 || log.lines()[0].find("plays on from them") == std::string::npos) _exit(3);
        saves.prefs->setInt("Money", 750);
        saves.prefs->flush();
        if (saves.prefs->getInt("Money") != 750) _exit(4);
        // The failed write of 750 must not add a second line: the one from opening has already
        // said it.
        if (log.lines().size() != 1) _exit(5);
        if (saves.prefs->keeping() != GetParam().told) _exit(6);
        _exit(0);
    }
    const int status = test::waitOrKill(child, test::kGameDeadlineSeconds);
    // Permissions come back before any assertion can end the test, since files in a folder without
    // write permission cannot be removed.
    fs::permissions(dataDir, fs::perms::owner_all);
    fs::permissions(dataDir + "/prefs.db", fs::perms::owner_read | fs::perms::owner_write);
    // A child ended by a signal has no exit code to read, so the test stops here in that case.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 saved, 2 lost the values, 3 not one clear line, 4/5 no play in memory, 6 the player is told otherwise";
    EXPECT_EQ(test::readBytes(dataDir + "/prefs.db"), before) << "the saves are left as they were";
}

INSTANTIATE_TEST_SUITE_P(Saves, UnwritableSaves, ::testing::ValuesIn(kUnwritables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavesDefaultFolder, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg; ///< null: unset
        const char* home;
        const char* expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, so those rows expect the same folder
    // under HOME as the null one.
    const Case cases[] = {
        {"/data/user", "/home/p", "/data/user/matchday"},
        {nullptr, "/home/p", "/home/p/.local/share/matchday"},
        {"", "/home/p", "/home/p/.local/share/matchday"},
        {"relative/dir", "/home/p", "/home/p/.local/share/matchday"},
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate what getenv returned. Afterwards the
    // pointer serves only to tell whether the variable was set at all.
    const std::string xdgBefore = savedXdg ? savedXdg : "";
    const std::string homeBefore = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // The unset branch is needed because the variable still holds the previous case's value.
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1); else unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(defaultDataDir(), c.expected);
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's folders.
    if (savedXdg) setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    setenv("HOME", homeBefore.c_str(), 1);
}

} // namespace
} // namespace md
