// Behaviour every preference store shares, checked on the in-memory one and on the SQLite one.
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/Saves.h"
#include "platform/services/Log.h"
#include "platform/prefs/ScratchFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace md {
namespace {

// Two groups of tests use preference stores through the PrefStore interface. The first runs each
// case twice, on a MemoryPrefStore and on a store opened in a scratch folder, and expects the same
// answers from both. The second works on disk alone: it writes in an inner scope, lets the end of
// the scope close the store, then opens the same folder again and compares.
struct StoreKind {
    const char* name;
    bool onDisk;
};

// Members are destroyed in reverse order, so the store goes first, while the folder and the log it
// was opened with still exist. Keep store declared last.
class PrefStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        log.setSilenced(true);
        store = GetParam().onDisk ? openPrefStore(folder.path(), log) : std::make_unique<MemoryPrefStore>();
        // Without this check a store that had fallen back to memory could pass the same cases, and
        // the Sqlite runs would prove nothing about the disk.
        ASSERT_FALSE(log.contains("saves are off"));
    }

    test::ScratchFolder folder;
    Log log;
    std::unique_ptr<PrefStore> store;
};

TEST_P(PrefStoreContract, AKeyHoldsOneTypeAndTheOtherReadsAsMissing) {
    store->setInt("Money", 250);
    EXPECT_EQ(store->getString("Money"), "");

    store->setString("Money", "250");
    EXPECT_EQ(store->getInt("Money"), 0) << "a string is not parsed as a number";
    EXPECT_EQ(store->getString("Money"), "250");

    store->setInt("Money", 7);
    EXPECT_EQ(store->getString("Money"), "");
    // Three writes to one key leave one entry: a write of the other type replaces the value
    // instead of adding a second one beside it.
    ASSERT_EQ(store->entries().size(), 1u);
    EXPECT_TRUE(store->entries()[0].isInt);
    EXPECT_EQ(store->getInt("Nothing"), 0);
    EXPECT_EQ(store->getString("Nothing"), "");
}

TEST_P(PrefStoreContract, DeleteAllEmptiesTheStoreAndItStaysUsable) {
    store->setInt("Level", 4);
    store->setString("Clothesmat", "013");
    store->setInt("block", 1);
    store->deleteAll();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(store->getInt("Level"), 0);
    EXPECT_EQ(store->getString("Clothesmat"), "");

    store->setInt("Level", 1);
    EXPECT_EQ(store->getInt("Level"), 1);
}

TEST_P(PrefStoreContract, EntriesListEveryKeySortedByBytes) {
    store->setInt("league", 3);
    store->setString("AnimAlls", "01");
    store->setInt("Level", -2);
    store->setString("", "empty key");
    // The first byte, 0xc3, is above every ASCII byte, but only if bytes compare as unsigned; as
    // signed chars they would be negative and sort first.
    store->setString("\xc3\xa9t\xc3\xa9", "accented key sorts after ASCII");

    const std::vector<PrefStore::Entry> entries = store->entries();
    std::vector<std::string> keys;
    for (const auto& entry : entries) keys.push_back(entry.key);
    // "Level" comes before "league" because 'L' is 0x4c and 'l' is 0x6c. An order that ignores
    // case would swap them, since 'a' comes before 'v'.
    EXPECT_EQ(keys, (std::vector<std::string>{"", "AnimAlls", "Level", "league", "\xc3\xa9t\xc3\xa9"}));
    EXPECT_FALSE(entries[1].isInt);
    EXPECT_EQ(entries[1].stringValue, "01");
    EXPECT_TRUE(entries[2].isInt);
    EXPECT_EQ(entries[2].intValue, -2);
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreContract,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class SqlitePrefStoreFile : public ::testing::Test {
protected:
    void SetUp() override { log.setSilenced(true); }
    // Callers let the previous store go out of scope first, so what they read back has come
    // through the file.
    std::unique_ptr<PrefStore> reopen() { return openPrefStore(folder / "nested/data", log); }

    test::ScratchFolder folder;
    Log log;
};

TEST_F(SqlitePrefStoreFile, ValuesSurviveClosingAndReopening) {
    // The explicit length keeps all three bytes; built from the literal alone, the string would
    // end at the zero byte and hold just "a".
    const std::string withZeroByte("a\0b", 3);
    // Longer than SQLite's largest page, 65536 bytes, so the value cannot fit in a single page.
    const std::string longText(100000, 'x');
    {
        auto store = reopen(); // also creates the missing folders
        store->setInt("Level", 11);
        store->setInt("lowest", std::numeric_limits<int>::min());
        store->setInt("highest", std::numeric_limits<int>::max());
        store->setString("Clothesmat", "0352");
        store->setString("zero byte", withZeroByte);
        store->setString("long", longText);
        store->setString("empty", "");
        store->setInt("replaced", 1);
        store->setString("replaced", "now a string");
    }
    auto store = reopen();
    EXPECT_EQ(store->getInt("Level"), 11);
    EXPECT_EQ(store->getInt("lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->getInt("highest"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->getString("Clothesmat"), "0352");
    EXPECT_EQ(store->getString("zero byte"), withZeroByte);
    EXPECT_EQ(store->getString("long"), longText);
    EXPECT_EQ(store->getInt("replaced"), 0);
    EXPECT_EQ(store->getString("replaced"), "now a string");
    // Nine writes went to eight keys, "replaced" being written twice. getString gives "" for a
    // missing key too, so the count is what shows that "empty" was kept.
    EXPECT_EQ(store->entries().size(), 8u) << "the empty string is a value, not a missing key";
    EXPECT_FALSE(log.contains("saves are off"));
}

TEST_F(SqlitePrefStoreFile, SqlLookingKeysAndValuesAreStoredVerbatim) {
    // Pasted into a statement, the quotes would end the literal and run the rest as SQL. "?1" and
    // ":key" look like bound parameters, and "%_*" holds pattern wildcards.
    const std::vector<std::string> tricky = {
        "'; DROP TABLE prefs; --", "\" OR 1=1 --", "Robert'); DELETE FROM prefs WHERE ('1'='1", "?1", ":key", "%_*",
    };
    {
        auto store = reopen();
        store->setInt("Money", 90);
        for (const std::string& text : tricky) store->setString(text, text);
        store->setString("value only", "'); DELETE FROM prefs; --");
    }
    auto store = reopen();
    for (const std::string& text : tricky) {
        SCOPED_TRACE(text);
        EXPECT_EQ(store->getString(text), text);
        EXPECT_EQ(store->getInt(text), 0);
    }
    EXPECT_EQ(store->getString("value only"), "'); DELETE FROM prefs; --");
    EXPECT_EQ(store->getInt("Money"), 90);
    // Six tricky keys plus "Money" and "value only" make eight; a key that matched another as a
    // pattern would lower the count.
    EXPECT_EQ(store->entries().size(), tricky.size() + 2);
}

} // namespace
} // namespace md
