/*
 * Exercises UserDefaults, a store of settings by key that loads from a JSON file and writes back
 * on synchronize, or works without a file when given no path. The tests cover conversion between
 * stored and requested types, then round trips, in which a second store opened on the same file
 * shows what reached the disk. The rest deal with damaged files, which are kept under another name
 * before being overwritten, and with the shared standard store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <regex>

#include "TemporaryFolder.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/UserDefaults.h"

using namespace oskit;

namespace {

// Gives each test its own folder and a file path in a subfolder that doesn't exist yet. The folder
// must be declared before the file, whose initializer uses it.
class UserDefaultsTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::filesystem::path file = folder.path / "Preferences" / "standard.json";
};

TEST_F(UserDefaultsTest, AbsentDiffersFromEmptyAndRemovalMakesAbsentAgain)
{
    UserDefaults defaults(std::nullopt);
    EXPECT_EQ(defaults.stringForKey("zuldomain"), std::nullopt);
    // An empty text is a stored value, so it reads back as present and not as nullopt.
    defaults.setString("zuldomain", "");
    EXPECT_EQ(defaults.stringForKey("zuldomain"), "");
    defaults.setObject("pinned", Json::Value(Json::arrayValue));
    ASSERT_TRUE(defaults.arrayForKey("pinned"));
    EXPECT_TRUE(defaults.arrayForKey("pinned")->empty());

    defaults.removeObjectForKey("zuldomain");
    defaults.setObject("pinned", Json::Value());  // null removes
    EXPECT_EQ(defaults.objectForKey("zuldomain"), std::nullopt);
    EXPECT_EQ(defaults.arrayForKey("pinned"), std::nullopt);
    // Integer and flag reads have no way to say absent, so they give 0 and false.
    EXPECT_EQ(defaults.integerForKey("zulserver_port"), 0);
    EXPECT_FALSE(defaults.boolForKey("zulfingercheck"));
}

TEST_F(UserDefaultsTest, TypedReadsConvertBetweenTextsNumbersAndFlags)
{
    UserDefaults defaults(std::nullopt);
    // Reading this as an integer skips the leading space and stops at the x, which gives 6661.
    defaults.setString("port", " 6661x");
    defaults.setInteger("count", 7);
    defaults.setDouble("ratio", 2.5);
    defaults.setBool("on", true);
    defaults.setString("yes", "YES");
    Json::Value drafts(Json::objectValue);
    drafts["u1"] = "hello";
    defaults.setObject("drafts", drafts);

    EXPECT_EQ(defaults.integerForKey("port"), 6661);
    EXPECT_EQ(defaults.stringForKey("count"), "7");
    EXPECT_EQ(defaults.integerForKey("ratio"), 2);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("ratio"), 2.5);
    EXPECT_EQ(defaults.integerForKey("on"), 1);
    EXPECT_TRUE(defaults.boolForKey("yes"));
    // The stored number is 7, and a number other than zero reads as true.
    EXPECT_TRUE(defaults.boolForKey("count"));
    EXPECT_EQ(defaults.stringForKey("on"), std::nullopt);      // a flag is not a text
    EXPECT_EQ(defaults.stringForKey("drafts"), std::nullopt);
    EXPECT_EQ(defaults.arrayForKey("drafts"), std::nullopt);   // a dictionary is not a list
    EXPECT_EQ((*defaults.dictionaryForKey("drafts"))["u1"].asString(), "hello");
    // A dictionary has no number to offer, so the read falls back to 0 as for an absent key.
    EXPECT_EQ(defaults.integerForKey("drafts"), 0);
}

// A stored real beyond the integer range reads as the nearest bound, the fraction cut off.
TEST_F(UserDefaultsTest, AStoredRealReadsAsAnIntegerWithinTheRange)
{
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    struct Case { double stored; std::int64_t read; };
    // The 64-bit bounds are near 9.22e18 either way, so 9.3e18 is cut to the bound while -9.2e18
    // still fits and is kept exactly. Infinities go to the bounds, NaN reads as 0, and -2.9 is cut
    // towards zero to -2.
    for (const Case& c : {Case{1e300, most}, Case{-1e300, least}, Case{9.3e18, most}, Case{-9.3e18, least},
                          Case{HUGE_VAL, most}, Case{-HUGE_VAL, least}, Case{std::nan(""), 0},
                          Case{-2.9, -2}, Case{-9.2e18, -9'200'000'000'000'000'000}}) {
        UserDefaults defaults(std::nullopt);
        defaults.setDouble("width", c.stored);
        EXPECT_EQ(defaults.integerForKey("width"), c.read) << c.stored;
    }
    UserDefaults defaults(std::nullopt);
    // An unsigned integer isn't clamped as a real is: the largest one, 2^64 - 1, keeps its bits
    // and so reads as -1.
    defaults.setObject("big", Json::Value(Json::UInt64{18'446'744'073'709'551'615u}));
    EXPECT_EQ(defaults.integerForKey("big"), -1);
}

TEST_F(UserDefaultsTest, SynchronizeWritesWhatAFreshStoreReadsBack)
{
    {
        UserDefaults defaults(file);
        defaults.setString("zulusername", "张三");
        // This is 2^53 + 1, which a double can't hold, so a round trip through one would come back
        // as a neighbouring number.
        defaults.setInteger("big", 9'007'199'254'740'993);
        Json::Value list(Json::arrayValue);
        list.append("a");
        list.append(2);
        defaults.setObject("list", list);
        EXPECT_FALSE(FileManager::exists(file));  // nothing is written before synchronize
        ASSERT_TRUE(defaults.synchronize());
    }
    // A second store on the same path has nothing in memory to draw on, so its values must come
    // from the file.
    UserDefaults reread(file);
    EXPECT_EQ(reread.stringForKey("zulusername"), "张三");
    EXPECT_EQ(reread.integerForKey("big"), 9'007'199'254'740'993);
    EXPECT_EQ((*reread.arrayForKey("list"))[1].asInt(), 2);
    EXPECT_EQ(FileManager::readFile(file)->find('\n'), std::string::npos);  // compact
}

TEST_F(UserDefaultsTest, DamagedFileStartsAnEmptyStoreAndSaysSo)
{
    ASSERT_TRUE(FileManager::createFolder(file.parent_path()));
    ASSERT_TRUE(FileManager::writeAtomically(file, "{\"half\": "));
    // Set up before the store, so that it catches the message given while loading.
    ConsoleCapture console;
    UserDefaults defaults(file);
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
    EXPECT_TRUE(defaults.isDamaged());
    EXPECT_EQ(console.messages().size(), 1u);
    // A missing file and a whole one are not damaged.
    EXPECT_FALSE(UserDefaults(folder.path / "none.json").isDamaged());
    EXPECT_FALSE(UserDefaults(std::nullopt).isDamaged());
}

// The settings a damaged file held were lost for good with the first write over it.
TEST_F(UserDefaultsTest, ADamagedFileIsKeptAsideBeforeTheFirstWriteOverIt)
{
    // Four sorts of damage: JSON cut off before its closing brace, binary bytes with a NUL among
    // them (hence the length of 7), sound JSON that isn't a dictionary, and an empty file.
    const std::string damaged[] = {R"({"zulserver_ip":"10.1.2.3","zulserver_port":"6661")", std::string("\x89PNG\0\x01\xff", 7),
                                   "[\"a list\"]", ""};
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        // Clears what the round before left behind, since the files in the folder are counted
        // below.
        FileManager::removeItem(file.parent_path());
        ASSERT_TRUE(FileManager::createFolder(file.parent_path()));
        ASSERT_TRUE(FileManager::writeAtomically(file, text));
        UserDefaults defaults(file);
        ASSERT_TRUE(defaults.isDamaged());
        EXPECT_EQ(defaults.damagedCopy(), std::nullopt);  // nothing written yet

        defaults.setString("zuldomain", "corp");
        // The first write: the damaged bytes must be kept under the new name before the settings
        // take over the file.
        ASSERT_TRUE(defaults.synchronize());
        ASSERT_TRUE(defaults.damagedCopy().has_value());
        const auto copy = *defaults.damagedCopy();
        EXPECT_EQ(copy.parent_path(), file.parent_path());
        // The name is that of the file followed by eight digits, a dash and six digits.
        EXPECT_TRUE(std::regex_match(copy.filename().string(), std::regex(R"(standard\.json\.damaged-\d{8}-\d{6})")))
            << copy;
        // The copy must hold the same bytes as the damaged file, not a repaired form of them.
        EXPECT_EQ(FileManager::readFile(copy), text);
        EXPECT_EQ(UserDefaults(file).stringForKey("zuldomain"), "corp");
        EXPECT_FALSE(UserDefaults(file).isDamaged());

        // Once kept, not again; another damaged file of the same second gets a name of its own.
        ASSERT_TRUE(defaults.synchronize());
        // Two entries: the sound file and the one copy.
        EXPECT_EQ(FileManager::contentsOfFolder(file.parent_path()).size(), 2u);
        ASSERT_TRUE(FileManager::writeAtomically(file, text));
        UserDefaults again(file);
        // No setting was changed in this store, yet synchronize still puts the damaged file aside.
        ASSERT_TRUE(again.synchronize());
        ASSERT_TRUE(again.damagedCopy().has_value());
        EXPECT_NE(*again.damagedCopy(), copy);
        EXPECT_EQ(FileManager::readFile(*again.damagedCopy()), text);
    }
}

TEST_F(UserDefaultsTest, ADamagedFileRemovedBeforeTheWriteLeavesNothingToKeep)
{
    ASSERT_TRUE(FileManager::createFolder(file.parent_path()));
    ASSERT_TRUE(FileManager::writeAtomically(file, "{\"half\": "));
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.isDamaged());
    // Taken away after loading, so the store still counts as damaged but finds nothing to put
    // aside when it writes.
    ASSERT_TRUE(FileManager::removeItem(file));
    defaults.setString("zuldomain", "corp");
    // The missing file must not make the write fail.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.damagedCopy(), std::nullopt);
    EXPECT_EQ(UserDefaults(file).stringForKey("zuldomain"), "corp");
    // The sound file written since is no damaged one to keep.
    defaults.setString("zuldomain", "other");
    EXPECT_TRUE(defaults.synchronize());
    // The settings file is alone in the folder, so neither write made a copy.
    EXPECT_EQ(FileManager::contentsOfFolder(file.parent_path()), std::vector<std::string>{file.filename().string()});
}

TEST_F(UserDefaultsTest, StandardStoreLivesUnderTheAppHomeAndCanBeReplacedForTests)
{
    // Comes before the first use of the standard store, whose file is expected under this root.
    AppFolders::setRoot(folder.path);
    auto standard = UserDefaults::standard();
    EXPECT_EQ(UserDefaults::standard(), standard);
    standard->setInteger("launches", 1);
    // Needed for the last check: the value has to be on disk before the store is replaced.
    ASSERT_TRUE(standard->synchronize());
    EXPECT_TRUE(FileManager::exists(AppFolders::preferences() / "standard.json"));

    // From here the shared store is one in memory, which sees none of the file's settings and
    // whose synchronize succeeds with nothing to write.
    UserDefaults::setStandard(UserDefaults::inMemory());
    EXPECT_EQ(UserDefaults::standard()->objectForKey("launches"), std::nullopt);
    EXPECT_TRUE(UserDefaults::standard()->synchronize());
    // Null drops the replacement, and the next call to standard() opens the file again.
    UserDefaults::setStandard(nullptr);
    EXPECT_EQ(UserDefaults::standard()->integerForKey("launches"), 1);  // read back from its file
}

}  // namespace
