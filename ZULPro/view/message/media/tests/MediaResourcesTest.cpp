/*
 * Writes the media screens' pictures into a temporary folder, loads each by name and checks its
 * scale and width, then checks that a folder which can't be created is reported.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ZULPro/view/message/media/resources/MediaResources.h"
#include "oskit/ui/UIImage.h"

TEST(MediaResources, EveryPictureTheScreensNameIsDrawnAtTwiceItsSize)
{
    auto bundle = std::filesystem::path(testing::TempDir()) / "media_bundle";
    ASSERT_TRUE(MediaResources::writeInto(bundle));
    for (const char* name : {"UndownloadImage", "qiugoumr", "eraser_normal", "eraser_highlight", "brush_normal",
                             "brush_selected", "save_normal", "save_highlight", "doodle_cancle", "Location_orgin",
                             "switch_camera", "downback", "re_take", "complete"}) {
        // The @2x file is loaded by its full name and must come back with scale 2.
        auto picture = oskit::ui::UIImage::imageWithContentsOfFile((bundle / (std::string(name) + "@2x.png")).string());
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->scale(), 2) << name;
        EXPECT_GT(picture->size().width, 0) << name;
    }
    // Nothing can be created under /proc, so the call must return false.
    auto missing = MediaResources::writeInto("/proc/no_such_folder/bundle");
    EXPECT_FALSE(missing);
}
