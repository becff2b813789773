/*
 * Checks the watermark laid over the app: which accounts get it, which window carries it, how its
 * text is placed and drawn, and that touches pass through it. The login info's flag decides
 * whether the model's showWaterMarkView makes a view; the view turns the user's names into a tiled
 * picture shown by its image view. The tests share the LoginModel singleton, the main screen and
 * the application's windows, so SetUp puts the names and screen back and TearDown removes the view
 * before resetting the application. The two tests that read pixels set the scale to 1, so that
 * points and pixels are the same numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/WaterMarkView.h"
#include "oskit/ui/NSStringDrawing.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIApplicationDelegate.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewRenderer.h"
#include "oskit/ui/UIWindow.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIColor;
using oskit::ui::UIImage;
using oskit::ui::UIScreen;
using oskit::ui::UIView;
using oskit::ui::UIWindow;

// The text's grey as a channel from 0 to 1: 174 / 255, about 0.682.
constexpr double kGrey = 0xAE / 255.0;

// Fills in the flag alone; the other fields keep their defaults.
std::shared_ptr<XJLoginInfo> loginInfoWithFlag(std::int64_t flag)
{
    auto info = std::make_shared<XJLoginInfo>();
    info->setCFlag(flag);
    return info;
}

// True when some pixel of the rectangle (in pixels) is not transparent.
bool anyInk(const UIImage& image, int x0, int y0, int x1, int y1)
{
    // The right and bottom edges are left out, so a rectangle of no width or height has no ink.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (image.colorAtPixel(x, y).alpha() > 0) return true;
        }
    }
    return false;
}

class WaterMark : public testing::Test {
protected:
    void SetUp() override
    {
        // Set anew for each test, because the screen is shared and some tests change its scale.
        UIScreen::mainScreen().setSize({375, 667}, 2);
        model_->setUserName("zhangsan");
        model_->setUserNameReal("Zhang San");
        window_->setBackgroundColor(UIColor::whiteColor());
        window_->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The model outlives the test and holds on to the view, so without this the next test
        // would start with a watermark already up.
        model_->hideWaterMarkView();
        oskit::ui::UIApplication::sharedApplication().reset();
    }

    std::shared_ptr<LoginModel> model_ = LoginModel::sharedInstance();
    std::shared_ptr<UIWindow> window_ = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
};

TEST_F(WaterMark, ShownOnlyForAccountsWithTheSwitchBitAndOnlyOnce)
{
    model_->showWaterMarkView();  // before the first login
    EXPECT_FALSE(model_->wmView());

    // Sets bits 0 to 8 and bit 10 but not bit 9 (0x200), so a check that took in a neighbouring
    // bit would show the view here.
    model_->setLoginInfo(loginInfoWithFlag(0x1FF | 0x400));
    model_->showWaterMarkView();
    model_->showWaterMarkView();
    EXPECT_FALSE(model_->wmView());
    EXPECT_TRUE(window_->subviews().empty());

    model_->setLoginInfo(loginInfoWithFlag(0x200));
    model_->showWaterMarkView();
    const auto shown = model_->wmView();
    ASSERT_TRUE(shown);
    model_->showWaterMarkView();
    // The same object, not merely an equal one: showing again must neither rebuild the view nor
    // stack a second on the window.
    EXPECT_EQ(model_->wmView(), shown);
    ASSERT_EQ(window_->subviews().size(), 1u);
    EXPECT_EQ(window_->subviews().back(), shown);

    model_->hideWaterMarkView();
    EXPECT_FALSE(model_->wmView());
    EXPECT_TRUE(window_->subviews().empty());
}

TEST_F(WaterMark, LaidOnTheAppDelegatesWindowAboveTheScreens)
{
    struct Delegate : oskit::ui::UIApplicationDelegate {
        UIWindow* main = nullptr;
        UIWindow* window() const override { return main; }
    };
    // A later full-screen window would be the fallback; the delegate's window comes first.
    auto other = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    other->makeKeyAndVisible();
    auto delegate = std::make_shared<Delegate>();
    // A plain pointer that owns nothing; the fixture's window_ keeps the window alive as long as
    // the delegate uses it.
    delegate->main = window_.get();
    oskit::ui::UIApplication::sharedApplication().setDelegate(delegate);
    auto screen = std::make_shared<UIView>(window_->bounds());
    // Added before the watermark, so that there is something for it to lie above.
    window_->addSubview(screen);

    model_->setLoginInfo(loginInfoWithFlag(0x200));
    model_->showWaterMarkView();
    ASSERT_TRUE(model_->wmView());
    EXPECT_EQ(model_->wmView()->superview(), window_.get());
    // Later subviews are drawn over earlier ones, so the last is the topmost.
    EXPECT_EQ(window_->subviews().back(), model_->wmView());
    EXPECT_TRUE(other->subviews().empty());
}

TEST_F(WaterMark, FallsBackToTheLastWindowCoveringTheScreen)
{
    auto last = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    last->makeKeyAndVisible();
    // The newest window of all, but at 100 × 100 it does not cover the screen and must be passed
    // over in favour of the one before it.
    auto small = std::make_shared<UIWindow>(CGRect{{0, 0}, {100, 100}});
    small->makeKeyAndVisible();
    model_->setLoginInfo(loginInfoWithFlag(0x200));
    model_->showWaterMarkView();
    ASSERT_TRUE(model_->wmView());
    EXPECT_EQ(model_->wmView()->superview(), last.get());
}

TEST_F(WaterMark, ReloadingFollowsTheNewNames)
{
    model_->setLoginInfo(loginInfoWithFlag(0x200));
    model_->showWaterMarkView();
    // Holding the old view also keeps its address from being used again, so the pointers compared
    // below differ only if the view was really replaced.
    const auto first = model_->wmView();
    model_->reloadData();  // the saved store has no user name: the new view carries no text
    ASSERT_TRUE(model_->wmView());
    EXPECT_NE(model_->wmView(), first);
    EXPECT_EQ(first->superview(), nullptr);
    // The model hands the view out as a plain view; the cast reaches the image view inside.
    const auto& view = static_cast<const WaterMarkView&>(*model_->wmView());
    EXPECT_FALSE(view.imageView()->image());
}

TEST_F(WaterMark, TheTextSquareCoversTheScreenTurnedAnticlockwise)
{
    const WaterMarkView view(UIScreen::mainScreen().bounds());
    // A square whose side is the screen's diagonal holds the circle through the screen's corners,
    // so it covers the screen at whatever angle it is turned. The sum is done in float like the
    // expected frame: a double result would differ in the later digits and fail the exact
    // comparisons below.
    const float diagonal = std::sqrt(375.0f * 375.0f + 667.0f * 667.0f);
    // This is the square before turning: its width is the diagonal itself, not the roughly 1082
    // points of the box around the turned square.
    const CGRect frame = view.imageView()->frame();
    EXPECT_NEAR(frame.size.width, 765.19, 0.01);
    EXPECT_DOUBLE_EQ(frame.size.width, diagonal);
    EXPECT_DOUBLE_EQ(frame.size.height, diagonal);
    EXPECT_DOUBLE_EQ(frame.midX(), 187.5);
    EXPECT_DOUBLE_EQ(frame.midY(), 333.5);
    // With y pointing down, a negative angle turns anticlockwise, here by 45 degrees.
    EXPECT_EQ(view.imageView()->transform(), oskit::ui::CGAffineTransform::makeRotation(-std::numbers::pi / 4));
    EXPECT_DOUBLE_EQ(view.alpha(), 0.5);
    ASSERT_TRUE(view.imageView()->image());
    // At scale 2 the side is 765.19 × 2, about 1530.38 pixels, rounded up to 1531 so that no part
    // of the edge is lost.
    EXPECT_EQ(view.imageView()->image()->pixelWidth(), int(std::ceil(diagonal * 2)));
}

TEST_F(WaterMark, WithoutAnAccountNameTheViewCarriesNoText)
{
    // The real name from SetUp is still there, so the missing account name alone is enough to
    // leave out both the picture and the turn.
    model_->setUserName(std::nullopt);
    const WaterMarkView view(UIScreen::mainScreen().bounds());
    EXPECT_FALSE(view.imageView()->image());
    EXPECT_TRUE(view.imageView()->transform().isIdentity());
}

TEST_F(WaterMark, TouchesEverywhereReachTheScreenBelow)
{
    auto screen = std::make_shared<UIView>(window_->bounds());
    window_->addSubview(screen);
    model_->setLoginInfo(loginInfoWithFlag(0x200));
    model_->showWaterMarkView();
    ASSERT_TRUE(model_->wmView());
    // Two corners, the centre and a point near the left edge; (374, 666) is the last whole point
    // inside a 375 × 667 screen.
    for (const CGPoint point : {CGPoint{0, 0}, CGPoint{187.5, 333.5}, CGPoint{374, 666}, CGPoint{10, 600}}) {
        EXPECT_EQ(window_->hitTest(point), screen.get()) << point.x << "," << point.y;
    }
    // Even with touches turned back on, the view itself answers none.
    model_->wmView()->setUserInteractionEnabled(true);
    EXPECT_EQ(window_->hitTest({374, 666}), screen.get());
}

TEST_F(WaterMark, TheTextIsTiledInColumnsAndRowsOnATransparentPicture)
{
    UIScreen::mainScreen().setScale(1);
    const std::string text = "Zhang San zhangsan";
    const CGSize textSize = oskit::ui::NSStringDrawing::sizeWithFont(text, oskit::ui::UIFont::systemFontOfSize(14));
    // The checks below search rectangles as wide as the text, and these would prove nothing if the
    // text measured almost nothing.
    ASSERT_GT(textSize.width, 20);
    const auto picture = WaterMarkView::blankImageWithSize_text({400, 250}, text);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->pixelWidth(), 400);
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "watermark_tiles.png";
    EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(*picture, path.string()));

    const int tw = int(textSize.width), th = int(textSize.height);
    // Columns repeat at the text's width plus 50, while rows repeat every 100: for a text 120 wide
    // the second column starts at 170.
    const int column = int(textSize.width + 50);
    EXPECT_TRUE(anyInk(*picture, 0, 0, tw, th));                   // first column, first row
    EXPECT_TRUE(anyInk(*picture, column, 0, column + tw, th));      // second column
    EXPECT_TRUE(anyInk(*picture, 0, 100, tw, 100 + th));            // second row
    EXPECT_TRUE(anyInk(*picture, 0, 200, tw, 200 + th));            // third row, partly cut
    // Two pixels are left at either side for soft glyph edges and for the fractions cut off above.
    // For a text 120 wide this searches x from 122 up to 168.
    EXPECT_FALSE(anyInk(*picture, tw + 2, 0, column - 2, th));      // the gap between columns
    EXPECT_FALSE(anyInk(*picture, 0, th + 2, 400, 100 - 2));        // the gap between rows

    // Where the glyphs are solid the text has its grey.
    bool solidGrey = false;
    // One solid pixel is enough. Glyph edges are partly transparent and so are skipped by the
    // alpha test, and the loops stop at the first match.
    for (int x = 0; x < tw && !solidGrey; ++x) {
        for (int y = 0; y < th && !solidGrey; ++y) {
            const UIColor colour = picture->colorAtPixel(x, y);
            solidGrey = colour.alpha() == 1 && std::abs(colour.red() - kGrey) < 0.01 &&
                        std::abs(colour.blue() - kGrey) < 0.01;
        }
    }
    EXPECT_TRUE(solidGrey);
}

TEST_F(WaterMark, DrawnFaintlyAboveTheScreens)
{
    UIScreen::mainScreen().setScale(1);
    auto screen = std::make_shared<UIView>(window_->bounds());
    // Pure blue has no red, so any red in the picture must come from the watermark.
    screen->setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(0, 0, 1, 1));
    window_->addSubview(screen);
    model_->setLoginInfo(loginInfoWithFlag(0x200));
    model_->showWaterMarkView();

    const auto picture = oskit::ui::UIViewRenderer::imageOfView(*window_, 1);
    ASSERT_TRUE(picture);
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "watermark_window.png";
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*window_, "watermark_over_a_screen"));
    EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(*picture, path.string()));

    // Over the blue screen the text shows as a half-strength grey (never full strength), and
    // between the lines of text the screen shows as it is.
    int marked = 0, clear = 0;
    bool fullStrength = false;
    for (int y = 0; y < 667; y += 3) {
        for (int x = 0; x < 375; x += 3) {
            const UIColor colour = picture->colorAtPixel(x, y);
            if (colour.red() > 0) ++marked;
            if (colour.red() == 0 && colour.blue() == 1) ++clear;
            // Half of the grey is about 0.341, and 0.02 is added for rounding, so text drawn at
            // its full 0.682 would be caught.
            fullStrength = fullStrength || colour.red() > kGrey / 2 + 0.02;
        }
    }
    EXPECT_GT(marked, 100);
    // Every third pixel both ways is about a ninth of the screen; 250125 / 9 / 2 gives 13895, so
    // roughly half of the samples must be untouched blue.
    EXPECT_GT(clear, 375 * 667 / 9 / 2);
    EXPECT_FALSE(fullStrength);
}

}  // namespace
