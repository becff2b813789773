// The pictures of meetings and calls: each drawn at twice its size, and, in the bundle folder the
// build lays out, found by the annotation bar and the video placeholder, which take their sizes
// from them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/Meeting/resources/MeetingResources.h"
#include "ZULPro/view/Meeting/tests/AppBundlePictures.h"
#include "ZULPro/view/Meeting/video/XJ_VDefaultView.h"
#include "ZULPro/view/Meeting/window/XJ_AnnotateBarMgr.h"
#include "ZULPro/view/Meeting/window/XJ_AntContainer.h"
#include "ZULPro/view/Meeting/window/XJ_AnnotationToolbar.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace meeting_pictures_test {

TEST(MeetingResources, EveryPictureIsDrawnAtTwiceItsSizeAndAFolderThatCannotBeMadeFails)
{
    const auto bundle = std::filesystem::path(testing::TempDir()) / "meeting_bundle";
    ASSERT_TRUE(MeetingResources::writeInto(bundle));
    for (const auto& [name, picture] : MeetingResources::pictures()) {
        // The picture is read back from its file by the "@2x" name, so a size in points that
        // equals the listed one means twice as many pixels each way: a picture listed as 20 by 30
        // is a file of 40 by 60 pixels.
        const auto drawn = UIImage::imageWithContentsOfFile((bundle / (name + "@2x.png")).string());
        ASSERT_NE(drawn, nullptr) << name;
        EXPECT_EQ(drawn->scale(), 2) << name;
        EXPECT_EQ(drawn->size().width, picture.size.width) << name;
        EXPECT_EQ(drawn->size().height, picture.size.height) << name;
        // A file of the right size could still be fully transparent, which the size checks would
        // not notice.
        EXPECT_GT(screen_pixels::opaquePixels(*drawn), 0) << name << " is empty";
    }
    // /proc takes no new folders, whatever rights the test runs with, so writing has to report
    // failure.
    EXPECT_FALSE(MeetingResources::writeInto("/proc/no_such_folder/bundle"));
}

// Gives the tests that build views a landscape screen of 667 by 375 points. The application and
// the main screen are shared objects, so they are put into a known state before each test; the
// reset comes first and the landscape settings follow it.
class MeetingPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIApplication::sharedApplication().reset();
        UIScreen::mainScreen().setBounds({{0, 0}, {667, 375}});
        UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::landscapeRight);
    }

    // Lives as long as one test. Each test reads its missing list last, once the views have asked
    // for their pictures, because an absent picture would otherwise show only as a wrong size or a
    // blank area.
    AppBundlePictures pictures;
};

TEST_F(MeetingPicturesTest, TheAnnotationBarTakesItsSizesFromTheAppsPicturesAndShowsItsHandle)
{
    auto bar = XJ_AnnotateBarMgr::init();
    bar->createAntToolBar();
    auto container = UIView::create<XJ_AntContainer>(CGRect{{0, 0}, {667, 200}});
    container->setBackgroundColor(UIColor::blackColor());
    container->addAntToolbar(bar);
    // The container is in no window, so its layout is run by hand before any frame is read.
    container->layoutSubviews();

    const auto strip = bar->annotateToolbar();
    const CGSize handle = MeetingResources::pictures().at("antModule_ic_sidebar_on").size;
    const CGSize panel = MeetingResources::pictures().at("antModule_ic_annotate_bg").size;
    // The strip begins one handle width inside the container's right edge, so the handle is in
    // view and the panel lies beyond the edge. A handle 20 wide, for example, would put the strip
    // at x = 647 in the container of 667.
    EXPECT_EQ(strip->frame(), (CGRect{{667 - handle.width, 0}, {handle.width + panel.width, 200}}));
    EXPECT_EQ(bar->paletteView()->frame().size, MeetingResources::pictures().at("antModule_palette_bg").size);

    const auto drawn = UIViewRenderer::imageOfView(*container);
    ASSERT_NE(drawn, nullptr);
    // The handle's chevron is white on the black container where the handle sits.
    int white = 0;
    // Samples one pixel per point in the 60 rows around the middle of the container, which is 200
    // high, and across the handle's width. Coordinates are in points and are multiplied by the
    // image's scale to reach the pixel.
    for (double y = 70; y < 130; ++y)
        for (double x = 667 - handle.width; x < 667; ++x)
            white += screen_pixels::sameColour(drawn->colorAtPixel(static_cast<int>(x * drawn->scale()),
                                                                   static_cast<int>(y * drawn->scale())),
                                               UIColor::whiteColor());
    EXPECT_GT(white, 5);
    EXPECT_THAT(pictures.missing, testing::IsEmpty());
}

TEST_F(MeetingPicturesTest, TheAnnotationPanelShowsTheKitsToolsOneAboveTheOtherInTheirOrder)
{
    // The kit's buttons, each in a colour of its own so that their order shows.
    std::vector<std::shared_ptr<UIButton>> tools;
    // The tags are the toolbar's own constants, so the buttons carry the same marks that the
    // toolbar's code knows them by.
    const std::pair<long, UIColor> looks[] = {{XJ_AnnotationToolbar::kMoreTag, UIColor(1, 1, 0, 1)},
                                              {XJ_AnnotationToolbar::kBrushTag, UIColor::greenColor()},
                                              {XJ_AnnotationToolbar::kEraserTag, UIColor::redColor()},
                                              {XJ_AnnotationToolbar::kPaletteTag, UIColor::whiteColor()}};
    for (const auto& [tag, colour] : looks) {
        tools.push_back(UIButton::buttonWithType(UIButtonType::custom));
        tools.back()->setTag(tag);
        tools.back()->setBackgroundColor(colour);
    }
    auto strip = XJ_AnnotationToolbar::initWitBtnArr(tools);
    const CGSize handle = MeetingResources::pictures().at("antModule_ic_sidebar_on").size;
    const CGSize panel = MeetingResources::pictures().at("antModule_ic_annotate_bg").size;
    // Here the frame starts at 0 and is as wide as handle and panel together, so both are in the
    // picture. The frame is set before layoutViews, which is called directly because no window
    // lays the strip out.
    strip->setFrame({{0, 0}, {handle.width + panel.width, 240}});
    strip->layoutViews();
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*strip, "annotation_panel"));
    EXPECT_THAT(pictures.missing, testing::IsEmpty());
}

TEST_F(MeetingPicturesTest, TheVideoPlaceholderShowsTheAppsPicture)
{
    auto placeholder = UIView::create<XJ_VDefaultView>(CGRect{{0, 0}, {160, 120}});
    // No layout is run before this check: the placeholder must have its picture as soon as it is
    // created.
    EXPECT_NE(placeholder->defaultView()->image(), nullptr);
    EXPECT_THAT(pictures.missing, testing::IsEmpty());
}

}  // namespace meeting_pictures_test
