/*
 * Checks that the folder paths hang off one root and which source supplies it. The root is
 * process-wide state, so the single test walks its sources in order: the root set in code, then
 * ZUL_HOME, then HOME.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TemporaryFolder.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"

using namespace oskit;

namespace {

TEST(AppFoldersTest, EveryFolderLiesUnderTheConfiguredRoot)
{
    TemporaryFolder root;
    ::setenv("ZUL_HOME", "/elsewhere", 1);
    AppFolders::setRoot(root.path);
    EXPECT_EQ(AppFolders::home(), root.path);
    EXPECT_EQ(AppFolders::documents(), root.path / "Documents");
    EXPECT_EQ(AppFolders::caches(), root.path / "Library" / "Caches");
    EXPECT_EQ(AppFolders::preferences(), root.path / "Library" / "Preferences");
    EXPECT_EQ(AppFolders::tmp(), root.path / "tmp");
    EXPECT_EQ(AppFolders::resources(), root.path / "Bundle");

    ASSERT_TRUE(AppFolders::createStandardFolders());
    for (const auto& folder : {AppFolders::documents(), AppFolders::caches(), AppFolders::preferences(), AppFolders::tmp()}) {
        EXPECT_TRUE(FileManager::isFolder(folder)) << folder;
    }

    // An empty path withdraws the root set above, so ZUL_HOME, set from the start but outranked
    // until now, takes effect.
    AppFolders::setRoot({});
    EXPECT_EQ(AppFolders::home(), "/elsewhere");
    ::unsetenv("ZUL_HOME");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(AppFolders::home(), "/home/someone/.zulpro");
    ::setenv("ZUL_RESOURCES", "/opt/zulpro/Resources", 1);
    EXPECT_EQ(AppFolders::resources(), "/opt/zulpro/Resources");
    // The folder set in code wins although ZUL_RESOURCES is still set.
    AppFolders::setResourcesFolder("/bundle");
    EXPECT_EQ(AppFolders::resources(), "/bundle");
}

}  // namespace
