#pragma once
// The toolbar of a video call: answer and refuse while ringing, cancel while calling out, and
// switch camera, microphone, camera on/off and hang-up with the talk time while talking.
// Signals: "answer", "reject", "switchcamera", "microphone", "video", "cancel".
#include "ZULPro/view/RealtimeVideo/RealtimeToolBarCell.h"

class RealtimeToolBar_iPhone : public RealtimeToolBarCell {
    OSKIT_CLASS(RealtimeToolBar_iPhone, RealtimeToolBarCell)

public:
    static constexpr double kHeight = 230;

    explicit RealtimeToolBar_iPhone(oskit::ui::CGRect frame);
    static std::shared_ptr<RealtimeToolBar_iPhone> create(oskit::ui::CGRect frame);

    void load() override;
    // The camera button offers to open the camera while it is off.
    void CloseCamera(bool cameraOff);
    const std::shared_ptr<oskit::ui::UIButton>& switchcamera() const { return switchcamera_; }
    const std::shared_ptr<oskit::ui::UIButton>& video() const { return video_; }

protected:
    std::vector<std::shared_ptr<oskit::ui::UIButton>> talkingButtons() const override;
    void setTalkingTitles() override;

private:
    std::shared_ptr<oskit::ui::UIButton> switchcamera_;
    std::shared_ptr<oskit::ui::UIButton> video_;
};
