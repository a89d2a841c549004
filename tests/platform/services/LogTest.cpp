/*
 * Feeds texts with and without line breaks to a fresh Log and checks that the stored entry and the
 * output on stderr agree.
 */
#include "platform/services/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace md {
namespace {

// Every entry is one line, whatever the text handed in (a library's error message can span lines).
TEST(LogTest, EveryEntryIsOneLine) {
    struct Case {
        const char* text;
        const char* line;
    };
    // A run of breaks becomes a single space, so "\n\n" gives one and not two, and a break at the
    // end leaves no space behind. A text that is empty or only a break still makes an entry, an
    // empty one.
    const Case cases[] = {
        {"store opened", "store opened"},
        {"cannot write: disk I/O error\nwhile committing", "cannot write: disk I/O error while committing"},
        {"first\r\nsecond\n\nthird", "first second third"},
        {"ends with a break\n", "ends with a break"},
        {"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log log;
        testing::internal::CaptureStderr();
        log.info(c.text);
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], c.line);
        EXPECT_EQ(printed, std::string("[matchday] ") + c.line + "\n");
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    }
}

} // namespace
} // namespace md
