/*
 * Checks the picture helpers by drawing small images, passing them through one operation and
 * reading back sizes and single pixels. Many tests start from twoColour(), whose red left and blue
 * right half show whether a result was turned, mirrored or cropped in the right place. Sizes may
 * be in points or in pixels, so tests whose results can depend on the main screen's scale set it
 * first. The screen, the device version and the record of played sounds are shared state.
 */
#include <gtest/gtest.h>

#include "ZULPro/common/UIImageResize.h"
#include "ZULPro/common/UIImageRotate.h"
#include "ZULPro/common/UIImageRoundedCorner.h"
#include "ZULPro/common/UIImageScaleImage.h"
#include "ZULPro/common/UIViewScreenshot.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/device/AudioServices.h"
#include "oskit/device/UIDevice.h"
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
    // Scale 1 makes points and pixels the same, so the image is exactly width by height pixels.
    const auto context = CGContext::createBitmap({double(width), double(height)}, 1);
    context->setFillColor(UIColor::redColor());
    context->fillRect({{0, 0}, {width / 2.0, double(height)}});
    context->setFillColor(UIColor::blueColor());
    context->fillRect({{width / 2.0, 0}, {width / 2.0, double(height)}});
    // The orientation is only a label on the image. The stored pixels stay red on the left
    // whatever it says.
    return UIImage::imageWithCGImage(context->makeImage()->CGImage(), 1, orientation);
}

TEST(Pictures, FittingInsideABox)
{
    struct Case {
        int width, height;
        CGSize box;
        CGSize expected;
    };
    // The larger ratio decides and the proportions stay: 400 by 200 in a box of 200 is halved to
    // 200 by 100. The tall case mirrors this.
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
    // An image smaller than the box on both sides is not enlarged, and the very same object comes
    // back.
    EXPECT_EQ(UIImageScaleImage::compressImageWithPixelSize(small, {200, 200}), small);
}

TEST(Pictures, UprightMirroredAndTurned)
{
    const auto upright = twoColour(4, 2);
    // An upright image is returned as the same object, without a redraw.
    EXPECT_EQ(UIImageRotate::fixOrientation(upright), upright);

    // Stored pixels shown turned right: the red half ends on top.
    const auto turned = UIImageRotate::fixOrientation(twoColour(4, 2, UIImageOrientation::right));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->imageOrientation(), UIImageOrientation::up);
    EXPECT_EQ(turned->pixelWidth(), 2);
    EXPECT_EQ(turned->pixelHeight(), 4);
    // The halves now lie one above the other, so the first and last pixel of a column differ.
    EXPECT_NE(turned->colorAtPixel(0, 0).rgbHex(), turned->colorAtPixel(0, 3).rgbHex());

    const auto mirrored = UIImageRotate::flipHorizontal(upright);
    EXPECT_EQ(mirrored->colorAtPixel(0, 0).rgbHex(), 0x0000FFu);
    EXPECT_EQ(mirrored->colorAtPixel(3, 0).rgbHex(), 0xFF0000u);
    EXPECT_EQ(UIImageRotate::rotate(upright, 8), upright);

    const auto quarter = UIImageRotate::imageRotatedByDegrees(*upright, 90);
    ASSERT_TRUE(quarter);
    // A quarter turn swaps the sides, from 4 by 2 to 2 by 4.
    EXPECT_EQ(quarter->pixelWidth(), 2);
    EXPECT_EQ(quarter->pixelHeight(), 4);
}

TEST(Pictures, RoundAndReduced)
{
    // At scale 1 the points of the 20 by 20 image are also its pixels, so (10, 10) is the middle.
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 1);
    const auto round = UIImageRoundedCorner::makeImageRounded(*UIImage::imageWithColor(UIColor::redColor(), {20, 20}));
    EXPECT_EQ(round->colorAtPixel(0, 0).alpha(), 0);
    EXPECT_EQ(round->colorAtPixel(10, 10).rgbHex(), 0xFF0000u);

    // The left orientation shows the stored 640 by 480 as 480 by 640. Halving that brings the
    // longer side to 320 and gives 240 by 320 upright.
    const auto reduced = ZODUtility::scaleAndRotateImage(twoColour(640, 480, UIImageOrientation::left));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->pixelWidth(), 240);
    EXPECT_EQ(reduced->pixelHeight(), 320);
    EXPECT_EQ(ZODUtility::scaleAndRotateImage(nullptr), nullptr);
}

TEST(Pictures, CroppedCoveredAndFilled)
{
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
    const auto image = twoColour(4, 2);
    // The rectangle starts at x = 2, where the blue half begins.
    const auto right = UIImageResize::croppedImage(*image, {{2, 0}, {2, 2}});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->pixelWidth(), 2);
    EXPECT_EQ(right->colorAtPixel(0, 0).rgbHex(), 0x0000FFu);

    const auto retina = UIImage::imageWithCGImage(twoColour(40, 20)->CGImage(), 2, UIImageOrientation::up);
    // The 40 pixels at scale 2 are 20 points, and the result has one pixel a point, although the
    // screen's scale is 2.
    EXPECT_EQ(UIImageResize::fixRotation(*retina)->pixelWidth(), 20);

    // Covering a square with a wide picture keeps its middle: red on the left, blue on the right.
    const auto covered = UIImageScaleImage::imageByScalingAndCroppingForSize(*twoColour(40, 20), {10, 10});
    ASSERT_TRUE(covered);
    EXPECT_EQ(covered->pixelWidth(), 10);
    EXPECT_EQ(covered->colorAtPixel(0, 5).rgbHex(), 0xFF0000u);
    EXPECT_EQ(covered->colorAtPixel(9, 5).rgbHex(), 0x0000FFu);
    const auto sideways = UIImageScaleImage::imageByScalingAndCroppingForSize(*twoColour(40, 20, UIImageOrientation::left), {10, 20});
    // For a sideways picture the pixel width follows the target's height of 20, not its width of
    // 10.
    EXPECT_EQ(sideways->pixelWidth(), 20);

    const auto filled = ZODUtility::imageByScalingProportionallyToMinimumSize_targetSize(twoColour(40, 20), {10, 10});
    ASSERT_TRUE(filled);
    // This helper draws at the screen's scale, so 10 points give 20 pixels.
    EXPECT_EQ(filled->scale(), 2);
    EXPECT_EQ(filled->pixelWidth(), 20);
    const auto thumbnail = UIImageScaleImage::generatePhotoThumbnailWithSize(*twoColour(40, 20), {10, 10});
    EXPECT_EQ(thumbnail->colorAtPixel(0, 10).rgbHex(), 0xFF0000u);
    EXPECT_EQ(thumbnail->colorAtPixel(19, 10).rgbHex(), 0x0000FFu);

    const auto labelled = ZODUtility::addImageWithText_text_andRect_andFont(
        UIImage::imageWithColor(UIColor::blackColor(), {60, 30}), "Hi", {{0, 0}, {60, 30}},
        oskit::ui::UIFont::boldSystemFontOfSize(20));
    int white = 0;
    for (int y = 0; y < 30; ++y) {
        // The comparison adds 0 or 1. The image started out black, so white pixels can only come
        // from the text, and a low limit of 10 keeps the check independent of the font's exact
        // shapes.
        for (int x = 0; x < 60; ++x) white += labelled->colorAtPixel(x, y).rgbHex() == 0xFFFFFFu;
    }
    EXPECT_GT(white, 10);
}

TEST(Pictures, PicturesOfViews)
{
    oskit::ui::UIScreen::mainScreen().setSize({320, 480}, 2);
    // Wider than the screen's 320 points, to show where the screenshot is cut off.
    oskit::ui::UIView view(oskit::ui::CGRect{{0, 0}, {400, 100}});
    view.setBackgroundColor(UIColor::redColor());
    auto child = std::make_shared<oskit::ui::UIView>(oskit::ui::CGRect{{0, 0}, {10, 10}});
    child->setBackgroundColor(UIColor::blueColor());
    view.addSubview(child);
    auto hiddenChild = std::make_shared<oskit::ui::UIView>(oskit::ui::CGRect{{20, 0}, {10, 10}});
    hiddenChild->setHidden(true);
    view.addSubview(hiddenChild);

    const auto shot = UIViewScreenshot::screenshot(view);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), 320);  // no wider than the screen
    EXPECT_EQ(shot->pixelHeight(), 100);
    EXPECT_EQ(shot->colorAtPixel(5, 5).rgbHex(), 0x0000FFu);
    // The part starts at (5, 5) of the view. Its first pixel still lies on the blue child, which
    // ends at 10, while its pixel (9, 9) is the view's (14, 14) and red.
    const auto part = UIViewScreenshot::capture(view, {{5, 5}, {10, 10}});
    EXPECT_EQ(part->colorAtPixel(0, 0).rgbHex(), 0x0000FFu);
    EXPECT_EQ(part->colorAtPixel(9, 9).rgbHex(), 0xFF0000u);
    // An empty rectangle gives no image.
    EXPECT_EQ(UIViewScreenshot::capture(view, {{0, 0}, {0, 0}}), nullptr);

    const auto ownLayer = UIViewScreenshot::screenshotOneLayer(view);
    // The child covers this pixel, yet red shows: only the view's own layer is drawn.
    EXPECT_EQ(ownLayer->colorAtPixel(5, 5).rgbHex(), 0xFF0000u);
    // Leaving the children out must not change them for good. The visible one is visible
    // afterwards, and the hidden one is not revealed.
    EXPECT_FALSE(child->isHidden());
    EXPECT_TRUE(hiddenChild->isHidden());  // stays as it was
}

TEST(Pictures, ResizableFormsAndTheVibration)
{
    const auto image = UIImage::imageWithColor(UIColor::redColor(), {20, 20});
    auto& device = oskit::device::UIDevice::currentDevice();
    // The system version decides how the image is made stretchable, so the same call is repeated
    // under three versions.
    device.setSystemVersion("12.1");
    const auto modern = ZODUtility::stretchImage_withLeftCapWidth_topCapHeight_capInsets_resizingMode(
        *image, 3, 4, {1, 2, 3, 4}, oskit::ui::UIImageResizingMode::stretch);
    EXPECT_EQ(modern->capInsets(), (oskit::ui::UIEdgeInsets{1, 2, 3, 4}));
    EXPECT_EQ(modern->resizingMode(), oskit::ui::UIImageResizingMode::stretch);
    // On 5.1 the requested mode has no effect: stretch is asked for, but tile comes back.
    device.setSystemVersion("5.1");
    EXPECT_EQ(ZODUtility::stretchImage_withLeftCapWidth_topCapHeight_capInsets_resizingMode(
                  *image, 3, 4, {1, 2, 3, 4}, oskit::ui::UIImageResizingMode::stretch)
                  ->resizingMode(),
              oskit::ui::UIImageResizingMode::tile);
    // On 4.3 the cap width counts instead of the insets, so the left inset is 3 and not the 2 from
    // the insets passed in.
    device.setSystemVersion("4.3");
    EXPECT_EQ(ZODUtility::stretchImage_withLeftCapWidth_topCapHeight_capInsets_resizingMode(
                  *image, 3, 4, {1, 2, 3, 4}, oskit::ui::UIImageResizingMode::stretch)
                  ->capInsets()
                  .left,
              3);
    // The device is shared, so the pretended version must not stay for other tests.
    device.reset();

    // Empties the record first, as the check below expects exactly one sound.
    oskit::device::AudioServices::reset();
    ZODUtility::vibrateDevice();
    EXPECT_EQ(oskit::device::AudioServices::playedSystemSounds(), std::vector<oskit::device::SystemSoundID>{4095});
}

}  // namespace
