/*
 * Checks path splitting and joining as plain string work, and folder creation and removal against
 * the real file system inside a scratch folder. Splitting is checked twice, with a fixed table and
 * with Python's ntpath as an independent reference. The folder tests pin down the return values as
 * well as the effects, since removal can empty a folder and still report false.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "ndf/trunk/src/Util/NDFFileUtil.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

TEST(NDFFileUtilTest, SplitPathTable)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* ext;
    };
    // Separators stay with the folder, the colon with the drive and the dot with the extension, so
    // joining the four parts gives the path back. The last dot after the last separator starts the
    // extension: the dot in "/a.b/c" belongs to the folder, and "archive.tar.gz" gives ".gz".
    const Case cases[] = {
        {"C:\\dir\\file.ext", "C:", "\\dir\\", "file", ".ext"},
        {"/a.b/c", "", "/a.b/", "c", ""},
        {"x.doc", "", "", "x", ".doc"},
        {"/tmp/archive.tar.gz", "", "/tmp/", "archive.tar", ".gz"},
        {"noext", "", "", "noext", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string drive, folder, name, ext;
        NDFSplitPath(c.path, &drive, &folder, &name, &ext);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(NDFFileUtilTest, SplitPathAgreesWithPythonNtpath)
{
    if (!ToolAvailable("python3")) GTEST_SKIP() << "python3 missing";
    for (const char* path : {"C:\\dir\\file.ext", "/a.b/c", "D:report.final.doc"}) {
        const std::string expected =
            RunCommand(std::string("python3 " ZUL_TEST_DIR "/tools/ntpath_split.py '") + path + "'");
        std::string drive, folder, name, ext;
        NDFSplitPath(path, &drive, &folder, &name, &ext);
        EXPECT_EQ(drive + "|" + folder + "|" + name + "|" + ext + "\n", expected) << path;
    }
}

TEST(NDFFileUtilTest, CreatesPrivateFolderTrees)
{
    NDFScratchFolder scratch;
    const std::string deep = scratch.File("a/b/c");
    EXPECT_TRUE(NDFCreateDirectory(deep.c_str()));
    EXPECT_TRUE(NDFIsDirectory(deep.c_str()));
    struct stat info {};
    ASSERT_EQ(stat(scratch.File("a/b").c_str(), &info), 0);
    // The middle folder is checked, not the deepest one, to show that parents made on the way get
    // owner-only access too. The mask removes the file type bits.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(NDFCreateDirectoryTree((deep + "/").c_str())) << "all present is fine";
    EXPECT_FALSE(NDFCreateDirectory(""));
    EXPECT_FALSE(NDFCreateDirectory(nullptr));
}

TEST(NDFFileUtilTest, RemovesTreesAndKeepsTheNamedFolder)
{
    NDFScratchFolder scratch;
    const std::string root = scratch.File("Root");
    NDFCreateDirectory((root + "/x/y").c_str());
    WriteFileBytes(root + "/x/y/file", {1, 2, 3});
    WriteFileBytes(root + "/top", {4});
    WriteFileBytes(scratch.File("outside"), {5});
    ASSERT_EQ(symlink(scratch.File("outside").c_str(), (root + "/link").c_str()), 0);

    std::string keep = scratch.File("root");  // other letter case
    // The name to keep matches despite its different letter case. The result is false because the
    // folder itself stays, although its contents are gone.
    EXPECT_FALSE(NDFRemoveDirectory(root.c_str(), keep.c_str()));
    EXPECT_TRUE(NDFIsDirectory(root.c_str()));
    // A minimum depth of 1 leaves the root out of the count, so zero lines mean that it is empty.
    EXPECT_EQ(RunCommand("find '" + root + "' -mindepth 1 | wc -l"), "0\n");
    EXPECT_TRUE(NDFIsFile(scratch.File("outside").c_str())) << "links are removed, never followed";

    // A new subfolder makes the second removal delete a tree and not just an empty folder.
    NDFCreateDirectory((root + "/z").c_str());
    EXPECT_TRUE(NDFRemoveDirectory(root.c_str(), nullptr));
    EXPECT_FALSE(NDFIsDirectory(root.c_str()));
    EXPECT_TRUE(NDFRemoveDirectory(root.c_str(), nullptr)) << "a missing path is no error";
    // Deleting a file that does not exist counts as success, while a null path is an error.
    EXPECT_TRUE(NDFDeleteFile(scratch.File("never").c_str()));
    EXPECT_FALSE(NDFDeleteFile(nullptr));
}

TEST(NDFFileUtilTest, JoinPathAddsOneSeparator)
{
    EXPECT_EQ(NDFJoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(NDFJoinPath("/a/", "b"), "/a/b");
    EXPECT_TRUE(NDFIsDotEntry("."));
    EXPECT_TRUE(NDFIsDotEntry(".."));
    EXPECT_FALSE(NDFIsDotEntry("..."));
}
