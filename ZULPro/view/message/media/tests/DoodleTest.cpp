/*
 * Drives the doodle views and the photo picker with strokes, taps and advanced time, then checks
 * the strokes kept, the pixels drawn and the notifications sent. One fixture shows a doodle over a
 * 320 × 568 window; the other fills the album with two photos and presents the picker's grid.
 * Saving, sending and screen changes finish only after time has been advanced, so the tests act,
 * advance and then look. Reference pictures and, where installed, ImageMagick serve as independent
 * checks of the drawing.
 */
#include <gtest/gtest.h>

#include "MediaScreenFixture.h"
#include "ZULPro/view/message/media/HandwritingPhotoGridController.h"
#include "ZULPro/view/message/media/JPImagePainter.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

// A doodle starts with this colour, so tests that choose none expect it in their strokes.
constexpr uint32_t kFirstPaletteColour = 0xDD2A1C;

// Counts the requests to close the palette, in place of the doodle view that would hide it.
struct PaletteCloser : HiddenCollectionViewDelegate {
    int closed = 0;
    void hideCollectionView() override { ++closed; }
};

class Doodle : public MediaScreenFixture {
protected:
    // A doodle view over the whole 320 × 568 screen, showing a white picture of the size.
    std::shared_ptr<JPImagePainterView> showDoodle(CGSize pictureSize, const UIColor& colour = UIColor::whiteColor())
    {
        // A screen scale of 1 lets the tests use a point of the view as a pixel of its image.
        UIScreen::mainScreen().setSize({320, 568}, 1);
        auto view = JPImagePainterView::initWithFrame_originalImage_andViewType({{0, 0}, {320, 568}},
                                                                               picture(colour, pictureSize), 0);
        window->setFrame({{0, 0}, {320, 568}});
        window->addSubview(view);
        return view;
    }

    // The points are in the coordinates of the image view, the view whose interaction is switched
    // with the drawing mode.
    static bool drawOn(const PainterZoomView& zoom, const std::vector<CGPoint>& points)
    {
        return UITestDriver::drawStroke(*zoom.imageView(), points);
    }
};

}  // namespace

// Works on the zoom view alone, with a picture of the view's own size, so stroke points, view
// points and pixels are the same numbers.
TEST_F(Doodle, AStrokeIsTheMovedPositionsAndUndoTakesStrokesBackOneByOne)
{
    auto zoom = PainterZoomView::initWithFrame_andImage({{0, 0}, {200, 100}}, picture(UIColor::whiteColor(), {200, 100}));
    window->addSubview(zoom);
    auto closer = std::make_shared<PaletteCloser>();
    zoom->setDelegate(closer);
    // The driver reports success even though the stroke is dropped, so the check has to look at
    // linesArray and not at the result.
    ASSERT_TRUE(drawOn(*zoom, {{10, 10}, {50, 10}, {90, 10}}));  // not drawing: nothing is kept
    EXPECT_FALSE(zoom->imageView()->isUserInteractionEnabled());
    EXPECT_TRUE(zoom->painterView()->linesArray().empty());
    zoom->setPainterModel(PainterView::kDrawingModel);
    EXPECT_TRUE(zoom->imageView()->isUserInteractionEnabled());
    ASSERT_TRUE(drawOn(*zoom, {{10, 10}, {20, 20}, {30, 20}, {40, 50}}));
    // A reference, so the checks further down see strokes being added and taken back without
    // fetching the list again.
    const auto& lines = zoom->painterView()->linesArray();
    ASSERT_EQ(lines.size(), 1u);
    // Four positions go in and three are kept: (10, 10), where the finger lands, is left out.
    EXPECT_EQ(lines[0].pointArray, (std::vector<CGPoint>{{20, 20}, {30, 20}, {40, 50}}));  // two segments
    // Width 2 and red are what the zoom view uses until a brush is set.
    EXPECT_EQ(lines[0].brushWidth, 2);
    EXPECT_EQ(lines[0].brushColor.rgbHex(), 0xFF0000u);
    // One request for either stroke so far, including the first one, made while drawing was off.
    EXPECT_EQ(closer->closed, 2);  // a finger that begins on the picture closes the palette

    // A new brush applies to strokes begun from here on; the stroke already kept must carry its
    // own colour.
    zoom->setBrushColor(UIColor::blueColor());
    zoom->setBrushWidth(6);
    ASSERT_TRUE(drawOn(*zoom, {{100, 80}, {150, 80}, {190, 80}}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].brushColor.rgbHex(), 0xFF0000u);  // the earlier stroke keeps its colour
    EXPECT_EQ(lines[1].brushColor.rgbHex(), 0x0000FFu);
    auto image = drawn(*zoom, "doodle_two_strokes.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*zoom, "doodle_two_strokes"));
    // (170, 80) lies between the kept points 150 and 190 of the second stroke, and (25, 20)
    // between 20 and 30 of the first.
    EXPECT_EQ(image->colorAtPixel(170, 80).rgbHex(), 0x0000FFu);
    EXPECT_EQ(image->colorAtPixel(25, 20).rgbHex(), 0xFF0000u);

    zoom->removeLastLine();
    EXPECT_EQ(lines.size(), 1u);
    // The pixel that was blue before the undo shows the white picture again.
    EXPECT_EQ(drawn(*zoom, "doodle_undone.png")->colorAtPixel(170, 80).rgbHex(), 0xFFFFFFu);
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*zoom, "doodle_undone"));
    zoom->removeLastLine();
    zoom->removeLastLine();  // nothing left: no effect
    EXPECT_TRUE(lines.empty());

    // The inner views take over the size of the new frame but start at (0, 0), since they are
    // placed inside the zoom view.
    zoom->resetFrame({{5, 5}, {120, 60}});
    EXPECT_EQ(zoom->imageView()->frame(), (CGRect{{0, 0}, {120, 60}}));
    EXPECT_EQ(zoom->painterView()->frame(), zoom->imageView()->frame());
}

// The drawing area is 320 × 468. A 400 × 200 picture is limited by the width: scale 0.8 gives 320
// × 160, and (468 - 160) / 2 puts it at y 154. A 100 × 936 picture is limited by the height: scale
// 0.5 gives 50 × 468, and (320 - 50) / 2 puts it at x 135.
TEST_F(Doodle, ThePictureIsFittedIntoTheDrawingAreaKeepingItsAspect)
{
    auto wide = showDoodle({400, 200});
    EXPECT_EQ(wide->myScrollView()->frame(), (CGRect{{0, 0}, {320, 468}}));
    EXPECT_EQ(wide->painterZoomView()->frame(), (CGRect{{0, 154}, {320, 160}}));
    wide->removeFromSuperview();
    auto tall = showDoodle({100, 936});
    EXPECT_EQ(tall->painterZoomView()->frame(), (CGRect{{135, 0}, {50, 468}}));
    // The whole doodle view starts ready to draw, with its own width of 5 and the first palette
    // colour in place of the zoom view's defaults.
    EXPECT_EQ(tall->painterZoomView()->painterModel(), PainterView::kDrawingModel);
    EXPECT_EQ(tall->painterZoomView()->brushWidth(), 5);
    EXPECT_EQ(tall->painterZoomView()->brushColor().rgbHex(), kFirstPaletteColour);
}

TEST_F(Doodle, ThePaletteMarksOnlyTheChosenColourAndAFingerOnThePictureClosesIt)
{
    // This picture has exactly the size of the drawing area, so it is neither scaled nor moved.
    auto view = showDoodle({320, 468});
    ASSERT_TRUE(UITestDriver::tap(*view->brushStatusButton()));
    EXPECT_TRUE(view->brushStatusButton()->isSelected());
    ASSERT_FALSE(view->colorView()->isHidden());
    EXPECT_TRUE(view->myScrollView()->isScrollEnabled());
    // A collection view hands out cells only once they are laid out, and the border checks need
    // them.
    view->colorView()->layoutIfNeeded();
    // The palette is wider than the screen: the last two colours lie beyond its right edge.
    auto borderOf = [&](long item) {
        auto cell = view->colorView()->cellForItemAtIndexPath({0, item});
        // The value for a missing cell lies outside the six-digit colours, so a cell that is not
        // there cannot pass for a chosen one.
        return cell ? cell->layer().borderColor.rgbHex() : 0xFFFFFFFFu;
    };
    EXPECT_EQ(borderOf(0), 0x00FF00u);  // the first colour, chosen at start, shows its border now
    // Two choices in a row prove that the mark moves on: items 0 and 2 must both have lost their
    // border when item 4 has it.
    view->collectionView_didSelectItemAtIndexPath(*view->colorView(), {0, 2});
    view->collectionView_didSelectItemAtIndexPath(*view->colorView(), {0, 4});
    for (long item = 0; item < 5; ++item) EXPECT_EQ(borderOf(item) == 0x00FF00u, item == 4) << item;
    EXPECT_EQ(view->painterZoomView()->brushColor().rgbHex(), 0x154BE5u);
    auto image = drawn(*view, "doodle_palette.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*view, "doodle_palette"));
    // The cell's frame is in the palette's coordinates while the image shows the whole doodle
    // view, so it is converted before its middle is sampled.
    CGRect fifth = view->colorView()->convertRect_toView(view->colorView()->frameForItemAtIndexPath({0, 4}), view.get());
    EXPECT_EQ(image->colorAtPixel(int(fifth.midX()), int(fifth.midY())).rgbHex(), 0x154BE5u);

    // This stroke does two things at once: it closes the palette, and it is kept as a line in the
    // colour just chosen.
    ASSERT_TRUE(UITestDriver::drawStroke(*view->painterZoomView()->imageView(), {{100, 100}, {150, 150}}));
    EXPECT_TRUE(view->colorView()->isHidden());
    EXPECT_FALSE(view->brushStatusButton()->isSelected());
    EXPECT_EQ(view->painterZoomView()->painterView()->linesArray().back().brushColor.rgbHex(), 0x154BE5u);
}

TEST_F(Doodle, SendingWhileZoomedRendersTheUnzoomedPictureWithItsStrokes)
{
    // The recorder has to exist before the send button is tapped, or it would miss the
    // notification.
    oskit::NotificationRecorder sent("SendHandWritingImageNotification");
    auto view = showDoodle({320, 468});
    auto zoom = view->painterZoomView();
    ASSERT_TRUE(UITestDriver::drawStroke(*zoom->imageView(), {{20, 100}, {40, 100}, {60, 100}, {80, 100}}));
    ASSERT_TRUE(UITestDriver::tap(*view->brushStatusButton()));
    view->myScrollView()->setZoomScale(2);
    EXPECT_EQ(view->scale(), 2);
    EXPECT_EQ(view->myScrollView()->contentSize(), (CGSize{640, 936}));
    ASSERT_TRUE(UITestDriver::tap(*view->sendButton()));
    // 99 and then 1 pin the delay: nothing may be sent before the advanced time reaches 100.
    advance(99);
    EXPECT_EQ(sent.count("SendHandWritingImageNotification"), 0u);
    advance(1);
    ASSERT_EQ(sent.count("SendHandWritingImageNotification"), 1u);
    // The cast throws unless the object is stored as exactly this shared pointer type.
    auto image = std::any_cast<std::shared_ptr<UIImage>>(sent.last("SendHandWritingImageNotification")->object);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (CGSize{320, 468}));
    // If the zoom of 2 leaked into the image, its pixel (60, 100) would show the picture's point
    // (30, 50), which is white, and the size would be 640 × 936.
    EXPECT_EQ(image->colorAtPixel(60, 100).rgbHex(), kFirstPaletteColour);
    EXPECT_EQ(image->colorAtPixel(60, 120).rgbHex(), 0xFFFFFFu);
    UIViewRenderer::writePNG(*image, (fs::path(testing::TempDir()) / "doodle_sent.png").string());
}

TEST_F(Doodle, TheRenderedStrokesMatchTheSamePolylineDrawnByImageMagick)
{
    // Without the tool the test is skipped, not failed.
    if (run("command -v compare >/dev/null") != 0) GTEST_SKIP() << "ImageMagick is not installed";
    auto view = showDoodle({320, 468});
    // Below the title bar, which lies over the top of the drawing area.
    std::vector<CGPoint> points{{30, 80}, {120, 100}, {200, 200}, {90, 300}, {250, 420}};
    // The first point is given twice, so that dropping the landing position still leaves all five
    // points in the stroke.
    std::vector<CGPoint> stroke{points.front()};  // where the finger comes down is not drawn
    stroke.insert(stroke.end(), points.begin(), points.end());
    ASSERT_TRUE(UITestDriver::drawStroke(*view->painterZoomView()->imageView(), stroke));
    ASSERT_TRUE(UITestDriver::tap(*view->saveButton()));
    advance(100);
    const auto& saved = oskit::device::PhotoAlbum::shared().savedItems();
    ASSERT_EQ(saved.size(), 1u);
    fs::path ours = fs::path(testing::TempDir()) / "doodle_saved.png";
    fs::path theirs = fs::path(testing::TempDir()) / "doodle_reference.png";
    ASSERT_TRUE(UIViewRenderer::writePNG(*saved[0].image, ours.string()));
    // The same strokes as one polyline per segment pair, the way the doodle draws them.
    std::string lines;
    // Cutting to whole numbers loses nothing, as the points above are whole.
    auto at = [](CGPoint p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); };
    // Starts at 1 because a segment needs the point before it; five points give four segments.
    for (size_t i = 1; i < points.size(); ++i) lines += " -draw 'polyline " + at(points[i - 1]) + " " + at(points[i]) + "'";
    // Colour and width repeat the doodle's starting brush, and the canvas its drawing area; if
    // those defaults change, this command has to change too.
    ASSERT_EQ(run("convert -size 320x468 xc:white -fill none -stroke '#dd2a1c' -strokewidth 5" + lines + " " +
                  theirs.string()), 0);
    // Pixels that differ by more than half: only where the two anti-aliased rims part, and at the
    // segment ends.
    fs::path count = fs::path(testing::TempDir()) / "doodle_ae.txt";
    // The exit status is not checked, because compare also reports a difference through it. The
    // count itself goes to the error output, hence the redirection.
    run("compare -metric AE -fuzz 50% " + ours.string() + " " + theirs.string() + " null: 2> " + count.string());
    std::ifstream in(count);
    // If the file is missing or empty the value stays -1 and the next check fails.
    double differing = -1;
    in >> differing;
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, 400) << "of about 3,000 stroke pixels";
    // And a doodle that lost its stroke would differ everywhere along it.
    view->eraseButtonAction();
    ASSERT_TRUE(UITestDriver::tap(*view->saveButton()));
    advance(100);
    // saved refers to the album's own list, so its last item is now the second save, made after
    // the erasing.
    ASSERT_TRUE(UIViewRenderer::writePNG(*saved.back().image, ours.string()));
    run("compare -metric AE -fuzz 50% " + ours.string() + " " + theirs.string() + " null: 2> " + count.string());
    // A new stream is needed because the first has already read the old contents. If this read
    // found nothing, the small earlier count would remain and fail the check for more than 2000.
    std::ifstream again(count);
    again >> differing;
    EXPECT_GT(differing, 2000);
    EXPECT_NE(UITestDriver::findViewWithText("Operation successful"), nullptr);
}

namespace {

// Presents the picker without animation, with the doodle's own grid as its first screen, so that
// the tests can start by selecting photos by index.
class PhotoPicker : public MediaScreenFixture {
protected:
    void SetUp() override
    {
        MediaScreenFixture::SetUp();
        // The order of adding gives the indexes: 0 is the red photo of 1200 × 800, 1 the blue one
        // of 640 × 480.
        album().addAsset(picture(UIColor::redColor(), {1200, 800}));
        album().addAsset(picture(UIColor::blueColor(), {640, 480}));
        // The factory makes the picker build this grid class; with another class the cast below
        // would leave grid null.
        picker = oskit::device::PhotoPickerController::initWithMaxImagesCount(9, HandwritingPhotoGridController::makeGrid);
        window->rootViewController()->presentViewController_animated_completion(picker, false);
        advance(0);
        grid = std::dynamic_pointer_cast<HandwritingPhotoGridController>(picker->viewControllers().front());
    }

    static oskit::device::PhotoAlbum& album() { return oskit::device::PhotoAlbum::shared(); }

    // Keeps the order of the items, so a title's place here is also the index for
    // rightBarButtonItems.
    std::vector<std::string> barTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& item : grid->navigationItem()->rightBarButtonItems()) titles.push_back(item->title());
        return titles;
    }

    std::shared_ptr<oskit::device::PhotoPickerController> picker;
    std::shared_ptr<HandwritingPhotoGridController> grid;
};

}  // namespace

// The selection grows from none to one to two and falls back to one, so Edit has to appear, vanish
// and come back. The last step leaves photo 1 selected, which shows that the count matters and not
// which photo was chosen first.
TEST_F(PhotoPicker, EditStandsBesideDoneOnlyWhileExactlyOnePhotoIsSelected)
{
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Done"}));
    EXPECT_FALSE(grid->navigationItem()->rightBarButtonItems()[0]->isEnabled());
    grid->selectAssetAtIndex(0);
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Done", "Edit"}));
    EXPECT_EQ(grid->navigationItem()->rightBarButtonItems()[1]->style(), UIBarButtonItemStyle::done);
    grid->selectAssetAtIndex(1);
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Done"}));
    EXPECT_TRUE(grid->navigationItem()->rightBarButtonItems()[0]->isEnabled());
    grid->deselectAssetAtIndex(0);
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Done", "Edit"}));
}

TEST_F(PhotoPicker, EditOpensThePhotoAtFullSizeAndCancelComesBackToTheSelection)
{
    grid->selectAssetAtIndex(0);
    grid->navigationItem()->rightBarButtonItems()[1]->performAction();
    // Advancing by 0 runs the work already due, enough for the image request to be recorded but
    // not yet for the painter to be looked at.
    advance(0);
    const auto& request = album().imageRequests().back();
    // The request must ask for the photo's full size; a thumbnail would be enough for the grid but
    // not for drawing on.
    EXPECT_EQ(request.targetSize, (CGSize{1200, 800}));
    EXPECT_EQ(request.options.resizeMode, oskit::device::PHImageRequestOptionsResizeMode::exact);
    EXPECT_EQ(request.options.deliveryMode, oskit::device::PHImageRequestOptionsDeliveryMode::highQualityFormat);
    advance(400);
    auto painter = std::dynamic_pointer_cast<JPImagePainter>(picker->viewControllers().back());
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->painterTitle(), "Edit");
    EXPECT_EQ(painter->originalImage()->size(), (CGSize{1200, 800}));
    EXPECT_TRUE(picker->isNavigationBarHidden());
    auto screen = drawn(*window, "doodle_screen.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*window, "doodle_screen"));
    EXPECT_EQ(screen->colorAtPixel(187, 333).rgbHex(), 0xFF0000u);  // the photo in the drawing area

    // Calls the painter's delegate method directly, as if its cancel button had been tapped.
    painter->imagePainterViewCancelButtonClicked(*painter->painterView());
    advance(400);
    EXPECT_EQ(picker->viewControllers().size(), 1u);
    EXPECT_FALSE(picker->isNavigationBarHidden());
    // Going back must not lose the choice: the photo is still selected in the grid.
    EXPECT_EQ(grid->selectedModels().size(), 1u);
}

TEST_F(PhotoPicker, SendingTheDoodleHandsThePictureOnAndClosesThePicker)
{
    oskit::NotificationRecorder sent("SendHandWritingImageNotification");
    grid->selectAssetAtIndex(1);
    // Starts the edit directly; the test above covers the way through the Edit button.
    grid->handwritingImage();
    advance(400);
    auto painter = std::dynamic_pointer_cast<JPImagePainter>(picker->viewControllers().back());
    ASSERT_NE(painter, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*painter->painterView()->sendButton()));
    // The notification is due after 100; the closing of the picker is given another 400 before it
    // is checked.
    advance(100);
    ASSERT_EQ(sent.count("SendHandWritingImageNotification"), 1u);
    advance(400);
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}
