// The live window: levels and strips, taking one meeting, fading the strips, the thumbnail and its
// drag, and closing.
#include <gtest/gtest.h>

#include "ZULPro/view/Meeting/window/XJ_MeetingWindow.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIPanGestureRecognizer.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIViewRenderer.h"

using namespace oskit::ui;

namespace xj_meeting_window_test {

// Drives the shared meeting window through taps and pan gestures and checks frames, levels,
// visibility and view parents after each step. The fixture resets the application, fixes the
// screen size and holds a virtual clock, so fades and size changes run as a test moves the main
// queue on. Tests fetch the window and its strips through static functions of XJ_MeetingWindow,
// and windowWithMeeting() gives that window its meeting and hosted view.
constexpr double kScreenWidth = 667;
constexpr double kScreenHeight = 375;

class XJ_MeetingWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first test expects no meeting and then exactly three windows, while other tests end
        // with their window open, so nothing from an earlier test may count here.
        UIApplication::sharedApplication().reset();
        UIScreen::mainScreen().setSize({kScreenWidth, kScreenHeight}, 2);
    }

    // Works on the shared instance, so a test that already holds the window sees the same object
    // take the meeting. The fixture keeps the hosted view for later checks of its parent.
    std::shared_ptr<XJ_MeetingWindow> windowWithMeeting()
    {
        auto window = XJ_MeetingWindow::shareInstance();
        hosted = UIView::create<UIView>(CGRect{{0, 0}, {kScreenWidth, kScreenHeight}});
        window->initWithJsonCmd_view(R"({"meetingId":"1"})", hosted);
        return window;
    }

    void advanceMillis(std::int64_t millis) { oskit::MainQueue::advanceBy(millis); }

    // Fires the window's pan recognisers directly, a changed step and then an ended one, without
    // real touches or a began step. Recognisers of other kinds are passed over.
    void drag(XJ_MeetingWindow& window, CGPoint moveTo, CGPoint endAt)
    {
        for (auto& recognizer : window.gestureRecognizers()) {
            if (recognizer->kind() != UIGestureKind::pan) continue;
            recognizer->fire(UIGestureRecognizerState::changed, moveTo);
            recognizer->fire(UIGestureRecognizerState::ended, endAt);
        }
    }

    oskit::VirtualClockScope clock;
    std::shared_ptr<UIView> hosted;
};

TEST_F(XJ_MeetingWindowTest, CreatesTheWindowAndItsStripsAtTheirLevelsHiddenUntilAViewIsGiven)
{
    EXPECT_FALSE(XJ_MeetingWindow::isMeeting());
    auto window = XJ_MeetingWindow::shareInstance();
    EXPECT_TRUE(XJ_MeetingWindow::isMeeting());
    EXPECT_EQ(window, XJ_MeetingWindow::shareInstance());
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(window->windowLevel(), 1000);

    auto navigation = XJ_MeetingWindow::navigationStripWindow();
    auto menu = XJ_MeetingWindow::menuStripWindow();
    ASSERT_TRUE(navigation && menu);
    EXPECT_EQ(navigation->windowLevel(), 1001);
    EXPECT_EQ(menu->windowLevel(), 1002);
    EXPECT_EQ(navigation->frame(), (CGRect{{0, 0}, {kScreenWidth, 64}}));
    EXPECT_EQ(menu->frame(), (CGRect{{0, kScreenHeight - 80}, {kScreenWidth, 80}}));

    // Drawn in level order: the strips lie above the meeting.
    windowWithMeeting();
    auto windows = UIApplication::sharedApplication().windows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0], window.get());
    EXPECT_EQ(windows[1], navigation.get());
    EXPECT_EQ(windows[2], menu.get());

    // Where the meeting's view draws nothing the window is black, under the clear strips too.
    const auto screen = UIViewRenderer::imageOfScreen();
    ASSERT_NE(screen, nullptr);
    for (const CGPoint point : {CGPoint{kScreenWidth / 2, kScreenHeight / 2}, CGPoint{kScreenWidth / 2, 30},
                                CGPoint{kScreenWidth / 2, kScreenHeight - 30}}) {
        // Points times the image's scale give pixels: at scale 2 the middle (333.5, 187.5) is
        // pixel (667, 375). The other points, at y = 30 and y = 345, fall inside the top strip (0
        // to 64) and the bottom strip (295 to 375).
        const auto colour = screen->colorAtPixel(static_cast<int>(point.x * screen->scale()),
                                                 static_cast<int>(point.y * screen->scale()));
        EXPECT_EQ(colour.rgbHex(), 0x000000u) << point.x << "," << point.y;
    }
}

TEST_F(XJ_MeetingWindowTest, TakesOneMeetingAndIgnoresASecondOne)
{
    auto window = windowWithMeeting();
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->jsonCmd(), R"({"meetingId":"1"})");
    EXPECT_EQ(hosted->superview(), window.get());

    auto other = UIView::create<UIView>();
    window->initWithJsonCmd_view(R"({"meetingId":"2"})", other);
    EXPECT_EQ(window->jsonCmd(), R"({"meetingId":"1"})");
    EXPECT_EQ(window->hostedView(), hosted);
    EXPECT_EQ(other->superview(), nullptr);
}

TEST_F(XJ_MeetingWindowTest, ATapFadesTheStripsOutAndInAndATapDuringAFadeChangesNothing)
{
    auto window = windowWithMeeting();
    auto navigation = XJ_MeetingWindow::navigationStripWindow();
    auto menu = XJ_MeetingWindow::menuStripWindow();

    ASSERT_TRUE(UITestDriver::tapAtPoint(*window, {300, 200}));
    EXPECT_DOUBLE_EQ(menu->alpha(), 0.1);
    advanceMillis(100);
    // This tap comes 100 ms into the fade. Taken as a new toggle, it would bring the strips back,
    // and the checks for hidden strips below would fail.
    UITestDriver::tapAtPoint(*window, {300, 200});  // still fading
    advanceMillis(200);
    EXPECT_FALSE(window->isShowedMenu());
    EXPECT_TRUE(navigation->isHidden());
    EXPECT_TRUE(menu->isHidden());
    EXPECT_FALSE(menu->isUserInteractionEnabled());

    UITestDriver::tapAtPoint(*window, {300, 200});
    // Fading in shows the strip and lets it take touches before the clock moves; isShowedMenu() is
    // checked only after the 300 ms have passed.
    EXPECT_FALSE(menu->isHidden());
    EXPECT_TRUE(menu->isUserInteractionEnabled());
    advanceMillis(300);
    EXPECT_TRUE(window->isShowedMenu());
    EXPECT_DOUBLE_EQ(navigation->alpha(), 1.0);
}

TEST_F(XJ_MeetingWindowTest, ReducesToADraggableThumbnailThatSnapsToTheNearerEdge)
{
    auto window = windowWithMeeting();
    // Full size: the window is never dragged.
    drag(*window, {300, 200}, {300, 200});
    // A window that followed the pan would have moved its centre from (333.5, 187.5) to (300,
    // 200), which this frame check would catch.
    EXPECT_EQ(window->frame(), (CGRect{{0, 0}, {kScreenWidth, kScreenHeight}}));

    window->setReduceWindow(true);
    EXPECT_TRUE(XJ_MeetingWindow::menuStripWindow()->isHidden());
    advanceMillis(500);
    ASSERT_TRUE(window->isReduced());
    EXPECT_FALSE(hosted->isUserInteractionEnabled());
    // Centred at (40, 170) and 80 by 100 in size, the thumbnail has its origin at (0, 120), flush
    // with the left edge.
    EXPECT_EQ(window->center(), (CGPoint{40, 170}));
    EXPECT_EQ(window->convertRect_toView(window->bounds(), nullptr).size, (CGSize{80, 100}));

    struct Case {
        CGPoint moveTo;
        CGPoint snapped;
    };
    // The screen's middle, x = 333.5, parts left from right: 200 ends at centre 40 and 500 at 627,
    // each half a thumbnail from its edge. Vertically 150 stays, 10 becomes 50 and 375 becomes
    // 325, so the whole thumbnail remains on screen.
    const Case cases[] = {
        {{200, 150}, {40, 150}},                                             // left half
        {{500, 10}, {kScreenWidth - 40, 50}},                                // right half, kept off the top
        {{kScreenWidth, kScreenHeight}, {kScreenWidth - 40, kScreenHeight - 50}},  // corner
    };
    for (const auto& c : cases) {
        drag(*window, c.moveTo, c.moveTo);
        advanceMillis(200);
        EXPECT_EQ(window->center(), c.snapped) << c.moveTo.x << "," << c.moveTo.y;
        // The origin must follow the snap, half of 80 by 100 from the centre: (627, 50) gives
        // (587, 0).
        EXPECT_EQ(window->reducedOrigin(), (CGPoint{c.snapped.x - 40, c.snapped.y - 50}));
    }

    // A tap fills the window again; the strips stay hidden until the next tap.
    UITestDriver::tapAtPoint(*window, {40, 50});
    advanceMillis(500);
    EXPECT_FALSE(window->isReduced());
    EXPECT_EQ(window->frame(), (CGRect{{0, 0}, {kScreenWidth, kScreenHeight}}));
    EXPECT_TRUE(hosted->isUserInteractionEnabled());
    EXPECT_TRUE(XJ_MeetingWindow::menuStripWindow()->isHidden());
}

TEST_F(XJ_MeetingWindowTest, ClosingDropsTheWindowAndItsStripsAndANewRequestMakesNewOnes)
{
    // Holding the old window and strip keeps them alive, so new objects cannot reuse their
    // addresses and the inequality checks below stay meaningful.
    auto window = windowWithMeeting();
    auto oldMenu = XJ_MeetingWindow::menuStripWindow();
    auto oldTitle = UIView::create<UILabel>();
    XJ_MeetingWindow::addNavigationItemView(oldTitle);
    // If the title had never been attached, the last check of this test would pass without proving
    // anything.
    ASSERT_NE(oldTitle->superview(), nullptr);
    window->joinMeetingExit();

    EXPECT_FALSE(XJ_MeetingWindow::isMeeting());
    EXPECT_TRUE(window->isHidden());
    EXPECT_TRUE(oldMenu->isHidden());
    EXPECT_EQ(hosted->superview(), nullptr);
    EXPECT_EQ(XJ_MeetingWindow::menuStripWindow(), nullptr);
    XJ_MeetingWindow::addMenuView(UIView::create<UIView>());  // no strip: nothing happens
    EXPECT_TRUE(UIApplication::sharedApplication().windows().empty());

    auto next = XJ_MeetingWindow::shareInstance();
    EXPECT_NE(next, window);
    EXPECT_NE(XJ_MeetingWindow::menuStripWindow(), oldMenu);
    // The next meeting's top strip holds nothing of the last one.
    auto navigation = XJ_MeetingWindow::navigationStripWindow();
    ASSERT_NE(navigation, nullptr);
    EXPECT_FALSE(oldTitle->isDescendantOfView(navigation.get()));
}

}  // namespace xj_meeting_window_test
