/*
 * Runs one short-video take from the finger going down to the file being handed on. Touch down
 * notes the time and starts recording, touch up stops the recording and the camera, and the
 * recorder's callback then decides whether the file counts and sets hasFile_. That flag steers the
 * rest: finishing hands on a path only when it is set, and dismissing asks first when it is set.
 * The recorder and the views are made in onCreateViews, which must come before the other handlers
 * because they use them unchecked.
 */
#include "ZULPro/view/message/media/VideoRecordBoard_iPhone.h"

#include <filesystem>

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/ArchiveManager.h"
#include "oskit/device/CameraAccess.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/Uuid.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;
using oskit::device::AVAuthorizationStatus;
using oskit::device::CameraAccess;

namespace {

constexpr CGSize kOutputSize{320, 568};
constexpr long kGiveUpAlertTag = 1;

// Reads a monotonic clock, so setting the phone's time during a take cannot distort its measured
// length. The origin is arbitrary and only a difference of two readings has a meaning: 2,500,000
// microseconds become 2.5.
double mediaTimeSeconds()
{
    return static_cast<double>(oskit::Clock::current()->monotonicMicros()) / 1e6;
}

// Undoes the hiding done in onWillAppear; both ways out of the board, close and finishTakeVideo,
// have to call it or the next screen would stay without its status bar.
void showStatusBarAgain()
{
    if (auto root = AppRootBoard::shared()) root->setIsStatusBarHide(false);
    UIApplication::sharedApplication().setStatusBarHidden(false);
}

}  // namespace

void VideoRecordBoard_iPhone::onCreateViews()
{
    hideNavigationBarAnimated(false);
    videoMaximumDuration_ = kMaximumDuration;
    videoMinimumDuration_ = kMinimumDuration;
    CGSize screen = UIScreen::mainScreen().bounds().size;
    auto self = std::static_pointer_cast<VideoRecordBoard_iPhone>(shared_from_this());

    // The random name keeps this board's file apart from those of other boards. The recorder gets
    // the path once, so repeated takes share it.
    outputFilePath_ = ArchiveManager::sharedManager()->absoluteDocPath() + "/" + oskit::Uuid::v4Text() + ".mp4";
    recorder_ = oskit::media::ShortVideoRecorder::create(outputFilePath_, kOutputSize);
    recorder_->setDelegate(self);

    backgroundView_ = std::make_shared<UIView>(CGRect{{0, 0}, screen});
    backgroundView_->setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(30 / 255.0, 30 / 255.0, 30 / 255.0, 1));
    recorder_->previewLayer()->setFrame({{0, 0}, screen});
    backgroundView_->addSubview(recorder_->previewLayer());
    view()->addSubview(backgroundView_);

    switchButton_ = UIButton::buttonWithType(UIButtonType::custom);
    // Flush with the right edge: on a screen 320 wide the button starts at 280. A notched screen
    // moves it 20 down.
    switchButton_->setFrame({{screen.width - 40, AppLook::isNotchedScreen() ? 20.0 : 0.0}, {40, 40}});
    switchButton_->setImage_forState(UIImage::imageNamed("switch_camera"), UIControlStateNormal);
    switchButton_->setAccessibilityLabel("switch_camera");
    // The button's handler holds the recorder weakly, so a tap after the recorder is gone does
    // nothing.
    std::weak_ptr<oskit::media::ShortVideoRecorder> recorder = recorder_;
    switchButton_->addTarget_action_forControlEvents(
        [recorder](UIControl&) {
            if (auto shown = recorder.lock()) shown->swapFrontAndBackCameras();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(switchButton_);

    toolView_ = QFShortVideoToolView::initWithScreenSize(screen);
    toolView_->setDelegate(self);
    toolView_->setTotalTime(videoMaximumDuration_);
    view()->addSubview(toolView_);

    // The answer needs no handling here, since onTouchDown reads the status afresh.
    if (CameraAccess::shared().authorizationStatusForVideo() == AVAuthorizationStatus::notDetermined)
        CameraAccess::shared().requestAccessForVideo_completionHandler([](bool) {});
}

void VideoRecordBoard_iPhone::onWillAppear()
{
    recorder_->startRunning();
    UIApplication::sharedApplication().setStatusBarHidden(true);
}

void VideoRecordBoard_iPhone::deleteTake()
{
    std::error_code ignored;  // a missing file is no error
    std::filesystem::remove(outputFilePath_, ignored);
}

void VideoRecordBoard_iPhone::onTouchDown()
{
    if (hasFile_) deleteTake();
    auto status = CameraAccess::shared().authorizationStatusForVideo();
    if (status == AVAuthorizationStatus::restricted || status == AVAuthorizationStatus::denied) {
        presentFailureTips(L("No permission to use camera"));
        return;
    }
    // The cameras cannot be swapped in the middle of a take; onTouchUp enables the button again.
    switchButton_->setEnabled(false);
    beginRecordTime_ = mediaTimeSeconds();
    recorder_->startRecording();
}

void VideoRecordBoard_iPhone::onTouchUp()
{
    recorder_->stopRecording();
    recorder_->stopRunning();
    switchButton_->setEnabled(true);
}

void VideoRecordBoard_iPhone::recorder_didFinishRecordingToOutFile_error(oskit::media::ShortVideoRecorder&,
                                                                        const std::string& path, const NSError* error)
{
    // Cleared first, so that both refusals below leave the board without a take.
    hasFile_ = false;
    if (error) {
        showAlert("", L("Failed to generate video"), 0);
        deleteTake();
        return;
    }
    // The length runs from touch down to this call and is not read from the file. With the minimum
    // of 1 second, 0.6 is refused and exactly 1.0 passes.
    if (beginRecordTime_ != 0 && mediaTimeSeconds() - beginRecordTime_ < videoMinimumDuration_) {
        showAlert("", L("Recording time is less than 1 second can not be sent"), 0);
        deleteTake();
        return;
    }
    hasFile_ = true;
    outputFilePath_ = path;
}

void VideoRecordBoard_iPhone::showAlert(const std::string& title, const std::string& message, long tag)
{
    std::optional<std::string> shownTitle;
    if (!title.empty()) shownTitle = title;
    std::vector<std::string> others;
    std::string cancel = L("OK");
    // Here OK is an extra button and Cancel is the cancel button; in the plain alerts OK itself is
    // the cancel button.
    if (tag == kGiveUpAlertTag) {
        cancel = L("Cancel");
        others = {L("OK")};
    }
    alert_ = std::make_shared<UIAlertView>(shownTitle, message,
                                           std::static_pointer_cast<VideoRecordBoard_iPhone>(shared_from_this()), cancel,
                                           others);
    alert_->setTag(tag);
    alert_->show();
}

void VideoRecordBoard_iPhone::reMakeVideo()
{
    if (hasFile_) deleteTake();
    hasFile_ = false;
    // Touch up stopped the camera, so the preview has to be started again before another take.
    recorder_->startRunning();
}

void VideoRecordBoard_iPhone::close()
{
    recorder_->stopRunning();
    showStatusBarAgain();
    dismissViewControllerAnimated_completion(true);
}

void VideoRecordBoard_iPhone::finishTakeVideo()
{
    recorder_->stopRunning();
    showStatusBarAgain();
    if (hasFile_)
        if (auto delegate = delegate_.lock()) delegate->didFinishRecordingToOutputFilePath(outputFilePath_);
    dismissViewControllerAnimated_completion(true);
}

void VideoRecordBoard_iPhone::onDismiss()
{
    if (!hasFile_) {
        close();
        return;
    }
    showAlert(L("Prompt"), L("Are you sure to give up the recorded video, and exit?"), kGiveUpAlertTag);
}

void VideoRecordBoard_iPhone::alertView_clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex)
{
    // Plain alerts carry tag 0 and end here, as does Cancel, which keeps the take.
    if (alertView.tag() != kGiveUpAlertTag || buttonIndex == alertView.cancelButtonIndex()) return;
    deleteTake();
    hasFile_ = false;
    close();
}
