// Folder archives made by zip and by Python's zipfile: unpacked as unzip unpacks them into a
// folder of their own, refused whole when an entry would land outside the folder, and stopped at
// their bound.
#include "IMSDK/filetransfer/XJZipUnpacker.h"
#include "IMSDK/filetransfer/tests/TransferTestSupport.h"

namespace {

using namespace transfertest;

class ZipTest : public ::testing::Test {
protected:
    std::filesystem::path home = oskit::AppFolders::home();
};

TEST_F(ZipTest, ArchiveOfZipUnpacksAsUnzipDoes) {
    writeFile(home / "tree/top.txt", "top");
    writeFile(home / "tree/nested/deeper/leaf.bin", randomBytes(70000, 21));
    std::filesystem::create_directories(home / "tree/empty");
    ASSERT_EQ(shell("cd '" + home.string() + "' && zip -qr tree.zip tree"), 0);
    ASSERT_EQ(shell("unzip -q '" + (home / "tree.zip").string() + "' -d '" + (home / "by-unzip").string() + "'"), 0);

    ASSERT_TRUE(XJZipUnpacker::unpack((home / "tree.zip").string(), (home / "ours").string()));
    EXPECT_EQ(shell("diff -r '" + (home / "by-unzip").string() + "' '" + (home / "ours").string() + "'"), 0);
}

TEST_F(ZipTest, ArchiveWithAnEntryLeadingOutIsRefusedBeforeAnythingIsWritten) {
    const std::vector<std::string> hostile = {"../escape.txt", "/tmp/absolute.txt", "ok/../../escape.txt",
                                              "..\\\\escape.txt", "C:/escape.txt"};
    std::string script = "import zipfile\n";
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        script += "with zipfile.ZipFile('" + (home / ("hostile" + std::to_string(i) + ".zip")).string() + "', 'w') as z:\n"
                  "    z.writestr('first.txt', 'harmless')\n"
                  "    z.writestr('" + hostile[i] + "', 'escaped')\n";
    }
    writeFile(home / "make.py", script);
    ASSERT_EQ(shell("python3 '" + (home / "make.py").string() + "'"), 0);
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(hostile[i]);
        const auto folder = home / "box" / "folder";
        EXPECT_FALSE(XJZipUnpacker::unpack((home / ("hostile" + std::to_string(i) + ".zip")).string(), folder.string()));
        EXPECT_FALSE(std::filesystem::exists(folder / "first.txt"));
        EXPECT_FALSE(std::filesystem::exists(home / "box" / "escape.txt"));
        EXPECT_FALSE(std::filesystem::exists(home / "escape.txt"));
    }
}

TEST_F(ZipTest, EntryNamesBecomeStepsInsideTheFolder) {
    EXPECT_EQ(XJZipUnpacker::stepsOf("a/./b\\c.txt"), (std::vector<std::string>{"a", "b", "c.txt"}));
    EXPECT_EQ(XJZipUnpacker::stepsOf("dir/"), std::vector<std::string>{"dir"});
    EXPECT_EQ(XJZipUnpacker::stepsOf("..name"), std::vector<std::string>{"..name"});
    for (const char* refused : {"", "/", "./", "a/..", "\\x"}) {
        EXPECT_FALSE(XJZipUnpacker::stepsOf(refused)) << refused;
    }
}

TEST_F(ZipTest, DamagedArchiveIsReportedAndUnreadableOneRefused) {
    writeFile(home / "data.txt", randomBytes(20000, 22));
    ASSERT_EQ(shell("cd '" + home.string() + "' && zip -q damaged.zip data.txt"), 0);
    std::string bytes = readFile(home / "damaged.zip");
    bytes[bytes.size() / 2] ^= 0x5A;  // inside the compressed data
    writeFile(home / "damaged.zip", bytes);
    EXPECT_FALSE(XJZipUnpacker::unpack((home / "damaged.zip").string(), (home / "out").string()));

    writeFile(home / "not.zip", "not an archive");
    EXPECT_FALSE(XJZipUnpacker::unpack((home / "not.zip").string(), (home / "out2").string()));
}

TEST_F(ZipTest, AFolderThatExistsIsNeverUnpackedInto) {
    writeFile(home / "one.txt", "sender");
    ASSERT_EQ(shell("cd '" + home.string() + "' && zip -q one.zip one.txt"), 0);
    writeFile(home / "album/one.txt", "mine");
    EXPECT_FALSE(XJZipUnpacker::unpack((home / "one.zip").string(), (home / "album").string()));
    EXPECT_EQ(readFile(home / "album/one.txt"), "mine");
}

TEST_F(ZipTest, AnArchiveOfMoreEntriesThanAFolderMayHoldIsRefusedBeforeAnythingIsWritten) {
    writeFile(home / "make.py", "import zipfile\n"
                                "with zipfile.ZipFile('" + (home / "countless.zip").string() + "', 'w') as z:\n"
                                "    for i in range(" + std::to_string(XJZipUnpacker::MAX_ENTRIES + 1) + "):\n"
                                "        z.writestr('e/%d' % i, '')\n");
    ASSERT_EQ(shell("python3 '" + (home / "make.py").string() + "'"), 0);
    EXPECT_FALSE(XJZipUnpacker::unpack((home / "countless.zip").string(), (home / "folder").string()));
    EXPECT_FALSE(std::filesystem::exists(home / "folder"));
}

TEST_F(ZipTest, UnpackingStopsAtItsBoundAndLeavesNothing) {
    writeFile(home / "part/a.txt", std::string(2000, 'a'));
    writeFile(home / "part/b.txt", std::string(1000, 'b'));
    ASSERT_EQ(shell("cd '" + home.string() + "' && zip -qr part.zip part"), 0);
    const std::string archive = (home / "part.zip").string();
    EXPECT_TRUE(XJZipUnpacker::unpack(archive, (home / "exact").string(), 3000));
    EXPECT_EQ(readFile(home / "exact/part/b.txt"), std::string(1000, 'b'));
    EXPECT_FALSE(XJZipUnpacker::unpack(archive, (home / "short").string(), 2999));
    EXPECT_FALSE(std::filesystem::exists(home / "short"));
}

TEST_F(ZipTest, TheBoundFollowsTheArchiveAndTheRoomOnTheDisk) {
    constexpr uint64_t MiB = 1024 * 1024;
    constexpr uint64_t plenty = UINT64_MAX;
    const struct {
        uint64_t archive, room, bound;
    } cases[] = {
        {200 * 1024, plenty, 200 * 1024 * XJZipUnpacker::MAX_RATIO},
        {1024, plenty, XJZipUnpacker::MIN_BOUND},
        {1024 * MiB, 10 * 1024 * MiB, 10 * 1024 * MiB - XJZipUnpacker::DISK_RESERVE},
        {1024, XJZipUnpacker::DISK_RESERVE, 0},
        {UINT64_MAX / 2, plenty, plenty - XJZipUnpacker::DISK_RESERVE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XJZipUnpacker::boundFor(c.archive, c.room), c.bound) << c.archive << " with room " << c.room;
    }
}

}  // namespace
