#include "platform/stnlib/StnProfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Each test runs in a working folder of its own, where "./config.ini" lives.
namespace {
void WriteFile(const std::string& text) { std::ofstream("config.ini", std::ios::binary) << text; }

std::string ReadFile() {
  std::ifstream file("config.ini", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class StnProfileTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeProfile(); }
};

TEST_F(StnProfileTest, MissingFileIsAnEmptyStoreAndTheFirstWriteCreatesIt) {
  char value[32];
  EXPECT_EQ(-1, GetProfileString("dozazo", "video_primary_channel_id", value, sizeof(value)));
  EXPECT_EQ(7, GetProfileInt("dozazo", "PPT2Picture", 7));
  EXPECT_EQ(0, WriteProfileString("dozazo", "video_primary_channel_id", "12"));
  EXPECT_EQ("\r\n[dozazo]\r\nvideo_primary_channel_id=12\r\n", ReadFile());
}

TEST_F(StnProfileTest, ReadsSectionsAndKeysInAnyLetterCase) {
  WriteFile("top = 1\r\n[Video]\r\n  Key = 5  \r\n[video]\r\nother=x\r\n;note = kept\r\n");
  EXPECT_EQ(5, GetProfileInt("VIDEO", "key", 0));
  EXPECT_EQ(1, GetProfileInt(nullptr, "TOP", 0));
  EXPECT_EQ(1, GetProfileInt("", "top", 0));
  char value[16];
  ASSERT_EQ(0, GetProfileString("video", "OTHER", value, sizeof(value)));
  EXPECT_STREQ("x", value);
  ASSERT_EQ(0, GetProfileString("video", ";note", value, sizeof(value)));
  EXPECT_STREQ("kept", value);
  // Repeated headers merge into one section, written once; keys before any header come first.
  EXPECT_EQ(0, WriteProfileString("Video", "Key", "6"));
  EXPECT_EQ("top=1\r\n\r\n[video]\r\nKey=6\r\nother=x\r\n;note=kept\r\n", ReadFile());
}

TEST_F(StnProfileTest, ValueLengthsAgainstTheCallersBuffer) {
  WriteFile("[s]\nfourteen=12345678901234\nfifteen=123456789012345\nword=abc\nempty=\n");
  EXPECT_EQ(2147483647, GetProfileInt("s", "fourteen", -1));  // read, then held to the int range
  EXPECT_EQ(-1, GetProfileInt("s", "fifteen", -1));
  EXPECT_EQ(0, GetProfileInt("s", "word", -1));
  EXPECT_EQ(-1, GetProfileInt("s", "empty", -1));
  char small[4] = "old";
  EXPECT_EQ(-10, GetProfileString("s", "fourteen", small, sizeof(small)));
  EXPECT_STREQ("old", small);
}

// A change of letter case alone is a change: the user's value is stored.
TEST_F(StnProfileTest, LetterCaseChangeIsStored) {
  WriteFile("[log]\nlevel=Info\n");
  EXPECT_EQ(0, WriteProfileString("log", "level", "INFO"));
  EXPECT_EQ("\r\n[log]\r\nlevel=INFO\r\n", ReadFile());
}

TEST_F(StnProfileTest, UnchangedValueLeavesTheFileAlone) {
  WriteFile("[log]\nlevel=Info\n");
  EXPECT_EQ(0, WriteProfileString("log", "level", "Info"));
  EXPECT_EQ("[log]\nlevel=Info\n", ReadFile());
}

// A file that stopped reading at a faulty line is never rewritten from the part that was read:
// the settings after that line would be lost.
TEST_F(StnProfileTest, FileThatDidNotParseIsNeverRewritten) {
  struct Case {
    const char* text;
    int loadResult;
  };
  for (const Case& c : {Case{"[a]\nx=1\n[broken\n[b]\ny=2\n", -2}, Case{"[a]\nx=1\n = 3\n[b]\ny=2\n", -4}}) {
    SCOPED_TRACE(c.text);
    WriteFile(c.text);
    char value[8];
    EXPECT_EQ(c.loadResult, GetProfileString("a", "x", value, sizeof(value)));  // the loading call
    EXPECT_EQ(1, GetProfileInt("a", "x", 0));                                   // what was read works
    EXPECT_EQ(c.loadResult, WriteProfileString("a", "x", "9"));
    EXPECT_EQ(9, GetProfileInt("a", "x", 0));  // seen by this process
    EXPECT_EQ(c.text, ReadFile());
    FreeProfile();
  }
}

TEST_F(StnProfileTest, SectionNameLongerThanItsFieldIsRefused) {
  WriteFile("[" + std::string(256, 's') + "]\nk=v\n");
  char value[4];
  EXPECT_EQ(-2, GetProfileString(nullptr, "k", value, sizeof(value)));
  FreeProfile();
  WriteFile("");
  EXPECT_EQ(-2, WriteProfileString(std::string(256, 's').c_str(), "k", "v"));
  EXPECT_EQ(0, WriteProfileString(std::string(255, 's').c_str(), "k", "v"));
}

TEST_F(StnProfileTest, TrimWhiteSpaceRemovesEveryKindAtBothEnds) {
  char text[] = " \t\v\f\r\nvalue with inner space \r\n";
  EXPECT_STREQ("value with inner space", TrimWhiteSpace(text));
}
}  // namespace
