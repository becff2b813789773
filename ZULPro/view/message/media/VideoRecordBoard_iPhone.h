#pragma once
// The short-video board: the camera's picture over the whole screen, a camera switch, and the
// control strip. Holding the take button records (up to the maximum duration) into one file of
// the account's upload folder; a take shorter than the minimum, or one the recorder failed, is
// refused and deleted; done hands an accepted take's path to the delegate and closes the board.

#include <memory>
#include <string>

#include "ZULPro/view/message/media/QFShortVideoToolView.h"
#include "ZULPro/view/message/media/RecordShortVideoDelegate.h"
#include "oskit/board/Board.h"
#include "oskit/media/ShortVideoRecorder.h"
#include "oskit/ui/UIAlertView.h"

class VideoRecordBoard_iPhone : public oskit::board::Board,
                                public oskit::media::ShortVideoRecorderDelegate,
                                public QFShortVideoTakeDelegate,
                                public oskit::ui::UIAlertViewDelegate {
    OSKIT_CLASS(VideoRecordBoard_iPhone, oskit::board::Board)

public:
    static constexpr double kMaximumDuration = 8.0;
    static constexpr double kMinimumDuration = 1.0;

    void onCreateViews() override;
    void onWillAppear() override;
    bool prefersStatusBarHidden() const override { return true; }

    void onTouchDown() override;
    void onTouchUp() override;
    void onDismiss() override;
    void reMakeVideo() override;
    void finishTakeVideo() override;
    void recorderDidBeginRecording(oskit::media::ShortVideoRecorder& recorder) override {}
    void recorder_didFinishRecordingToOutFile_error(oskit::media::ShortVideoRecorder& recorder, const std::string& path,
                                                    const oskit::ui::NSError* error) override;
    void alertView_clickedButtonAtIndex(oskit::ui::UIAlertView& alertView, long buttonIndex) override;

    void setDelegate(std::weak_ptr<RecordShortVideoDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& outputFilePath() const { return outputFilePath_; }
    bool hasFile() const { return hasFile_; }
    const std::shared_ptr<oskit::media::ShortVideoRecorder>& recorder() const { return recorder_; }
    const std::shared_ptr<QFShortVideoToolView>& toolView() const { return toolView_; }
    const std::shared_ptr<oskit::ui::UIButton>& switchButton() const { return switchButton_; }

private:
    void deleteTake();
    void close();
    void showAlert(const std::string& title, const std::string& message, long tag);

    double videoMaximumDuration_ = kMaximumDuration;
    double videoMinimumDuration_ = kMinimumDuration;
    std::weak_ptr<RecordShortVideoDelegate> delegate_;
    std::shared_ptr<oskit::media::ShortVideoRecorder> recorder_;
    std::string outputFilePath_;
    bool hasFile_ = false;
    double beginRecordTime_ = 0;
    std::shared_ptr<oskit::ui::UIView> backgroundView_;
    std::shared_ptr<oskit::ui::UIButton> switchButton_;
    std::shared_ptr<QFShortVideoToolView> toolView_;
    std::shared_ptr<oskit::ui::UIAlertView> alert_;
};
