#include <gtest/gtest.h>

#include "ZULPro/common/UIImageRotate.h"
#include "ZULPro/common/UIImageRoundedCorner.h"
#include "ZULPro/common/UIImageScaleImage.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIScreen.h"

namespace {

using oskit::ui::CGContext;
using oskit::ui::CGSize;
using oskit::ui::UIColor;
using oskit::ui::UIImage;
using oskit::ui::UIImageOrientation;

// A picture whose left half is red and right half blue, so turns and mirrors can be told apart.
std::shared_ptr<UIImage> twoColour(int width, int height, UIImageOrientation orientation = UIImageOrientation::up)
{
    const auto context = CGContext::createBitmap({double(width), double(height)}, 1);
    context->setFillColor(UIColor::redColor());
    context->fillRect({{0, 0}, {width / 2.0, double(height)}});
    context->setFillColor(UIColor::blueColor());
    context->fillRect({{width / 2.0, 0}, {width / 2.0, double(height)}});
    return UIImage::imageWithCGImage(context->makeImage()->CGImage(), 1, orientation);
}

TEST(Pictures, FittingInsideABox)
{
    struct Case {
        int width, height;
        CGSize box;
        CGSize expected;
    };
    const Case cases[] = {
        {400, 200, {200, 200}, {200, 100}},
        {200, 400, {200, 200}, {100, 200}},
        {200, 50, {200, 200}, {200, 50}},  // as wide as the box: redrawn at its own size
    };
    for (const Case& c : cases) {
        const auto image = twoColour(c.width, c.height);
        const auto fitted = UIImageScaleImage::compressImageWithPixelSize(image, c.box);
        ASSERT_TRUE(fitted);
        EXPECT_NE(fitted, image);
        EXPECT_EQ(fitted->pixelWidth(), c.expected.width);
        EXPECT_EQ(fitted->pixelHeight(), c.expected.height);
    }
    const auto small = twoColour(100, 50);
    EXPECT_EQ(UIImageScaleImage::compressImageWithPixelSize(small, {200, 200}), small);
}

TEST(Pictures, UprightMirroredAndTurned)
{
    const auto upright = twoColour(4, 2);
    EXPECT_EQ(UIImageRotate::fixOrientation(upright), upright);

    // Stored pixels shown turned right: the red half ends on top.
    const auto turned = UIImageRotate::fixOrientation(twoColour(4, 2, UIImageOrientation::right));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->imageOrientation(), UIImageOrientation::up);
    EXPECT_EQ(turned->pixelWidth(), 2);
    EXPECT_EQ(turned->pixelHeight(), 4);
    EXPECT_NE(turned->colorAtPixel(0, 0).rgbHex(), turned->colorAtPixel(0, 3).rgbHex());

    const auto mirrored = UIImageRotate::flipHorizontal(upright);
    EXPECT_EQ(mirrored->colorAtPixel(0, 0).rgbHex(), 0x0000FFu);
    EXPECT_EQ(mirrored->colorAtPixel(3, 0).rgbHex(), 0xFF0000u);
    EXPECT_EQ(UIImageRotate::rotate(upright, 8), upright);

    const auto quarter = UIImageRotate::imageRotatedByDegrees(*upright, 90);
    ASSERT_TRUE(quarter);
    EXPECT_EQ(quarter->pixelWidth(), 2);
    EXPECT_EQ(quarter->pixelHeight(), 4);
}

TEST(Pictures, RoundAndReduced)
{
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 1);
    const auto round = UIImageRoundedCorner::makeImageRounded(*UIImage::imageWithColor(UIColor::redColor(), {20, 20}));
    EXPECT_EQ(round->colorAtPixel(0, 0).alpha(), 0);
    EXPECT_EQ(round->colorAtPixel(10, 10).rgbHex(), 0xFF0000u);

    const auto reduced = ZODUtility::scaleAndRotateImage(twoColour(640, 480, UIImageOrientation::left));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->pixelWidth(), 240);
    EXPECT_EQ(reduced->pixelHeight(), 320);
    EXPECT_EQ(ZODUtility::scaleAndRotateImage(nullptr), nullptr);
}

}  // namespace
