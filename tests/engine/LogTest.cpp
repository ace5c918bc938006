#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"

namespace {

using engine::Log;
using engine::LogLevel;

// Lines go into slots made with the log and reused after Clear: a line longer than a slot's room,
// lines past the slots made, and a short line in a slot that held a long one all read back whole and
// as written.
TEST(LogTest, LinesReadBackWholeWhateverTheirSlotHeld) {
    Log log;
    log.SetEcho(false);
    const std::string longLine(3 * Log::kReservedLineBytes, 'L');
    log.Warning(longLine);
    for (std::size_t i = 1; i < Log::kReservedLines + 5; ++i) log.Info("line " + std::to_string(i));
    ASSERT_EQ(log.Lines().size(), Log::kReservedLines + 5);
    EXPECT_EQ(log.Lines()[0].text, longLine);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines().back().text, "line " + std::to_string(Log::kReservedLines + 4));

    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(log.Contains("line 1"));
    log.Error("short");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "short");
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("short", LogLevel::Error));
    EXPECT_FALSE(log.Contains("LLL"));
}

}  // namespace
