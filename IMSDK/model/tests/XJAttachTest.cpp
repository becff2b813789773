/*
 * Checks how a stored attachment path becomes a full one. A path already under the Documents or
 * resources folder is kept, any other is placed under Documents with or without its leading slash,
 * and an empty or missing path gives no result.
 */
#include "IMSDK/model/XJAttach.h"

#include <gtest/gtest.h>

#include "oskit/foundation/AppFolders.h"

namespace {

class XJAttachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::AppFolders::setRoot("/tmp/xjattach-home");
        oskit::AppFolders::setResourcesFolder("/opt/zul/Bundle");
    }
    // The folders are static settings, so they are reset to keep later tests from inheriting them.
    void TearDown() override
    {
        oskit::AppFolders::setRoot({});
        oskit::AppFolders::setResourcesFolder({});
    }

    static std::optional<std::string> realPath(std::optional<std::string> stored)
    {
        XJAttach attach;
        attach.setPath(std::move(stored));
        return attach.getRealPath();
    }
};

} // namespace

TEST_F(XJAttachTest, StoredPathsBecomeFullPaths)
{
    const std::string documents = "/tmp/xjattach-home/Documents";
    EXPECT_EQ(realPath("/Li/Downloads/a.txt"), documents + "/Li/Downloads/a.txt");
    EXPECT_EQ(realPath("Li/Downloads/a.txt"), documents + "/Li/Downloads/a.txt");
    EXPECT_EQ(realPath(documents + "/x.png"), documents + "/x.png");
    EXPECT_EQ(realPath("/opt/zul/Bundle/ring.caf"), "/opt/zul/Bundle/ring.caf");
    EXPECT_FALSE(realPath("").has_value());
    EXPECT_FALSE(realPath(std::nullopt).has_value());
}
