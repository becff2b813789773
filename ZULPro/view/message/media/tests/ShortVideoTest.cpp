/*
 * Tests short video recording at two levels: the take button alone, then the whole recording
 * screen with a simulated camera. The button tests touch it, move the virtual clock and compare
 * the reports its delegate heard. The screen tests hold the same button while frames are fed in,
 * then accept, retake or give up the take, and check the file, the alerts and the path handed to
 * the receiver. Holds count as recording after 300 ms, so a take is 0.3 s shorter than the touch.
 */
#include <gtest/gtest.h>

#include "MediaScreenFixture.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/view/message/media/VideoRecordBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/device/CameraAccess.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

// Writes the button's calls down in order, so a test can compare the whole sequence and notice
// extra or missing reports. Times are kept apart, as they arrive with each tick.
struct TakeReports : QFShortVideoTakeDelegate {
    std::vector<std::string> heard;
    std::vector<double> times;
    void onTap() override { heard.push_back("tap"); }
    void onMoveUp() override { heard.push_back("up"); }
    void onMoveBack() override { heard.push_back("back"); }
    void onTouchDown() override { heard.push_back("down"); }
    void onTouchUp() override { heard.push_back("released"); }
    void recordedTime(double seconds) override { times.push_back(seconds); }
};

class TakeButton : public MediaScreenFixture {
protected:
    void SetUp() override
    {
        MediaScreenFixture::SetUp();
        // The button is 80 × 80, and touches are given in its own coordinates, so {40, 40} is its
        // middle.
        button = QFShortVideoTakeButton::initWithFrame({{100, 300}, {80, 80}});
        button->setDelegate(reports);
        window->addSubview(button);
    }

    std::shared_ptr<QFShortVideoTakeButton> button;
    std::shared_ptr<TakeReports> reports = std::make_shared<TakeReports>();
};

}  // namespace

TEST_F(TakeButton, AShortPressIsATap)
{
    ASSERT_TRUE(UITestDriver::touchDown(*button, {40, 40}));
    // The finger lifts before the 300 ms limit. The second that follows would expose a hold timer
    // left running, which would report "down" late.
    advance(200);
    UITestDriver::touchUp();
    advance(1000);
    EXPECT_EQ(reports->heard, (std::vector<std::string>{"tap"}));
    EXPECT_TRUE(reports->times.empty());
    EXPECT_EQ(CADisplayLink::runningCount(), 0);
}

TEST_F(TakeButton, AHoldTicksThirtyTimesASecondAndFillsTheRing)
{
    ASSERT_TRUE(UITestDriver::touchDown(*button, {40, 40}));
    // Checks the limit from both sides: nothing at 299 ms, "down" at 300.
    advance(299);
    EXPECT_TRUE(reports->heard.empty());
    advance(1);
    EXPECT_EQ(reports->heard, (std::vector<std::string>{"down"}));
    EXPECT_DOUBLE_EQ(button->outView()->transform().a, 1 / 0.85);
    button->displayLinkON();  // already ticking: no second link
    EXPECT_EQ(CADisplayLink::runningCount(), 1);
    advance(700);
    // 700 ms at 30 ticks a second give 21 ticks, and the last one reports 21 / 30 = 0.7 s.
    ASSERT_EQ(reports->times.size(), 21u);
    EXPECT_NEAR(reports->times.back(), 21 / 30.0, 1e-9);
    EXPECT_NEAR(reports->times[1] - reports->times[0], 1 / 30.0, 1e-9);
    // The ring shows the elapsed share of the 8 s maximum, which is 240 ticks: 21 / 240 = 0.0875.
    EXPECT_NEAR(button->strokeEnd(), 0.0875, 1e-9);
    auto ring = drawn(*button, "take_button_ring.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*button, "take_button_ring"));
    EXPECT_EQ(ring->colorAtPixel(40, 2).rgbHex(), 0x00FF00u);  // the ring starts at the top
    UITestDriver::touchUp();
    EXPECT_EQ(reports->heard.back(), "released");
    // Lifting the finger empties the ring, stops the ticking and puts the remaining ticks back to
    // 240, ready for another hold.
    EXPECT_EQ(button->strokeEnd(), 0);
    EXPECT_EQ(CADisplayLink::runningCount(), 0);
    EXPECT_EQ(button->timeLeft(), 240);
}

TEST_F(TakeButton, AHoldEndsByItselfAtTheMaximumDuration)
{
    ASSERT_TRUE(UITestDriver::touchDown(*button, {40, 40}));
    // The 300 ms limit plus the full 8 s. The finger is never lifted, so "released" comes from the
    // button itself at tick 240, where 240 / 30 = 8.
    advance(300 + 8000);
    EXPECT_EQ(reports->heard, (std::vector<std::string>{"down", "released"}));
    EXPECT_EQ(reports->times.size(), 240u);
    EXPECT_DOUBLE_EQ(reports->times.back(), 8);
    EXPECT_EQ(CADisplayLink::runningCount(), 0);
}

TEST_F(TakeButton, SlidingOutOverTheTopEdgeAndBackIsReportedOnce)
{
    ASSERT_TRUE(UITestDriver::touchDown(*button, {40, 40}));
    // Past 300 ms, so the hold is under way when the finger starts to move.
    advance(400);
    // Negative y lies above the button. Going from 10 to -20 crosses the edge and reports "up",
    // -40 is still outside and adds nothing, and 30 is inside again and reports "back".
    UITestDriver::touchMove({40, 10});
    UITestDriver::touchMove({40, -20});
    UITestDriver::touchMove({40, -40});
    UITestDriver::touchMove({40, 30});
    UITestDriver::touchUp();
    EXPECT_EQ(reports->heard, (std::vector<std::string>{"down", "up", "back", "released"}));
}

namespace {

// Collects the paths handed on by the screen; an empty list means that nothing was sent.
struct RecordedFile : RecordShortVideoDelegate {
    std::vector<std::string> paths;
    void didFinishRecordingToOutputFilePath(const std::string& path) override { paths.push_back(path); }
};

class VideoBoard : public MediaScreenFixture {
protected:
    // Camera permission and the documents folder are ready before the screen is created, and the
    // delegate is set before it is presented, so a take can be filmed and handed on from the
    // start.
    void SetUp() override
    {
        MediaScreenFixture::SetUp();
        oskit::device::CameraAccess::shared().reset();
        oskit::device::CameraAccess::shared().setAuthorizationStatus(oskit::device::AVAuthorizationStatus::authorized);
        fs::create_directories(ArchiveManager::sharedManager()->absoluteDocPath());
        board = oskit::board::Board::board<VideoRecordBoard_iPhone>();
        board->setDelegate(receiver);
        auto stack = oskit::board::BoardStack::stackWithFirstBoard(board);
        window->rootViewController()->presentViewController_animated_completion(stack, false);
        advance(0);
    }

    // Holds the take button for the time while the camera films, then lifts the finger.
    void hold(int milliseconds)
    {
        auto& take = *board->toolView()->takeButton();
        ASSERT_TRUE(UITestDriver::touchDown(take, {take.bounds().midX(), take.bounds().midY()}));
        // One frame every 50 ms, each with a little more red, so successive frames differ.
        // hold(1500) feeds 30 frames and, after the first 300 ms, yields about 1.2 s of video.
        // Dividing by 9000 keeps the colour below 1 for holds of up to 9 s.
        for (int t = 0; t < milliseconds; t += 50) {
            board->recorder()->camera()->feedFrame(picture(UIColor::colorWithRed_green_blue_alpha(t / 9000.0, 0.3, 0.6, 1), {320, 568}));
            advance(50);
        }
        UITestDriver::touchUp();
        // Lets the work that is due after the finger lifts run before the caller looks at the
        // result.
        advance(0);
    }

    static std::string alertMessage()
    {
        for (auto* shown : UIApplication::sharedApplication().windows())
            if (auto* alert = dynamic_cast<UIAlertController*>(shown->topmostViewController()))
                return alert->message().value_or("");
        return {};
    }

    std::shared_ptr<VideoRecordBoard_iPhone> board;
    std::shared_ptr<RecordedFile> receiver = std::make_shared<RecordedFile>();
};

}  // namespace

TEST_F(VideoBoard, TheStripSitsAtTheBottomWithTheDesignSizes)
{
    const auto& strip = *board->toolView();
    EXPECT_EQ(strip.frame(), (CGRect{{0, 667 - 155}, {375, 155}}));
    // Centred in the strip: 147.5 + 80 / 2 = 187.5.
    EXPECT_EQ(strip.takeButton()->frame(), (CGRect{{147.5, 30}, {80, 80}}));
    EXPECT_EQ(board->switchButton()->frame(), (CGRect{{335, 0}, {40, 40}}));
    EXPECT_EQ(strip.tipLabel()->text(), "Hold to record");
    EXPECT_TRUE(board->recorder()->isRunning());
    EXPECT_DOUBLE_EQ(strip.takeButton()->totalTime(), 8);
    // The value agrees with 310 × 320 / 750 = 132.3 cut to a whole number; on a screen 375 wide
    // the same rule gives the strip's 155.
    EXPECT_EQ(QFShortVideoToolView::designLength(310, 320), 132);
    auto image = drawn(*board->view(), "video_board.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*board->view(), "video_board"));
    EXPECT_EQ(image->colorAtPixel(10, 200).rgbHex(), 0x1E1E1Eu);  // the dark background before any frame
}

TEST_F(VideoBoard, AnAcceptedTakeIsHandedOnAsARealVideo)
{
    // Leaves 1.2 s of video, above the one-second minimum, so the take is kept for review.
    hold(1500);
    EXPECT_TRUE(board->toolView()->takeButton()->isHidden());
    EXPECT_DOUBLE_EQ(board->toolView()->doneButton()->alpha(), 1);
    EXPECT_EQ(board->toolView()->doneButton()->center().x, 375 * 3 / 4.0);
    EXPECT_TRUE(board->hasFile());
    EXPECT_FALSE(board->recorder()->isRunning());
    std::string path = board->outputFilePath();
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(ArchiveManager::sharedManager()->absoluteDocPath()));
    EXPECT_EQ(fs::path(path).extension(), ".mp4");
    auto image = drawn(*board->view(), "video_board_review.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*board->view(), "video_board_review"));
    EXPECT_NE(image->colorAtPixel(10, 200).rgbHex(), 0x1E1E1Eu);  // the last frame in the preview

    ASSERT_TRUE(UITestDriver::tap(*board->toolView()->doneButton()));
    // Gives the screen time to close before the receiver and the presented controller are checked.
    advance(400);
    ASSERT_EQ(receiver->paths, (std::vector<std::string>{path}));
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    // The codec is checked only where ffprobe is installed. A pipeline returns the status of its
    // last command, so 0 means that grep found h264.
    if (run("command -v ffprobe >/dev/null") == 0) {
        EXPECT_EQ(run("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name '" + path + "' | grep -q h264"), 0);
    }
}

TEST_F(VideoBoard, ATakeUnderOneSecondIsRefusedAndNothingIsSent)
{
    hold(1000);  // recording starts 0.3 s into the hold: 0.7 s of video
    EXPECT_EQ(alertMessage(), "Recording time is less than 1 second can not be sent");
    ASSERT_TRUE(UITestDriver::tapText("OK"));
    advance(400);
    EXPECT_FALSE(board->hasFile());
    EXPECT_FALSE(fs::exists(board->outputFilePath()));
    // Accepting after the refusal must send nothing, since the short take's file is gone.
    board->finishTakeVideo();
    advance(400);
    EXPECT_TRUE(receiver->paths.empty());
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
}

TEST_F(VideoBoard, ReTakingReusesThePathAndDismissingATakeAsksFirst)
{
    hold(1500);
    std::string first = board->outputFilePath();
    ASSERT_TRUE(fs::exists(first));
    // Retaking deletes the file, starts the camera again and brings the take button back in place
    // of the done button.
    board->toolView()->reTakeAction();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(board->recorder()->isRunning());
    EXPECT_FALSE(board->toolView()->takeButton()->isHidden());
    EXPECT_DOUBLE_EQ(board->toolView()->doneButton()->alpha(), 0);
    // The strip is as it was before the first take: its tip no longer shows the take's length.
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*board->toolView(), "video_strip_retaking"));
    hold(1500);
    EXPECT_EQ(board->outputFilePath(), first);
    EXPECT_TRUE(fs::exists(first));

    // Leaving with a finished take asks first. Cancel must keep both file and screen, while OK
    // removes both and sends nothing.
    board->toolView()->dismissAction();
    EXPECT_EQ(alertMessage(), "Are you sure to give up the recorded video, and exit?");
    ASSERT_TRUE(UITestDriver::tapText("Cancel"));
    advance(400);
    EXPECT_TRUE(fs::exists(first));  // kept, and the screen too
    EXPECT_NE(window->rootViewController()->presentedViewController(), nullptr);
    board->toolView()->dismissAction();
    ASSERT_TRUE(UITestDriver::tapText("OK"));
    // A longer wait than after Cancel, because here the screen has to close as well as the alert.
    advance(800);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    EXPECT_TRUE(receiver->paths.empty());
}

TEST_F(VideoBoard, WithoutCameraPermissionNothingIsRecorded)
{
    // Permission is withdrawn after the screen is already up, so the refusal has to come when the
    // hold begins, not just when the screen opens.
    oskit::device::CameraAccess::shared().setAuthorizationStatus(oskit::device::AVAuthorizationStatus::denied);
    hold(1500);
    ASSERT_NE(UITestDriver::findViewWithText("No permission to use camera"), nullptr);
    EXPECT_FALSE(board->hasFile());
    board->finishTakeVideo();
    advance(400);
    EXPECT_TRUE(receiver->paths.empty());
}
