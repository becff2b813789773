/*
 * Checks the file side of ZODUtility against real files: digests, picture names, folder building,
 * dictionary files and the screen test. The tests write under the folders AppFolders gives and
 * compare the exact paths and texts that come back. The screen test instead changes the shared
 * main screen, which then keeps the last size set.
 */
#include <gtest/gtest.h>

#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/ui/UIScreen.h"

namespace {

using oskit::AppFolders;
using oskit::FileManager;

TEST(ZODUtilityFiles, DigestsOfFiles)
{
    const auto path = (AppFolders::home() / "empty").string();
    FileManager::writeAtomically(path, "");
    // The expected text is the well-known MD5 of zero bytes, so an empty file counts as readable.
    // A missing one gives a fixed error text, not an empty string.
    EXPECT_EQ(ZODUtility::getFileMD5AtPath(path), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ZODUtility::getFileMD5AtPath(path + ".missing"), "ERROR GETTING FILE MD5");
}

TEST(ZODUtilityFiles, PicturesAreKnownByExtension)
{
    for (const char* name : {"a.png", "B.JPG", "dir/c.jpeg", "x.heic", "y.gif"}) EXPECT_TRUE(ZODUtility::imageFile(name)) << name;
    // Only the ending after the last dot counts, so "a.png.zip" is no picture, and "png" without a
    // dot has no ending.
    for (const char* name : {"", "png", "a.txt", "a.png.zip", "a."}) EXPECT_FALSE(ZODUtility::imageFile(name)) << name;
}

TEST(ZODUtilityFiles, FoldersUnderDocumentsAreMadeAndNamesStayInThem)
{
    const std::string documents = AppFolders::documents().string();
    EXPECT_EQ(ZODUtility::retrievePathWithFolderName_andFileName("Picture", "a.png"), documents + "/Picture/a.png");
    // Asking for the path has already created the folder.
    EXPECT_TRUE(FileManager::isFolder(documents + "/Picture"));
    EXPECT_EQ(ZODUtility::retrievePathWithFolderName_andFileName_andGroupID("Picture", "a.png", "g1"),
              documents + "/g1/Picture/a.png");
    // The source's own folder is dropped and the type becomes a prefix of the file name.
    EXPECT_EQ(ZODUtility::getPath_andType_andGroupID("/tmp/x/photo.jpg", "thumb_", "g1"),
              documents + "/g1/Picture/thumb_photo.jpg");
    // Names from peers cannot climb out of the Documents folder.
    EXPECT_EQ(ZODUtility::retrievePathWithFolderName_andFileName_andGroupID("..", "../../etc", ".."),
              documents + "/__/__/.._.._etc");

    FileManager::writeAtomically(documents + "/Picture/a.png", "x");
    // A file and a subfolder are both put in, so that emptying must remove either kind and still
    // leave "Picture" itself.
    FileManager::createFolder(documents + "/Picture/inner");
    ZODUtility::deleteAllFileInFolder("Picture");
    EXPECT_TRUE(FileManager::isFolder(documents + "/Picture"));
    EXPECT_TRUE(FileManager::contentsOfFolder(documents + "/Picture").empty());
    ZODUtility::deleteAllFileInFolder("..");  // refused: nothing outside Documents is touched
    EXPECT_TRUE(FileManager::isFolder(documents));
}

TEST(ZODUtilityFiles, DictionaryFilesRoundTrip)
{
    ASSERT_TRUE(AppFolders::createStandardFolders());
    Json::Value dictionary;
    dictionary["name"] = "会议";
    dictionary["count"] = 3;
    EXPECT_TRUE(ZODUtility::writeDicToPlist_fileName(dictionary, "meetings.plist"));
    EXPECT_EQ(ZODUtility::readDicFromPlist("meetings.plist"), dictionary);
    EXPECT_FALSE(ZODUtility::writeDicToPlist_fileName(dictionary, "../outside.plist"));

    FileManager::writeAtomically(AppFolders::documents() / "broken.plist", "{\"unterminated");
    // Text that does not parse reads the same as a missing file: no value.
    EXPECT_FALSE(ZODUtility::readDicFromPlist("broken.plist").has_value());
    EXPECT_FALSE(ZODUtility::readDicFromPlist("missing.plist").has_value());

    ZODUtility::deletePlist("meetings.plist");
    EXPECT_FALSE(ZODUtility::isFileExistWithPath((AppFolders::documents() / "meetings.plist").string()));
}

TEST(ZODUtilityFiles, TheFourInchScreen)
{
    struct Case {
        oskit::ui::CGSize points;
        double scale;
        bool fourInch;
    };
    // Only both sides in pixels make it: the 3.5-inch screen shares its width.
    const Case cases[] = {{{320, 568}, 2, true}, {{375, 667}, 2, false}, {{320, 480}, 2, false}, {{320, 568}, 3, false}};
    auto& screen = oskit::ui::UIScreen::mainScreen();
    for (const auto& c : cases) {
        // Points times scale give the pixels: 320x568 at 2 is 640x1136 and matches, while at 3 it
        // is 960x1704 and does not.
        screen.setSize(c.points, c.scale);
        EXPECT_EQ(ZODUtility::isiphone5(), c.fourInch) << c.points.width << "x" << c.points.height << "@" << c.scale;
    }
}

}  // namespace
