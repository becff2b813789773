#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "TemporaryFolder.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/DamagedFile.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/StoreFileReports.h"
#include "oskit/foundation/VirtualClockScope.h"

using namespace oskit;

namespace {

// 2026-12-18 02:41:09.5 UTC.
constexpr std::int64_t damagedAtMicros = 1797561669500000;

class DamagedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    void write(const std::filesystem::path& path, const std::string& bytes) const { std::ofstream(path) << bytes; }
    std::string read(const std::filesystem::path& path) const { return FileManager::readFile(path).value_or("<none>"); }

    TemporaryFolder folder;
    VirtualClockScope virtualTime{damagedAtMicros};
};

TEST_F(DamagedFileTest, TheFileAndItsCompanionsMoveAsideTogetherUnderTheTimeOfTheClock)
{
    const auto store = folder.path / "ann@S1.db";
    write(store, "not a database");
    write(store.string() + "-wal", "its log");
    write(store.string() + "-journal", "its journal");

    const auto aside = DamagedFile::keepAside(store, {"-wal", "-journal", "-shm"});

    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(*aside, folder.path / "ann@S1.db.damaged-20261218-024109");
    EXPECT_EQ(read(*aside), "not a database");
    EXPECT_EQ(read(aside->string() + "-wal"), "its log");
    EXPECT_EQ(read(aside->string() + "-journal"), "its journal");
    // Nothing is left in the store's place, and no companion is made up.
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path),
              (std::vector<std::string>{"ann@S1.db.damaged-20261218-024109", "ann@S1.db.damaged-20261218-024109-journal",
                                        "ann@S1.db.damaged-20261218-024109-wal"}));
}

// Damaged twice within a second: the first one kept aside stays as it was.
TEST_F(DamagedFileTest, ANameTakenAlreadyIsNeverWrittenOver)
{
    const auto store = folder.path / "ann@S1.db";
    write(store, "first");
    const auto first = DamagedFile::keepAside(store, {"-wal"});
    write(store, "second");
    write(store.string() + "-wal", "second's log");
    // Only the companion's name is taken for the third.
    write(folder.path / "ann@S1.db.damaged-20261218-024109-3-wal", "in the way");
    const auto second = DamagedFile::keepAside(store, {"-wal"});
    write(store, "third");
    const auto third = DamagedFile::keepAside(store, {"-wal"});

    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->filename(), "ann@S1.db.damaged-20261218-024109");
    EXPECT_EQ(second->filename(), "ann@S1.db.damaged-20261218-024109-2");
    EXPECT_EQ(third->filename(), "ann@S1.db.damaged-20261218-024109-4");
    EXPECT_EQ(read(*first), "first");
    EXPECT_EQ(read(*second), "second");
    EXPECT_EQ(read(second->string() + "-wal"), "second's log");
    EXPECT_EQ(read(*third), "third");
    EXPECT_EQ(read(folder.path / "ann@S1.db.damaged-20261218-024109-3-wal"), "in the way");
}

// The name takes the second the time falls in, before 1970 too.
TEST_F(DamagedFileTest, TheNameTellsTheSecondOfTheClock)
{
    const struct {
        long long wallMicros;
        const char* name;
    } cases[] = {
        {1797561669000000, "a.db.damaged-20261218-024109"},
        {1797561669999999, "a.db.damaged-20261218-024109"},
        {-1, "a.db.damaged-19691231-235959"},
        {-1000000, "a.db.damaged-19691231-235959"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DamagedFile::asideName("a.db", c.wallMicros), c.name) << c.wallMicros;
}

TEST_F(DamagedFileTest, AFileThatIsNotThereIsNotKeptAside)
{
    EXPECT_FALSE(DamagedFile::keepAside(folder.path / "none.db", {"-wal"}).has_value());
    write(folder.path / "none.db-wal", "a log alone");
    EXPECT_FALSE(DamagedFile::keepAside(folder.path / "none.db", {"-wal"}).has_value());
    EXPECT_EQ(read(folder.path / "none.db-wal"), "a log alone");
}

// Damage found while a file is in use is noted beside it for its next opening; the note goes with
// the file kept aside, or when the file is gone.
TEST_F(DamagedFileTest, ANoteOfDamageFoundInUseLastsUntilTheFileIsKeptAside)
{
    const auto store = folder.path / "ann@S1.db";
    write(store, "a page malformed");
    EXPECT_FALSE(DamagedFile::foundDamaged(store).has_value());
    ASSERT_TRUE(DamagedFile::noteFoundDamaged(store, "database disk image is malformed"));
    EXPECT_EQ(DamagedFile::foundDamaged(store), "database disk image is malformed");

    const auto aside = DamagedFile::keepAside(store, {"-wal"});
    ASSERT_TRUE(aside.has_value());
    EXPECT_FALSE(DamagedFile::foundDamaged(store).has_value());
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path), std::vector<std::string>{aside->filename().string()});

    ASSERT_TRUE(DamagedFile::noteFoundDamaged(store, "malformed"));
    EXPECT_FALSE(DamagedFile::foundDamaged(store).has_value()) << "no file to keep aside";
    EXPECT_EQ(FileManager::contentsOfFolder(folder.path), std::vector<std::string>{aside->filename().string()});
}

// Damage found while a file is opened is told by what became of it; a report made again (the
// store opened at start and again at sign-in) is told once; each is logged as it is made.
TEST(StoreFileReportsTest, EachFileTellsWhatBecameOfItOnce)
{
    ConsoleCapture console;
    ASSERT_TRUE(StoreFileReports::since(0).empty()) << "each test runs in a process of its own";
    StoreFileReports::damaged("/h/a.db", "file is not a database");
    StoreFileReports::keptAside("/h/a.db", "file is not a database", "/h/a.db.damaged-20261218-024109");
    StoreFileReports::unusable("/h/b.db", "unable to open database file");
    StoreFileReports::unusable("/h/b.db", "unable to open database file");
    StoreFileReports::damaged("/h/c.db", "database disk image is malformed");
    StoreFileReports::damaged("/h/c.db", "database disk image is malformed");
    // A second file damaged and kept aside within the same second, under the same name once the
    // first was moved away, is a report of its own.
    StoreFileReports::keptAside("/h/a.db", "file is not a database", "/h/a.db.damaged-20261218-024109");

    const auto reports = StoreFileReports::since(0);
    std::vector<std::string> told;
    for (const auto& report : reports)
        told.push_back(StoreFileReports::describe(report));
    EXPECT_EQ(told, (std::vector<std::string>{
                        "the store /h/a.db was damaged (file is not a database): kept aside as "
                        "a.db.damaged-20261218-024109, a new one made in its place",
                        "the store /h/b.db cannot be opened: unable to open database file",
                        "the store /h/c.db is damaged: database disk image is malformed",
                        "the store /h/a.db was damaged (file is not a database): kept aside as "
                        "a.db.damaged-20261218-024109, a new one made in its place",
                    }));
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_TRUE(StoreFileReports::since(reports.back().number).empty());
    EXPECT_EQ(StoreFileReports::since(reports.front().number).size(), 3u);
    EXPECT_THAT(console.messages(), testing::ElementsAre(testing::HasSubstr("/h/a.db is damaged"),
                                                         testing::HasSubstr("/h/a.db was damaged"),
                                                         testing::HasSubstr("/h/b.db cannot be opened"),
                                                         testing::HasSubstr("/h/c.db is damaged"),
                                                         testing::HasSubstr("/h/a.db was damaged")));
}

}  // namespace
