/*
 * Checks the background picture cache by painting small solid PNG files into a layer's bitmap and
 * reading single pixels back. The fixture writes the files and attaches a 100 by 100 layer, then
 * each test adds, moves or removes pictures by key and looks at the colours, the records or both.
 * The last test covers the scaling and decoding of a single background image.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/AnnotationBgDelegateImpl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ZAVudeRIV/src/conf/core/ant/base/TBBackgroundImage.h"
#include "ZAVudeRIV/src/conf/tests/AntDrawingSupport.h"

using antdrawing::IsClear;
using antdrawing::PixelAt;
using oskit::ui::CALayer;
using oskit::ui::CGRect;
using oskit::ui::UIColor;
using oskit::ui::UIImage;

namespace {

// One flat colour fills the 8 by 8 picture, so wherever it is stretched a single pixel tells which
// picture lies there. The temporary stream closes at the end of its statement, so the file is
// complete before its path is returned.
std::string WritePicture(const std::string& name, const UIColor& colour) {
  const auto bytes = oskit::ui::UIImagePNGRepresentation(*UIImage::imageWithColor(colour, {8, 8}));
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return std::filesystem::absolute(name).string();
}

class AnnotationBgDelegateImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame is set first, so the layer already has its size when it is attached.
    layer->frame = {{0, 0}, {100, 100}};
    pictures.setBgDisplayer(layer);
  }

  UIColor at(int x, int y) const { return PixelAt(*pictures.bgContext(), x, y); }
  std::vector<int64_t> stamps() const {
    std::vector<int64_t> order;
    for (const auto& info : pictures.cachedPictures()) order.push_back(info.timeStamp);
    return order;
  }

  const CGRect whole{{0, 0}, {100, 100}};
  const CGRect left{{0, 0}, {50, 100}};
  // gtest builds a new fixture for each test, so the files are written afresh and a test may
  // delete one without harming the next.
  const std::string red = WritePicture("red.png", UIColor::redColor());
  const std::string green = WritePicture("green.png", UIColor::greenColor());
  const std::string blue = WritePicture("blue.png", UIColor::blueColor());
  std::shared_ptr<CALayer> layer = std::make_shared<CALayer>();
  AnnotationBgDelegateImpl pictures;
};

TEST_F(AnnotationBgDelegateImplTest, NewerPicturesPaintOverOlderOnesWhateverTheOrderTheyCameIn) {
  EXPECT_TRUE(pictures.addImageCacheKey_FilePath_Rect_TimeStamp("a", red, whole, 10));
  // The left half ends at x = 50, so x = 25 probes the overlap and x = 75 shows what lies under
  // it.
  EXPECT_TRUE(pictures.addImageCacheKey_FilePath_Rect_TimeStamp("c", blue, left, 30));
  EXPECT_NEAR(at(25, 50).blue(), 1, 0.01) << "30 alone over 10";
  EXPECT_NEAR(at(75, 50).red(), 1, 0.01);
  // 20 is older than what is shown: all three are painted again, 10, 20, 30.
  EXPECT_TRUE(pictures.addImageCacheKey_FilePath_Rect_TimeStamp("b", green, whole, 20));
  // Added as 10, 30, 20 but kept by time stamp, which is the order of painting. Blue (30) stays on
  // top at the left, and green (20) covers red (10) at the right.
  EXPECT_EQ(stamps(), (std::vector<int64_t>{10, 20, 30}));
  EXPECT_NEAR(at(25, 50).blue(), 1, 0.01);
  EXPECT_NEAR(at(75, 50).green(), 1, 0.01);
  EXPECT_TRUE(layer->contents);
}

TEST_F(AnnotationBgDelegateImplTest, AMovedPictureIsRepaintedAtItsNewPlace) {
  pictures.addImageCacheKey_FilePath_Rect_TimeStamp("a", red, left, 10);
  // The same key again with the same stamp paints over what is there, without erasing.
  EXPECT_TRUE(pictures.addImageCacheKey_FilePath_Rect_TimeStamp("a", red, {{50, 0}, {50, 100}}, 10));
  EXPECT_FALSE(IsClear(at(25, 50)));
  EXPECT_FALSE(IsClear(at(75, 50)));
  EXPECT_EQ(pictures.cachedPictures().size(), 1u);
  // A move repaints the cache.
  EXPECT_TRUE(pictures.modifyImageCacheKey_NewRect("a", {{0, 0}, {10, 10}}));
  EXPECT_FALSE(IsClear(at(5, 5)));
  EXPECT_TRUE(IsClear(at(75, 50)));
  // A width of 0 makes the place empty, so the move is refused.
  EXPECT_FALSE(pictures.modifyImageCacheKey_NewRect("a", {{0, 0}, {0, 10}}));
  EXPECT_FALSE(IsClear(at(5, 5))) << "an empty place leaves the bitmap as it is";
}

TEST_F(AnnotationBgDelegateImplTest, AMoveBeforeItsPictureKeepsThePlaceForTheAdd) {
  // False because there is nothing to paint yet, though a record with the place and no file path
  // is kept. The add then fills that record instead of making a second.
  EXPECT_FALSE(pictures.modifyImageCacheKey_NewRect("late", left));
  ASSERT_EQ(pictures.cachedPictures().size(), 1u);
  EXPECT_TRUE(pictures.cachedPictures()[0].filePath.empty());
  EXPECT_TRUE(pictures.addImageCacheKey_FilePath_Rect_TimeStamp("late", blue, left, 5));
  EXPECT_EQ(pictures.cachedPictures().size(), 1u);
  EXPECT_NEAR(at(10, 10).blue(), 1, 0.01);
}

// A layer whose size changes by less than rounding shows so keeps its bitmap and pictures.
TEST_F(AnnotationBgDelegateImplTest, ALayerResizedWithinRoundingKeepsItsPictures) {
  EXPECT_TRUE(pictures.addImageCacheKey_FilePath_Rect_TimeStamp("a", red, whole, 10));
  const auto* bitmap = pictures.bgContext();
  // 100.3 and 99.8 both round to 100, so the same context pointer must come back, with its pixels
  // intact.
  pictures.bgDisplayerBoundsDidChange({100, 100}, {100.3, 99.8});
  EXPECT_EQ(pictures.bgContext(), bitmap);
  EXPECT_NEAR(at(50, 50).red(), 1, 0.01);
}

TEST_F(AnnotationBgDelegateImplTest, EmptyPlacesUnknownKeysAndEmptyCachesChangeNothing) {
  // False tells only that nothing was painted; the record it leaves is what makes the first clear
  // below return true and the second false.
  EXPECT_FALSE(pictures.addImageCacheKey_FilePath_Rect_TimeStamp("a", red, {{0, 0}, {0, 0}}, 1));
  EXPECT_EQ(pictures.cachedPictures().size(), 1u) << "the record stays";
  EXPECT_FALSE(pictures.removeImageCacheKey_FilePath("nobody", red));
  EXPECT_EQ(pictures.cachedPictures().size(), 1u);
  EXPECT_TRUE(pictures.clear());
  EXPECT_FALSE(pictures.clear());
  EXPECT_FALSE(pictures.addImageCacheKey_FilePath_Rect_TimeStamp("b", "missing.png", whole, 2));
  // With .x added the path names no existing file, so this too is a picture that cannot be loaded.
  EXPECT_FALSE(pictures.addImageCacheKey_FilePath_Rect_TimeStamp("c", WritePicture("broken.png", UIColor::redColor()) + ".x", whole, 3));
}

TEST_F(AnnotationBgDelegateImplTest, RemovingRepaintsWithoutThePictureAndSkipsDeletedFiles) {
  pictures.addImageCacheKey_FilePath_Rect_TimeStamp("a", red, whole, 10);
  pictures.addImageCacheKey_FilePath_Rect_TimeStamp("b", blue, left, 20);
  // Deleted after it was painted, so its pixels vanish only because the removal of b repaints from
  // the files. The removal still returns true.
  std::filesystem::remove(red);
  EXPECT_TRUE(pictures.removeImageCacheKey_FilePath("b", blue));
  EXPECT_TRUE(IsClear(at(25, 50))) << "b is gone and a's file was deleted";
  EXPECT_TRUE(IsClear(at(75, 50)));
}

TEST(TBBackgroundImageTest, BackgroundSizeIsThePictureScaled) {
  const auto bytes = oskit::ui::UIImagePNGRepresentation(*UIImage::imageWithColor(UIColor::redColor(), {1000, 500}));
  auto picture = TBBackgroundImage::imageWithData(&bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->backgroundScale(), 1.0);
  // Half of 1000 by 500 is 500 by 250; the scale starts at 1.
  picture->setBackgroundScale(0.5);
  EXPECT_EQ(picture->backgroundSize(), (oskit::ui::CGSize{500, 250}));
  EXPECT_FALSE(TBBackgroundImage::imageWithData(nullptr));
  // Bytes that are no picture give an empty pointer, just as null data does.
  const UIImage::Bytes junk{1, 2, 3};
  EXPECT_FALSE(TBBackgroundImage::imageWithData(&junk));
}

}  // namespace
