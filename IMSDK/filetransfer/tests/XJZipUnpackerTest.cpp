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
    // An empty folder has to be created as well, since diff -r reports a folder found on one side
    // only.
    std::filesystem::create_directories(home / "tree/empty");
    // Changing into home first keeps the entry names relative, such as tree/top.txt.
    ASSERT_EQ(shell("cd '" + home.string() + "' && zip -qr tree.zip tree"), 0);
    ASSERT_EQ(shell("unzip -q '" + (home / "tree.zip").string() + "' -d '" + (home / "by-unzip").string() + "'"), 0);

    ASSERT_TRUE(XJZipUnpacker::unpack((home / "tree.zip").string(), (home / "ours").string()));
    EXPECT_EQ(shell("diff -r '" + (home / "by-unzip").string() + "' '" + (home / "ours").string() + "'"), 0);
}

TEST_F(ZipTest, ArchiveWithAnEntryLeadingOutIsRefusedBeforeAnythingIsWritten) {
    // The names pass through two languages: "..\\\\escape.txt" here is '..\\escape.txt' in the
    // Python script, which names the entry ..\escape.txt with one backslash.
    const std::vector<std::string> hostile = {"../escape.txt", "/tmp/absolute.txt", "ok/../../escape.txt",
                                              "..\\\\escape.txt", "C:/escape.txt"};
    std::string script = "import zipfile\n";
    // Each archive starts with a harmless entry, so an unpacker that judged names one at a time
    // while writing would leave first.txt behind.
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        script += "with zipfile.ZipFile('" + (home / ("hostile" + std::to_string(i) + ".zip")).string() + "', 'w') as z:\n"
                  "    z.writestr('first.txt', 'harmless')\n"
                  "    z.writestr('" + hostile[i] + "', 'escaped')\n";
    }
    writeFile(home / "make.py", script);
    ASSERT_EQ(shell("python3 '" + (home / "make.py").string() + "'"), 0);
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(hostile[i]);
        // Two levels below home, so that one step up from the folder lands in box and a second
        // step up in home; both places are checked for the escaped file.
        const auto folder = home / "box" / "folder";
        EXPECT_FALSE(XJZipUnpacker::unpack((home / ("hostile" + std::to_string(i) + ".zip")).string(), folder.string()));
        EXPECT_FALSE(std::filesystem::exists(folder / "first.txt"));
        EXPECT_FALSE(std::filesystem::exists(home / "box" / "escape.txt"));
        EXPECT_FALSE(std::filesystem::exists(home / "escape.txt"));
    }
}

TEST_F(ZipTest, EntryNamesBecomeStepsInsideTheFolder) {
    // A backslash separates steps just as a slash does, and "." adds none.
    EXPECT_EQ(XJZipUnpacker::stepsOf("a/./b\\c.txt"), (std::vector<std::string>{"a", "b", "c.txt"}));
    EXPECT_EQ(XJZipUnpacker::stepsOf("dir/"), std::vector<std::string>{"dir"});
    // Only a step that is exactly ".." leads upwards; a name that merely begins with two dots is
    // kept.
    EXPECT_EQ(XJZipUnpacker::stepsOf("..name"), std::vector<std::string>{"..name"});
    // Refused are names that leave no step, names that begin with a separator of either kind, and
    // any ".." step. "a/.." is refused although it would end up in the folder itself, so ".." is
    // not resolved first.
    for (const char* refused : {"", "/", "./", "a/..", "\\x"}) {
        EXPECT_FALSE(XJZipUnpacker::stepsOf(refused)) << refused;
    }
}

TEST_F(ZipTest, DamagedArchiveIsReportedAndUnreadableOneRefused) {
    writeFile(home / "data.txt", randomBytes(20000, 22));
    ASSERT_EQ(shell("cd '" + home.string() + "' && zip -q damaged.zip data.txt"), 0);
    std::string bytes = readFile(home / "damaged.zip");
    // XOR with a value other than zero is sure to change the byte, whatever it was.
    bytes[bytes.size() / 2] ^= 0x5A;  // inside the compressed data
    writeFile(home / "damaged.zip", bytes);
    EXPECT_FALSE(XJZipUnpacker::unpack((home / "damaged.zip").string(), (home / "out").string()));

    writeFile(home / "not.zip", "not an archive");
    EXPECT_FALSE(XJZipUnpacker::unpack((home / "not.zip").string(), (home / "out2").string()));
    EXPECT_FALSE(XJZipUnpacker::unpack((home / "missing.zip").string(), (home / "out3").string()));
    EXPECT_FALSE(std::filesystem::exists(home / "out3"));
}

// The archive with one byte of the second entry's local header changed.
std::string withSecondLocalHeaderByte(std::string archive, std::size_t offset, char value) {
    // The search starts at 1 because the first entry's header begins at 0 with the same four
    // bytes.
    const auto header = archive.find(std::string("PK\x03\x04", 4), 1);
    // ASSERT_NE cannot be used in a function that returns a value, so the check is repeated as a
    // condition before the write.
    EXPECT_NE(header, std::string::npos);
    if (header != std::string::npos) archive[header + offset] = value;
    return archive;
}

TEST_F(ZipTest, AnArchiveWithAnEntryThatCannotBeUnpackedWhollyLeavesNoFolder) {
    // A Python expression, pasted into the script as it stands; it yields 2800 bytes.
    const std::string second = "'second ' * 400";
    // In the faulty archives the first entry can be unpacked and the second cannot, so the failure
    // comes after there may be something to clean up. In under-a-file.zip, docs is written as a
    // file and then needed as a folder; in long-name.zip a single step has 4096 characters, more
    // than common file systems allow.
    writeFile(home / "make.py",
              "import zipfile\n"
              "def make(name, entries):\n"
              "    with zipfile.ZipFile('" + home.string() + "/' + name, 'w', zipfile.ZIP_DEFLATED) as z:\n"
              "        for entry, data, method in entries:\n"
              "            z.writestr(zipfile.ZipInfo(entry), data, compress_type=method)\n"
              "D = zipfile.ZIP_DEFLATED\n"
              "make('sound.zip', [('first.txt', 'first', D), ('second.txt', " + second + ", D)])\n"
              "make('lzma.zip', [('first.txt', 'first', D), ('second.txt', " + second + ", zipfile.ZIP_LZMA)])\n"
              "make('bzip2.zip', [('first.txt', 'first', D), ('second.txt', " + second + ", zipfile.ZIP_BZIP2)])\n"
              "make('under-a-file.zip', [('docs', 'a file', D), ('docs/inner.txt', 'inner', D)])\n"
              "make('long-name.zip', [('first.txt', 'first', D), ('n' * 4096, 'long', D)])\n");
    ASSERT_EQ(shell("python3 '" + (home / "make.py").string() + "'"), 0);
    const std::string sound = readFile(home / "sound.zip");
    // Offset 3 is the last byte of the header's four-byte signature. Offset 28, changed below, is
    // the low byte of the extra field's length, and the data begins after that field.
    writeFile(home / "no-signature.zip", withSecondLocalHeaderByte(sound, 3, 0x05));
    // The entry's data is then read from four bytes further on.
    writeFile(home / "extra-moved.zip", withSecondLocalHeaderByte(sound, 28, 4));

    for (const char* archive : {"lzma.zip", "bzip2.zip", "under-a-file.zip", "long-name.zip", "no-signature.zip",
                                "extra-moved.zip"}) {
        SCOPED_TRACE(archive);
        const auto folder = home / "out" / archive;
        EXPECT_FALSE(XJZipUnpacker::unpack((home / archive).string(), folder.string()));
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    // The unchanged archive must unpack, which shows that the two altered copies fail because of
    // their one changed byte. "second " has 7 characters, so the first 14 hold it twice.
    ASSERT_TRUE(XJZipUnpacker::unpack((home / "sound.zip").string(), (home / "out/sound").string()));
    EXPECT_EQ(readFile(home / "out/sound/second.txt").substr(0, 14), "second second ");
}

TEST_F(ZipTest, AFolderThatExistsIsNeverUnpackedInto) {
    writeFile(home / "one.txt", "sender");
    ASSERT_EQ(shell("cd '" + home.string() + "' && zip -q one.zip one.txt"), 0);
    // The folder holds a file of the same name as the entry, so both writing over it and clearing
    // the folder after a refusal would show in the content read below.
    writeFile(home / "album/one.txt", "mine");
    EXPECT_FALSE(XJZipUnpacker::unpack((home / "one.zip").string(), (home / "album").string()));
    EXPECT_EQ(readFile(home / "album/one.txt"), "mine");
}

TEST_F(ZipTest, AnArchiveOfMoreEntriesThanAFolderMayHoldIsRefusedBeforeAnythingIsWritten) {
    // One entry more than allowed, all of them empty, so the refusal comes from their number and
    // not from the bound on unpacked bytes.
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
    // The bound counts unpacked bytes and is inclusive: 2000 + 1000 fits 3000 exactly, while 2999
    // fails and takes with it whatever was already written.
    EXPECT_TRUE(XJZipUnpacker::unpack(archive, (home / "exact").string(), 3000));
    EXPECT_EQ(readFile(home / "exact/part/b.txt"), std::string(1000, 'b'));
    EXPECT_FALSE(XJZipUnpacker::unpack(archive, (home / "short").string(), 2999));
    EXPECT_FALSE(std::filesystem::exists(home / "short"));
}

TEST_F(ZipTest, TheBoundFollowsTheArchiveAndTheRoomOnTheDisk) {
    constexpr uint64_t MiB = 1024 * 1024;
    constexpr uint64_t plenty = UINT64_MAX;
    // In order: the ratio decides; a small archive is raised to MIN_BOUND; the room less
    // DISK_RESERVE caps a large one; room equal to the reserve gives 0, even below MIN_BOUND; and
    // an archive size whose product with the ratio would overflow must not wrap to a small bound,
    // so the room decides again.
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
