#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TemporaryFolder.h"
#include "oskit/foundation/FileManager.h"

using namespace oskit;

namespace {

class FileManagerTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
};

TEST_F(FileManagerTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaryBehind)
{
    const auto target = folder.path / "UserConfig.plist";
    ASSERT_TRUE(FileManager::writeAtomically(target, "first, and longer"));
    ASSERT_TRUE(FileManager::writeAtomically(target, std::string("sec\0nd", 6)));
    EXPECT_EQ(FileManager::readFile(target), std::string("sec\0nd", 6));
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path), std::vector<std::string>{"UserConfig.plist"});

    EXPECT_FALSE(FileManager::writeAtomically(folder.path / "missing" / "x", "data"));
    EXPECT_FALSE(FileManager::writeAtomically(folder.path, "data"));  // a folder is not replaced
    EXPECT_TRUE(FileManager::isFolder(folder.path));
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path), std::vector<std::string>{"UserConfig.plist"});
}

TEST_F(FileManagerTest, ReaderNeverSeesAHalfWrittenFile)
{
    const auto target = folder.path / "store.json";
    const std::string a(1 << 20, 'a');
    const std::string b(1 << 20, 'b');
    ASSERT_TRUE(FileManager::writeAtomically(target, a));
    std::atomic<bool> writing{true};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (writing) {
            auto content = FileManager::readFile(target);
            if (!content || (*content != a && *content != b)) {
                ++torn;
            }
        }
    });
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(FileManager::writeAtomically(target, i % 2 ? a : b));
    }
    writing = false;
    reader.join();
    EXPECT_EQ(torn, 0);
}

TEST_F(FileManagerTest, DescribesMovesListsAndRemoves)
{
    const auto sub = folder.path / "Downloads" / "deep";
    ASSERT_TRUE(FileManager::createFolder(sub));
    ASSERT_TRUE(FileManager::writeAtomically(sub / "a.txt", "12345"));

    EXPECT_TRUE(FileManager::exists(sub / "a.txt"));
    EXPECT_FALSE(FileManager::isFolder(sub / "a.txt"));
    EXPECT_TRUE(FileManager::isFolder(sub));
    EXPECT_EQ(FileManager::fileSize(sub / "a.txt"), 5u);
    EXPECT_EQ(FileManager::fileSize(sub), std::nullopt);
    EXPECT_EQ(FileManager::fileSize(sub / "none"), std::nullopt);
    EXPECT_FALSE(FileManager::readFile(sub));
    auto modified = FileManager::modificationMicros(sub / "a.txt");
    ASSERT_TRUE(modified);
    EXPECT_GT(*modified, 1'577'836'800'000'000);  // after 2020

    ASSERT_TRUE(FileManager::writeAtomically(folder.path / "b.txt", "other"));
    EXPECT_FALSE(FileManager::moveItem(sub / "a.txt", folder.path / "b.txt"));  // destination taken
    EXPECT_EQ(FileManager::readFile(folder.path / "b.txt"), "other");
    EXPECT_TRUE(FileManager::moveItem(sub / "a.txt", folder.path / "c.txt"));
    EXPECT_FALSE(FileManager::exists(sub / "a.txt"));
    EXPECT_FALSE(FileManager::moveItem(sub / "a.txt", folder.path / "d.txt"));
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path), (std::vector<std::string>{"Downloads", "b.txt", "c.txt"}));

    EXPECT_TRUE(FileManager::removeItem(folder.path / "Downloads"));
    EXPECT_FALSE(FileManager::removeItem(folder.path / "Downloads"));
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path), (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_TRUE(FileManager::contentsOfFolder(folder.path / "none").empty());
}

TEST(FileManagerChildPathTest, OnlyAPlainNameStaysInItsFolder)
{
    const std::filesystem::path downloads = "/home/u/Documents/Downloads";
    struct Case {
        std::string name;
        bool accepted;
    };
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
    const Case cases[] = {
        {"Ann Li", "Ann Li"},       {"..x", "..x"},           {"../../x", ".._.._x"},
        {"/tmp/evil", "_tmp_evil"}, {"/../../../y", "_.._.._.._y"}, {".", "_"},
        {"..", "__"},               {"...", "..."},           {std::string("a\0b", 3), "a_b"},
        {"\x01\n\x7F", "\x01\n\x7F"}, {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileManager::plainName(c.text), c.name) << c.text;
        if (!c.name.empty()) {
            EXPECT_TRUE(FileManager::childPath("/home/u/Documents", FileManager::plainName(c.text))) << c.text;
        }
    }
}

}  // namespace

