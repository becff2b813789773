/*
 * Reads values of one section from a configuration file through RtReadIniString, RtReadIniInt and
 * RtReadIniBool. LogSandbox supplies the file, and a test that writes none sees each key as
 * absent.
 */
#include "platform/network/RtIniReader.h"

#include <gtest/gtest.h>

#include "LogTestSupport.h"

namespace {
// LOG_DIR also stands in an earlier section with a wrong value, so a reader that ignored sections
// would return "/wrong".
const char kConfig[] =
    "# settings\n"
    "[Other]\n"
    "LOG_DIR=/wrong\n"
    "  [ log ]  \n"
    "  # LOG_ENABLE=true\n"
    "log_dir = /var/x;\n"
    "Quoted =  '  inner text '  \r\n"
    "Double=\"a=b\"\n"
    "Empty=\n"
    "Number=42\n"
    "Negative=-7\n"
    "NotNumber=12abc\n"
    "Flag=TRUE\n"
    "Other=yes\n"
    "Long=0123456789\n"
    "[Next]\n"
    "Late=1\n";
}  // namespace

TEST(RtIniReader, FindsValuesOfTheWantedSectionOnly) {
  LogSandbox box;
  box.WriteConfig(kConfig);
  struct Case {
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"LOG_DIR", true, "/var/x"},      // key and section without regard to case, ";" dropped
      {"Quoted", true, "inner text"},   // quotes removed, the inside trimmed again
      {"Double", true, "a=b"},          // only the first "=" splits
      {"Empty", false, ""},             // an empty value counts as absent
      {"LOG_ENABLE", false, ""},        // a comment
      {"Late", false, ""},              // the next section ends the search
      {"Missing", false, ""},
  };
  for (const Case& c : cases) {
    // The old content shows that a lookup without a result empties the buffer.
    char buffer[64] = "stale";
    EXPECT_EQ(c.found, RtReadIniString("LOG", c.key, buffer, sizeof(buffer))) << c.key;
    EXPECT_STREQ(c.value, buffer) << c.key;
  }
  // Five bytes hold four characters and the terminator: the value is cut to "0123" and still
  // counts as found.
  char small[5];
  EXPECT_TRUE(RtReadIniString("LOG", "Long", small, sizeof(small)));
  EXPECT_STREQ("0123", small);
}

TEST(RtIniReader, ReadsIntegersAndBooleans) {
  LogSandbox box;
  box.WriteConfig(kConfig);
  EXPECT_EQ(42, RtReadIniInt("LOG", "Number"));
  EXPECT_EQ(-7, RtReadIniInt("LOG", "Negative"));
  // A number with trailing letters gives 0, not 12. A missing key gives 0 too, so the result alone
  // cannot tell the two apart.
  EXPECT_EQ(0, RtReadIniInt("LOG", "NotNumber"));
  EXPECT_EQ(0, RtReadIniInt("LOG", "Missing"));
  EXPECT_TRUE(RtReadIniBool("LOG", "Flag", false));
  // A value that is present but not "true" means false, even against a default of true. The
  // default is used for absent and empty values.
  EXPECT_FALSE(RtReadIniBool("LOG", "Other", true));
  EXPECT_TRUE(RtReadIniBool("LOG", "Empty", true));
  EXPECT_FALSE(RtReadIniBool("LOG", "Missing", false));
}

TEST(RtIniReader, MissingFileMeansEveryKeyIsAbsent) {
  LogSandbox box;
  char buffer[16] = "stale";
  EXPECT_FALSE(RtReadIniString("LOG", "LOG_DIR", buffer, sizeof(buffer)));
  EXPECT_STREQ("", buffer);
  EXPECT_TRUE(RtReadIniBool("LOG", "LOG_ENABLE", true));
}
