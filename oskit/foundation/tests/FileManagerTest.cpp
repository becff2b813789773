/*
 * Checks the file helpers in a real temporary folder, above all the atomic write: bytes go to a
 * temporary file, are flushed, are renamed over the target, and then the folder is flushed. To see
 * between those steps, the tests install a SyncWatch whose callback runs at each flush, notes what
 * is on disk at that moment and can make the flush fail. The remaining tests cover plain file
 * operations and the rules that keep a name inside its folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "SyncWatch.h"
#include "TemporaryFolder.h"
#include "oskit/foundation/FileManager.h"

using namespace oskit;

namespace {

// Gives each test a folder of its own, so that listing it shows everything the test left behind,
// stray temporaries included.
class FileManagerTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
};

TEST_F(FileManagerTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaryBehind)
{
    const auto target = folder.path / "UserConfig.plist";
    ASSERT_TRUE(FileManager::writeAtomically(target, "first, and longer"));
    // Shorter than the first content, so an overwrite in place would leave an old tail, and with a
    // zero inside, where a C string would stop.
    ASSERT_TRUE(FileManager::writeAtomically(target, std::string("sec\0nd", 6)));
    EXPECT_EQ(FileManager::readFile(target), std::string("sec\0nd", 6));
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path), std::vector<std::string>{"UserConfig.plist"});

    EXPECT_FALSE(FileManager::writeAtomically(folder.path / "missing" / "x", "data"));
    EXPECT_FALSE(FileManager::writeAtomically(folder.path, "data"));  // a folder is not replaced
    EXPECT_FALSE(FileManager::writeAtomically(folder.path / "", "data"));  // nor is a path naming no file
    EXPECT_TRUE(FileManager::isFolder(folder.path));
    // The refused writes left no temporary behind either.
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path), std::vector<std::string>{"UserConfig.plist"});
}

TEST_F(FileManagerTest, ReaderNeverSeesAHalfWrittenFile)
{
    const auto target = folder.path / "store.json";
    // A mebibyte per write gives the reader a real chance to catch one half done if the
    // replacement were not atomic.
    const std::string a(1 << 20, 'a');
    const std::string b(1 << 20, 'b');
    ASSERT_TRUE(FileManager::writeAtomically(target, a));
    std::atomic<bool> writing{true};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (writing) {
            auto content = FileManager::readFile(target);
            // A failed read counts as torn too: the target must not be missing even for a moment
            // between two contents.
            if (!content || (*content != a && *content != b)) {
                ++torn;
            }
        }
    });
    for (int i = 0; i < 40; ++i) {
        // The target starts as a and turn 0 writes b, so each turn changes the content.
        ASSERT_TRUE(FileManager::writeAtomically(target, i % 2 ? a : b));
    }
    // The reader loops until this is cleared, so it has to come before the join.
    writing = false;
    reader.join();
    EXPECT_EQ(torn, 0);
}

// What one flush found: what it was of, what the target held then, and the flushed item's mode.
struct SeenAtSync {
    std::filesystem::path path;
    // Absent for a folder, which has no bytes to read.
    std::optional<std::string> content;
    std::optional<std::string> target;
    mode_t mode = 0;
};

// Builds the callback for a SyncWatch. It appends to the caller's list by reference, so the list
// must outlive the watch; the target and the two flags are copied. Answering false makes that
// flush fail, for the file or for the folder as chosen.
SyncWatch::Watch recordInto(std::vector<SeenAtSync>& seen, const std::filesystem::path& target,
                            bool fileFails = false, bool folderFails = false)
{
    return [&seen, target, fileFails, folderFails](const std::filesystem::path& path, int fd) {
        struct stat facts {};
        ::fstat(fd, &facts);
        const bool isFolder = S_ISDIR(facts.st_mode);
        // The mask keeps the permission bits and drops the file type that st_mode also carries.
        seen.push_back({path, isFolder ? std::nullopt : FileManager::readFile(path), FileManager::readFile(target),
                        facts.st_mode & 07777});
        return !(isFolder ? folderFails : fileFails);
    };
}

// The new bytes reach the disk under the temporary name, before the rename can show them; the
// folder, holding the new name, after it.
TEST_F(FileManagerTest, AtomicWriteFlushesItsBytesBeforeTheRenameAndTheFolderAfter)
{
    const auto target = folder.path / "keychain.json";
    ASSERT_TRUE(FileManager::writeAtomically(target, "old"));
    std::vector<SeenAtSync> seen;
    {
        // The inner scope limits the watch to the second write, so the one that set up "old" is
        // not recorded.
        const SyncWatch watch(recordInto(seen, target));
        ASSERT_TRUE(FileManager::writeAtomically(target, "new content"));
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path.parent_path(), folder.path);
    EXPECT_NE(seen[0].path, target);
    EXPECT_EQ(seen[0].content, "new content");
    // The target still holding its old content shows that the rename had not happened when the
    // bytes were flushed.
    EXPECT_EQ(seen[0].target, "old");
    EXPECT_EQ(seen[1].path, folder.path);
    EXPECT_EQ(seen[1].target, "new content");
}

TEST_F(FileManagerTest, AtomicWriteWhoseFlushFailsReportsIt)
{
    const auto target = folder.path / "settings.plist";
    const struct {
        const char* what;
        bool fileFails;
        bool folderFails;
        // What the target holds after the failed write: a failure before the rename leaves the old
        // content, one after it the new.
        const char* left;
    } cases[] = {
        {"the bytes", true, false, "old"},
        // The rename has happened; only the caller can tell its user the write may not last.
        {"the folder", false, true, "new"},
    };
    for (const auto& flush : cases) {
        SCOPED_TRACE(flush.what);
        ASSERT_TRUE(FileManager::writeAtomically(target, "old"));
        std::vector<SeenAtSync> seen;
        // The watch ends with each turn, so the write of "old" that opens the next turn is not
        // made to fail.
        const SyncWatch watch(recordInto(seen, target, flush.fileFails, flush.folderFails));
        EXPECT_FALSE(FileManager::writeAtomically(target, "new"));
        EXPECT_EQ(FileManager::readFile(target), flush.left);
        // The temporary is gone even when its own flush failed.
        EXPECT_EQ(FileManager::contentsOfFolder(folder.path), std::vector<std::string>{"settings.plist"});
    }
}

TEST_F(FileManagerTest, FlushByPathFailsForAPathItCannotOpen)
{
    ASSERT_TRUE(FileManager::writeAtomically(folder.path / "kept", "data"));
    EXPECT_TRUE(FileManager::syncToDisk(folder.path / "kept"));
    EXPECT_TRUE(FileManager::syncToDisk(folder.path));
    EXPECT_FALSE(FileManager::syncToDisk(folder.path / "missing"));
}

// A secret written 0600 is never readable by others, not even while it is being written.
TEST_F(FileManagerTest, AtomicWriteGivesTheTemporaryItsModeBeforeItsBytes)
{
    for (const mode_t mode : {mode_t{0600}, mode_t{0644}}) {
        SCOPED_TRACE(mode);
        // The number appears in decimal, so 0600 gives "mode-384" and 0644 gives "mode-420"; the
        // names only need to differ, so that each turn creates a new file.
        const auto target = folder.path / ("mode-" + std::to_string(mode));
        std::vector<SeenAtSync> seen;
        {
            const SyncWatch watch(recordInto(seen, target));
            ASSERT_TRUE(FileManager::writeAtomically(target, "secret", mode));
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].content, "secret");
        // The first flush comes before the rename, so this is the mode of the temporary; the check
        // below shows that the target ends up with the same one.
        EXPECT_EQ(seen[0].mode, mode);
        struct stat facts {};
        ASSERT_EQ(::stat(target.c_str(), &facts), 0);
        EXPECT_EQ(facts.st_mode & 07777, mode);
    }
}

TEST_F(FileManagerTest, DescribesMovesListsAndRemoves)
{
    const auto sub = folder.path / "Downloads" / "deep";
    // Creates the missing parent "Downloads" along with the folder itself.
    ASSERT_TRUE(FileManager::createFolder(sub));
    ASSERT_TRUE(FileManager::writeAtomically(sub / "a.txt", "12345"));

    EXPECT_TRUE(FileManager::exists(sub / "a.txt"));
    EXPECT_FALSE(FileManager::isFolder(sub / "a.txt"));
    EXPECT_TRUE(FileManager::isFolder(sub));
    EXPECT_EQ(FileManager::fileSize(sub / "a.txt"), 5u);
    // A folder has no size here, the same answer as for a missing path.
    EXPECT_EQ(FileManager::fileSize(sub), std::nullopt);
    EXPECT_EQ(FileManager::fileSize(sub / "none"), std::nullopt);
    EXPECT_FALSE(FileManager::readFile(sub));
    auto modified = FileManager::modificationMicros(sub / "a.txt");
    ASSERT_TRUE(modified);
    EXPECT_GT(*modified, 1'577'836'800'000'000);  // after 2020

    ASSERT_TRUE(FileManager::writeAtomically(folder.path / "b.txt", "other"));
    // Unlike a plain POSIX rename, a move doesn't replace an existing file; both files stay as
    // they were, which lets the next move use the same source.
    EXPECT_FALSE(FileManager::moveItem(sub / "a.txt", folder.path / "b.txt"));  // destination taken
    EXPECT_EQ(FileManager::readFile(folder.path / "b.txt"), "other");
    EXPECT_TRUE(FileManager::moveItem(sub / "a.txt", folder.path / "c.txt"));
    EXPECT_FALSE(FileManager::exists(sub / "a.txt"));
    EXPECT_FALSE(FileManager::moveItem(sub / "a.txt", folder.path / "d.txt"));
    // Names come sorted by byte, so the capital D stands before the small letters.
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path), (std::vector<std::string>{"Downloads", "b.txt", "c.txt"}));

    // The folder goes although it still holds "deep". Removing it again reports false, since
    // nothing is there any more.
    EXPECT_TRUE(FileManager::removeItem(folder.path / "Downloads"));
    EXPECT_FALSE(FileManager::removeItem(folder.path / "Downloads"));
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path), (std::vector<std::string>{"b.txt", "c.txt"}));
    // A missing folder lists as empty, so the list alone can't tell it from an empty one.
    EXPECT_TRUE(FileManager::contentsOfFolder(folder.path / "none").empty());
}

TEST(FileManagerChildPathTest, OnlyAPlainNameStaysInItsFolder)
{
    const std::filesystem::path downloads = "/home/u/Documents/Downloads";
    struct Case {
        std::string name;
        bool accepted;
    };
    // A backslash is an ordinary character in a POSIX name, and leading dots are harmless unless
    // the whole name is "." or "..". The name with a zero byte needs its length given, or the
    // literal would end after "a".
    const Case cases[] = {
        {"report.pdf", true}, {"..report", true}, {"a b(1).txt", true}, {"文件.doc", true}, {"..\\x", true},
        {"", false},          {".", false},       {"..", false},        {"../etc/passwd", false},
        {"a/b", false},       {"/etc/passwd", false}, {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        auto joined = FileManager::childPath(downloads, c.name);
        EXPECT_EQ(joined.has_value(), c.accepted) << c.name;
        if (joined) {
            EXPECT_EQ(joined->parent_path(), downloads) << c.name;
        }
    }
}

TEST(FileManagerPlainNameTest, AnyTextBecomesOnePlainComponent)
{
    struct Case {
        std::string text;
        std::string name;
    };
    // Slashes and zero bytes become underscores: "../../x" turns into ".._.._x". Dots are replaced
    // only when the whole name is "." or "..", so "..." stays, as do control characters.
    const Case cases[] = {
        {"Ann Li", "Ann Li"},       {"..x", "..x"},           {"../../x", ".._.._x"},
        {"/tmp/evil", "_tmp_evil"}, {"/../../../y", "_.._.._.._y"}, {".", "_"},
        {"..", "__"},               {"...", "..."},           {std::string("a\0b", 3), "a_b"},
        {"\x01\n\x7F", "\x01\n\x7F"}, {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileManager::plainName(c.text), c.name) << c.text;
        // Empty text stays empty, and childPath() refuses an empty name, so a caller still has to
        // handle that case.
        if (!c.name.empty()) {
            EXPECT_TRUE(FileManager::childPath("/home/u/Documents", FileManager::plainName(c.text))) << c.text;
        }
    }
}

}  // namespace

