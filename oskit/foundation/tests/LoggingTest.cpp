/*
 * Checks the path of a log message from the macros through the shared logger to the console line.
 * Captures stand in for the real outputs while they are alive, so most tests read entries back as
 * data. The last test runs without a capture in a child process and looks at what really reaches
 * standard error.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "VirtualClockFixture.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/Logger.h"

using namespace oskit;

namespace {

TEST(ConsoleLogTest, CaptureTakesEachMessageExactlyAndReleasesTheConsole)
{
    {
        // The inner block ends this capture, so the later one must start with no messages from it.
        ConsoleCapture capture;
        ConsoleLog::write("[warn]: f: x\n");
        ConsoleLog::write("");
        EXPECT_EQ(capture.messages(), (std::vector<std::string>{"[warn]: f: x\n", ""}));
    }
    ConsoleCapture later;
    EXPECT_TRUE(later.messages().empty());
}

TEST(ConsoleLogTest, StandardErrorLineHasTimeProcessAndOneLineFeed)
{
    const long long when = 1'767'225'600'250'000;
    const std::string pid = "[" + std::to_string(::getpid()) + ":";
    for (const char* message : {"text", "text\n"}) {
        const std::string line = ConsoleLog::formatLine(message, when);
        EXPECT_EQ(line.rfind(ConsoleLog::timestamp(when) + " ", 0), 0u) << line;
        EXPECT_NE(line.find(pid), std::string::npos) << line;
        // The tail "] text" plus a line feed is 7 characters. Both messages must end this way, so
        // a line feed is added only where the message lacks one.
        EXPECT_EQ(line.substr(line.size() - 7), "] text\n") << line;
    }
    // The date and time down to the second fill the first 19 characters, which leaves the
    // milliseconds.
    EXPECT_EQ(ConsoleLog::timestamp(when).substr(19), ".250");
    EXPECT_EQ(ConsoleLog::timestamp(-1).substr(19), ".999");  // before 1970 the fraction still counts up
}

class LoggerTest : public VirtualClockFixture {
protected:
    LogCapture capture;
};

TEST_F(LoggerTest, EntriesCarryLevelSourceAndTheFormattedText)
{
    // The log call must stay on the very next line, or the expected line number is wrong.
    const int line = __LINE__ + 1;
    OSKIT_LOG_INFO("%s send_MSG:msgID:%s", "-[XJMsgManager sendMsg:]", "A-1");
    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Info);
    EXPECT_EQ(entries[0].message, "-[XJMsgManager sendMsg:] send_MSG:msgID:A-1");
    EXPECT_EQ(entries[0].line, line);
    EXPECT_EQ(entries[0].function, "TestBody");
    EXPECT_NE(entries[0].file.find("LoggingTest.cpp"), std::string::npos);
    // Exact equality holds because the virtual clock stands still between the log call and this
    // check.
    EXPECT_EQ(entries[0].wallMicros, clock->wallMicros());
}

TEST_F(LoggerTest, QueuedAndImmediateEntriesKeepTheirOrderAndTheLevelFilters)
{
    // The level belongs to the shared logger, so it is set back to Verbose at the end for the
    // tests that follow.
    Logger::shared().setLevel(LogLevel::Info);
    OSKIT_LOG_DEBUG("hidden");
    OSKIT_LOG_INFO("first");
    OSKIT_LOG_WARN("second");
    OSKIT_LOG_ERROR("MSGDB_ERROR:msgID:%s sql:%s", "m1", "INSERT INTO Message VALUES(?)");
    EXPECT_EQ(capture.messages(),
              (std::vector<std::string>{"first", "second", "MSGDB_ERROR:msgID:m1 sql:INSERT INTO Message VALUES(?)"}));
    // Asking for one level gives that level alone; the error, though more severe, is left out.
    EXPECT_EQ(capture.messages(LogLevel::Warning), std::vector<std::string>{"second"});
    Logger::shared().setLevel(LogLevel::Verbose);
}

TEST_F(LoggerTest, StandardErrorFormShowsLevelFileLineAndFunction)
{
    LogEntry entry{LogLevel::Warning, "/src/IMSDK/network/XJSocketClient.cpp", "read", 42, "socket:didReadData null",
                   clock->wallMicros()};
    const std::string line = Logger::formatEntry(entry);
    // The text before the first " [" is cut off. The file's folders must be gone from the rest.
    EXPECT_EQ(line.substr(line.find(" [")), " [W] XJSocketClient.cpp:42 read: socket:didReadData null");
}

TEST(LoggerExitTest, QueuedEntriesAreWrittenWhenTheProcessExits)
{
    // The child exits right after 5000 log calls. Finding the last one, 4999, in its standard
    // error shows that exit waits for the queue to be written out.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 5000; ++i) {
                OSKIT_LOG_INFO("line %d", i);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), R"(\[I\] LoggingTest\.cpp:[0-9]+ TestBody: line 4999)");
}

}  // namespace
