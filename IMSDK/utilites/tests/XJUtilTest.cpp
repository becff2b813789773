/*
 * Exercises the XJUtil helpers against real files and, for MD5, against the md5sum program. Tests
 * that touch the disk share a fixture that makes a fresh temporary folder before each test and
 * removes it with its content afterwards, so names taken in one test are free again in the next.
 * The identifier and XML tests need no folder and run without the fixture.
 */
#include "IMSDK/utilites/XJUtil.h"
#include "ToolOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class XJUtilFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and folder_ can be set only after the call.
        std::string pattern = (fs::temp_directory_path() / "xjutil-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& content) {
        const std::string path = (folder_ / name).string();
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // file before the caller uses the path.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    fs::path folder_;
};

// 8-4-4-4-12 upper-case hexadecimal digits, version 4, RFC 4122 variant.
bool isUpperCaseUuidV4(const std::string& text) {
    // The length is tested first, which makes positions 14 and 19 valid to read. They hold the
    // version digit and the variant digit.
    if (text.size() != 36 || text[14] != '4' || std::string("89AB").find(text[19]) == std::string::npos) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // The groups of 8, 4, 4 and 4 digits put the dashes at 8, 13, 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hexDigit = std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] >= 'A' && text[i] <= 'F');
        if (dash ? text[i] != '-' : !hexDigit) {
            return false;
        }
    }
    return true;
}

TEST(XJUtil, NewGuidIsAnUpperCaseVersion4Uuid) {
    const std::string first = XJUtil::newGuid();
    const std::string second = XJUtil::newGuid();
    EXPECT_TRUE(isUpperCaseUuidV4(first)) << first;
    EXPECT_TRUE(isUpperCaseUuidV4(second)) << second;
    EXPECT_NE(first, second);
}

TEST_F(XJUtilFiles, Md5MatchesMd5sumAcrossPieceBoundaries) {
    // The sizes cover an empty file, one byte, both sides of 8192 and a long file of twelve times
    // 8192 bytes plus 1696.
    for (size_t size : {0u, 1u, 8191u, 8192u, 8193u, 100000u}) {
        std::string content(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            // The pattern repeats after 251 bytes, which does not divide 8192, so a piece that is
            // skipped, repeated or swapped changes the digest.
            content[i] = static_cast<char>((i * 131 + 7) % 251);
        }
        const std::string path = write("file" + std::to_string(size), content);
        // md5sum prints 32 digits and then the file name, so only the first 32 characters are
        // kept. The length check below stops the test if the tool gave no digest.
        const std::string expected = toolOutput("md5sum '" + path + "'").substr(0, 32);
        ASSERT_EQ(expected.size(), 32u);
        EXPECT_EQ(XJUtil::getFileMD5AtPath(path), expected) << size;
        std::string upper = expected;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // The two functions differ in letter case: getFileMD5AtPath gives lower case, getFileMd5
        // upper case.
        EXPECT_EQ(XJUtil::getFileMd5(path), upper) << size;
    }
}

// The two functions also fail differently, one with a fixed text and the other with no value. A
// folder counts as unreadable too.
TEST_F(XJUtilFiles, UnreadableFileHasNoMd5) {
    const std::string missing = (folder_ / "missing").string();
    EXPECT_EQ(XJUtil::getFileMD5AtPath(missing), "ERROR GETTING FILE MD5");
    EXPECT_EQ(XJUtil::getFileMd5(missing), std::nullopt);
    EXPECT_EQ(XJUtil::getFileMd5(folder_.string()), std::nullopt);
}

TEST_F(XJUtilFiles, AutoRenamePicksTheFirstFreeName) {
    const std::string wanted = write("a.txt", "old content");
    const std::string sameMd5 = XJUtil::getFileMD5AtPath(wanted);
    const std::string otherMd5 = "0123456789abcdef0123456789abcdef";

    // A taken name is still returned when the file there has the wanted MD5, whichever letter case
    // the digest is written in.
    EXPECT_EQ(XJUtil::autoRename_andMd5(wanted, sameMd5), wanted);
    std::string upper = sameMd5;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(XJUtil::autoRename_andMd5(wanted, upper), wanted);

    EXPECT_EQ(XJUtil::autoRename_andMd5(wanted, otherMd5), (folder_ / "a(1).txt").string());
    // Taking the first numbered name makes the search go on to 2.
    write("a(1).txt", "x");
    EXPECT_EQ(XJUtil::autoRename_andMd5(wanted, otherMd5), (folder_ / "a(2).txt").string());

    // The number goes before the extension. A name without a dot, or with only a leading one, has
    // no extension and gets the number at its end.
    const std::string bare = write("README", "x");
    EXPECT_EQ(XJUtil::autoRename_andMd5(bare, otherMd5), (folder_ / "README(1)").string());
    const std::string hidden = write(".profile", "x");
    EXPECT_EQ(XJUtil::autoRename_andMd5(hidden, otherMd5), (folder_ / ".profile(1)").string());

    // A bare file name stays beside itself, not at the root of the file system.
    fs::current_path(folder_);
    EXPECT_EQ(XJUtil::autoRename_andMd5("a.txt", otherMd5), "a(2).txt");

    const std::string free = (folder_ / "b.txt").string();
    EXPECT_EQ(XJUtil::autoRename_andMd5(free, otherMd5), free);
    // A folder of the name is taken as well: a download never lands on it nor passes for it.
    fs::create_directories(folder_ / "album");
    EXPECT_EQ(XJUtil::autoRename_andMd5((folder_ / "album").string(), otherMd5), (folder_ / "album(1)").string());
    fs::create_directories(folder_ / "c.txt");
    EXPECT_EQ(XJUtil::autoRename_andMd5((folder_ / "c.txt").string(), ""), (folder_ / "c(1).txt").string());
}

TEST_F(XJUtilFiles, SaveFileReportsItsOutcome) {
    const std::string path = (folder_ / "saved.bin").string();
    EXPECT_TRUE(XJUtil::saveFile_atPath("\x01\x02\x03", path));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("\x01\x02\x03"));
    // A missing parent folder is not created; the save reports failure.
    EXPECT_FALSE(XJUtil::saveFile_atPath("x", (folder_ / "no-such-folder" / "x").string()));
}

TEST(XJUtil, XmlEscapingRoundTrips) {
    const std::string plain = "a<b & \"c\" 'd'>";
    const std::string escaped = XJUtil::EncodeXmlString(plain);
    EXPECT_EQ(escaped, "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
    EXPECT_EQ(XJUtil::DecodeXmlString(escaped), plain);
    // An ampersand is escaped even where it already begins a reference, so text that looks escaped
    // gains another level.
    EXPECT_EQ(XJUtil::EncodeXmlString("&lt;"), "&amp;lt;");
    EXPECT_EQ(XJUtil::EncodeXmlString(std::nullopt), "");
    EXPECT_EQ(XJUtil::DecodeXmlString(std::nullopt), "");
}

TEST(XJUtil, XmlUnescapingDecodesTwiceEscapedReferencesFully) {
    // Content from other clients relies on this.
    EXPECT_EQ(XJUtil::DecodeXmlString("&amp;lt;"), "<");
    // Numeric references and names outside the five XML ones stay as they are.
    EXPECT_EQ(XJUtil::DecodeXmlString("&#60; &nbsp;"), "&#60; &nbsp;");
}

}  // namespace
