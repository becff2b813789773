/*
 * Sends lines through the CRtLog singleton and reads the resulting info and error files back.
 * LogSandbox provides the folder, the configuration and a fixed clock, which is why names and time
 * stamps can be compared exactly. A test that needs a configuration writes it before its first log
 * line. The recorder tests need no files and check only how values are turned into text.
 */
#include "platform/network/RtLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <regex>

#include "LogTestSupport.h"

namespace {
// Stands at the end of a file still in use and is overwritten by the next write, unlike
// kEndOfFile, which closes a full file.
const std::string kEndMarker = ">>>>> End of Log <<<<<\n";
const std::string kEndOfFile = "-----------------------------  END OF FILE  -----------------------------\n";

// Logs under module 0, whose lines carry no module name in brackets.
void Log(uint32_t level, const char* text) { CRtLog::Instance()->TraceString(level, 0, text); }

std::string InfoFile(const LogSandbox& box, const char* date = "20260314", int index = 0) {
  return box.LogDir() + "/" + LogFileName("info", date, index);
}

std::string ErrorFile(const LogSandbox& box, const char* date = "20260314", int index = 0) {
  return box.LogDir() + "/" + LogFileName("error", date, index);
}
}  // namespace

TEST(RtLogRecorder, FormatsEveryArgumentKind) {
  char buffer[256];
  CRtLog::CRtLogRecorder recorder(buffer, sizeof(buffer));
  const char* none = nullptr;
  // A char is written as its number, so 'A' gives 65, and a null string adds nothing.
  recorder << "a=" << -5 << " b=" << 7u << " c=" << -9L << " d=" << 11UL << " e=" << -13LL << " f=" << 15ULL
           << " g=" << static_cast<short>(-2) << " h=" << 'A' << none << " s=" << CRtString("txt");
  EXPECT_STREQ("a=-5 b=7 c=-9 d=11 e=-13 f=15 g=-2 h=65 s=txt", static_cast<char*>(recorder));
}

TEST(RtLogRecorder, PointerIsHexAndHexFlagLastsForOneNumber) {
  char buffer[256];
  CRtLog::CRtLogRecorder recorder(buffer, sizeof(buffer));
  // The pointer is written in hex with a "0x" prefix. Had the hex mode lasted, 255 would come out
  // as "ff".
  recorder << reinterpret_cast<const void*>(0xbeef) << " " << 255;
  EXPECT_STREQ("0xbeef 255", static_cast<char*>(recorder));
}

TEST(RtLogRecorder, LeavesTheLast64BytesFree) {
  // 100 bytes less the 64 reserved ones leave 36 for text. The 40 digits are cut there, the number
  // that follows adds nothing, and the terminator goes to index 36.
  char buffer[100];
  std::memset(buffer, 'z', sizeof(buffer));
  CRtLog::CRtLogRecorder recorder(buffer, sizeof(buffer));
  recorder << "0123456789012345678901234567890123456789" << 123456789;
  EXPECT_EQ(36u, std::strlen(buffer));
  EXPECT_EQ("012345678901234567890123456789012345", std::string(buffer));
  EXPECT_EQ('z', buffer[37]);  // nothing written behind the terminator
}

TEST(RtLog, WithoutConfigBothFilesOpenWithDefaultsAndLevelZeroGoesToBoth) {
  LogSandbox box;
  Log(0, "first failure");
  Log(1, "a warning");
  Log(5, "detail");

  EXPECT_EQ((std::vector<std::string>{LogFileName("error", "20260314", 0), LogFileName("info", "20260314", 0)}),
            ListFolder(box.LogDir()));
  std::string info = ReadWholeFile(InfoFile(box));
  std::string error = ReadWholeFile(ErrorFile(box));
  // The thread shown in a line is the pthread_self value in decimal.
  std::string thread = std::to_string(static_cast<unsigned long>(::pthread_self()));
  std::string pid = "$PID: " + std::to_string(::getpid()) + "\n";
  // The info file holds the lines of the three levels, the error file only the one of level 0.
  // Both begin with the process id.
  EXPECT_EQ(pid + "$20260314 10:00:00.250 " + thread + " ERROR: first failure\n" + "$20260314 10:00:00.250 " +
                thread + " WARN: a warning\n" + "$20260314 10:00:00.250 " + thread + " DEBUG: detail\n" + kEndMarker,
            info);
  EXPECT_EQ(pid + "$20260314 10:00:00.250 " + thread + " ERROR: first failure\n" + kEndMarker, error);

  struct stat folder {};
  ASSERT_EQ(0, ::stat(box.LogDir().c_str(), &folder));
  // Other users must have no write permission on the log folder.
  EXPECT_EQ(0u, folder.st_mode & S_IWOTH);
}

TEST(RtLog, SwitchedOffLevelSkipsTheFileButStillReachesTheConsole) {
  LogSandbox box;
  // Only level 5 is switched off here. Level 2 has no entry of its own, and it keeps its name INFO
  // and still reaches the file although LOG_LEVEL_ALL is false.
  box.WriteConfig("[LOG]\nLOG_LEVEL_ALL=false\nLOG_LEVEL_5=DEBUG,false\n");
  testing::internal::CaptureStderr();
  Log(5, "quiet detail");
  Log(2, "loud info");
  std::string console = testing::internal::GetCapturedStderr();

  std::string info = ReadWholeFile(InfoFile(box));
  EXPECT_EQ(std::string::npos, info.find("quiet detail"));
  EXPECT_NE(std::string::npos, info.find(" INFO: loud info\n"));
  EXPECT_NE(std::string::npos, console.find(":quiet detail\n"));
}

TEST(RtLog, NamingLevelZeroLeavesTheOtherLevelsUnnamed) {
  LogSandbox box;
  // Once level 0 is named in the configuration, the default names are not filled in: level 1 has
  // an empty name instead of WARN. Both "," and ";" separate the name from the switch.
  box.WriteConfig("[log]\nLOG_LEVEL_0 = ERR,true\nLOG_LEVEL_3=Stats;true\n");
  Log(0, "zero");
  Log(1, "one");
  Log(3, "three");
  std::string info = ReadWholeFile(InfoFile(box));
  EXPECT_NE(std::string::npos, info.find(" ERR: zero\n"));
  EXPECT_NE(std::string::npos, info.find(" : one\n"));
  EXPECT_NE(std::string::npos, info.find(" Stats: three\n"));
}

TEST(RtLog, SmallLevelMaximumIsRaisedToFourAndHigherLevelsAreDropped) {
  LogSandbox box;
  // The maximum of 2 becomes 4, so level 4 is logged. Level 5 lies above it and is dropped from
  // the console as well, unlike a level that is merely switched off.
  box.WriteConfig("[LOG]\nLOG_LEVEL_MAX=2\n");
  testing::internal::CaptureStderr();
  Log(5, "too deep");
  Log(4, "function");
  std::string console = testing::internal::GetCapturedStderr();
  std::string info = ReadWholeFile(InfoFile(box));
  EXPECT_EQ(std::string::npos, info.find("too deep"));
  EXPECT_EQ(std::string::npos, console.find("too deep"));
  EXPECT_NE(std::string::npos, info.find(" FUNC: function\n"));
}

TEST(RtLog, ModuleNameIsShownForOtherModulesAndOutOfRangeModulesAreDropped) {
  LogSandbox box;
  box.WriteConfig("[LOG]\nLOG_MODULE_MAX=3\nLOG_MODULE_2=Rudp,true\n");
  CRtLog::Instance()->TraceString(2, 2, "in module");
  // Module 4 is above the maximum of 3, so its line is discarded.
  CRtLog::Instance()->TraceString(2, 4, "no such module");
  std::string info = ReadWholeFile(InfoFile(box));
  EXPECT_NE(std::string::npos, info.find(" INFO: [Rudp] in module\n"));
  EXPECT_EQ(std::string::npos, info.find("no such module"));
}

TEST(RtLog, BufferedLinesAreWrittenTogether) {
  LogSandbox box;
  box.WriteConfig("[LOG]\nLOG_BUFFER_LINE=3\n");
  Log(2, "one");
  const std::string path = InfoFile(box);
  // The file exists but is empty: the first line is still in the buffer.
  EXPECT_EQ("", ReadWholeFile(path));
  Log(2, "two");
  std::string afterTwo = ReadWholeFile(path);
  // The first batch goes out after two calls, which fits the process id line taking one of the
  // three places. The next batch takes three calls: "three", "four" and "five".
  EXPECT_NE(std::string::npos, afterTwo.find("one\n"));
  EXPECT_NE(std::string::npos, afterTwo.find("two\n"));
  Log(2, "three");
  Log(2, "four");
  EXPECT_EQ(afterTwo, ReadWholeFile(path));
  Log(2, "five");
  std::string afterFive = ReadWholeFile(path);
  EXPECT_NE(std::string::npos, afterFive.find("two\n$"));  // the end marker was overwritten
  EXPECT_NE(std::string::npos, afterFive.find("five\n" + kEndMarker));
  // Counts the end markers. More than one would mean that a batch was appended behind the old
  // marker instead of replacing it.
  EXPECT_EQ(1u, [&] {
    size_t count = 0;
    for (size_t at = afterFive.find(kEndMarker); at != std::string::npos; at = afterFive.find(kEndMarker, at + 1))
      ++count;
    return count;
  }());
}

TEST(RtLog, FullFileIsClosedOffAndTheNextLineGoesToTheNextCounter) {
  LogSandbox box;
  // The first line stays below 120 bytes and the second crosses the limit. The crossing line is
  // still written whole, then the file is closed, so a file can end up larger than the configured
  // size.
  box.WriteConfig("[LOG]\nLOG_FILE_SIZE=120\n");
  Log(2, "first line of the file");
  Log(2, "second line reaching the limit");
  Log(2, "third line in a new file");
  std::string first = ReadWholeFile(InfoFile(box));
  std::string second = ReadWholeFile(InfoFile(box, "20260314", 1));
  EXPECT_NE(std::string::npos, first.find("second line reaching the limit\n" + kEndOfFile));
  // The closing line is the very last text; no end marker follows it.
  EXPECT_EQ(first.size() - first.rfind(kEndOfFile), kEndOfFile.size());
  EXPECT_EQ(std::string::npos, first.find("third line"));
  EXPECT_NE(std::string::npos, second.find("third line in a new file\n" + kEndMarker));
}

TEST(RtLog, NewDayFinishesTheLineInTheOldFileThenOpensNewFilesNumberedZero) {
  LogSandbox box;
  box.WriteConfig("[LOG]\nLOG_FILE_SIZE=120\n");
  LogSandbox::SetClock(2026, 3, 14, 23, 59, 59);
  Log(2, "before midnight, a line long enough to fill the small file on its own");  // rotates to counter 1
  // The day changes between two lines, and the next line still goes to the info file of the old
  // day, though its stamp shows the new date.
  LogSandbox::SetClock(2026, 3, 15, 0, 0, 1);
  Log(0, "just after midnight");
  Log(2, "next day");

  std::string old = ReadWholeFile(InfoFile(box, "20260314", 1));
  EXPECT_NE(std::string::npos, old.find("$20260315 00:00:01.250 "));
  EXPECT_NE(std::string::npos, old.find(" ERROR: just after midnight\n"));
  // The counter starts again at 0 for the new date, although the old day had reached 1.
  std::string fresh = ReadWholeFile(InfoFile(box, "20260315", 0));
  EXPECT_NE(std::string::npos, fresh.find(" INFO: next day\n"));
  // The same level 0 line stands in the error file of the new day, while its info copy is in the
  // old file.
  EXPECT_NE(std::string::npos, ReadWholeFile(ErrorFile(box, "20260315", 0)).find("just after midnight"));
}

TEST(RtLog, DisabledLoggerCreatesNothingAndEchoesNothing) {
  LogSandbox box;
  box.WriteConfig("[LOG]\nLOG_ENABLE=FALSE\n");
  testing::internal::CaptureStderr();
  Log(0, "nowhere");
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  // Logging that is switched off must not even leave empty files behind.
  EXPECT_TRUE(ListFolder(box.LogDir()).empty());
}

TEST(RtLog, LogFolderFromConfigTakesForwardSlashesAndDoesNotFollowPlantedLinks) {
  LogSandbox box;
  // The folder is given with backslashes, which the logger turns into slashes; otherwise the
  // folders created below would not be the ones used.
  box.WriteConfig("[LOG]\nLOG_DIR=\"" + box.Dir() + "\\logs\\deep\"\n");
  ASSERT_EQ(0, ::mkdir((box.Dir() + "/logs").c_str(), 0700));
  ASSERT_EQ(0, ::mkdir((box.Dir() + "/logs/deep").c_str(), 0700));
  const std::string victim = box.Dir() + "/victim";
  std::ofstream(victim) << "keep me";
  // A symbolic link already has the name of the info file. Opening must not follow it, or the line
  // would land in the linked file.
  ASSERT_EQ(0, ::symlink(victim.c_str(), (box.Dir() + "/logs/deep/" + LogFileName("info", "20260314", 0)).c_str()));

  // Level 0 also goes to the error file, so finding the line there shows that logging itself
  // worked in this folder.
  Log(0, "into the deep folder");
  EXPECT_EQ("keep me", ReadWholeFile(victim));
  EXPECT_NE(std::string::npos,
            ReadWholeFile(box.Dir() + "/logs/deep/" + LogFileName("error", "20260314", 0)).find("into the deep"));
}

TEST(RtLog, FailedAssertionIsLoggedWithPlaceAndExpressionAndCounted) {
  LogSandbox box;
  uint64_t before = RtGetAssertFailedCount();
  // The assertion must stay on the very next line, since the logged line number is compared with
  // this value.
  int line = __LINE__ + 1;
  RT_ASSERTE(1 + 1 == 3);
  EXPECT_EQ(before + 1, RtGetAssertFailedCount());
  std::string expected = std::string(__FILE__) + ":" + std::to_string(line) + " Assert failed: 1 + 1 == 3\n";
  EXPECT_NE(std::string::npos, ReadWholeFile(ErrorFile(box)).find(" ERROR: " + expected));
}

TEST(RtLog, LogMacroBuildsTheLine) {
  LogSandbox box;
  // The argument is a stream expression, so text, numbers and pointers can be chained with "<<" in
  // one call.
  RT_LOG_WARN("CRtThing::Do, len=" << 42 << " this=" << reinterpret_cast<const void*>(0x10));
  EXPECT_NE(std::string::npos, ReadWholeFile(InfoFile(box)).find(" WARN: CRtThing::Do, len=42 this=0x10\n"));
}
