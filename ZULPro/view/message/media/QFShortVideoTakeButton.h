#pragma once
// The round record button of the short-video recorder: a press shorter than the hold delay is a
// tap; a longer one starts ticks (30 a second) that report the elapsed time and fill a progress
// ring, until the finger lifts or the maximum duration ends the hold by itself. Sliding out over
// the top edge and back is reported too.

#include <memory>
#include <optional>

#include "ZULPro/view/message/media/QFShortVideoRingView.h"
#include "ZULPro/view/message/media/QFShortVideoTakeDelegate.h"
#include "oskit/ui/CADisplayLink.h"
#include "oskit/ui/UIControl.h"

class QFShortVideoTakeButton : public oskit::ui::UIControl {
    OSKIT_CLASS(QFShortVideoTakeButton, oskit::ui::UIControl)

public:
    static constexpr double kOuterDiscGrowth = 1 / 0.85;
    static constexpr double kAnimationSeconds = 0.25;

    explicit QFShortVideoTakeButton(oskit::ui::CGRect frame) : UIControl(frame) {}
    ~QFShortVideoTakeButton() override;
    static std::shared_ptr<QFShortVideoTakeButton> initWithFrame(oskit::ui::CGRect frame);

    void touchDown();
    void touchUp();
    void touchWithSender_event(const oskit::ui::UIEvent& event);
    void touchDragUp();
    void touchDragDown();
    void displayLinkON();
    void displayLinkOFF();
    void displayLinkAction();
    void generateMaskLayer();

    void setDelegate(std::weak_ptr<QFShortVideoTakeDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isTap() const { return isTap_; }
    double delayTime() const { return delayTime_; }
    void setDelayTime(double seconds) { delayTime_ = seconds; }
    double totalTime() const { return totalTime_; }
    void setTotalTime(double seconds) { totalTime_ = seconds; }
    double refreshRate() const { return refreshRate_; }
    void setRefreshRate(double ticks) { refreshRate_ = ticks; }
    double timeLeft() const { return timeLeft_; }
    // How much of the ring shows, 0 to 1.
    double strokeEnd() const;
    const std::shared_ptr<oskit::ui::UIView>& outView() const { return outView_; }
    const std::shared_ptr<oskit::ui::UIView>& inerView() const { return inerView_; }
    bool isTicking() const { return displayLink_ && displayLink_->isRunning(); }

private:
    void buildLook();

    bool isTap_ = false;
    std::weak_ptr<QFShortVideoTakeDelegate> delegate_;
    double delayTime_ = 0.3;
    double totalTime_ = 8;
    double refreshRate_ = 30;
    double currentTime_ = 0;
    double timeLeft_ = 240;
    std::optional<double> startTime_;
    std::shared_ptr<oskit::ui::CADisplayLink> displayLink_;
    std::shared_ptr<oskit::ui::UIView> inerView_;
    std::shared_ptr<oskit::ui::UIView> outView_;
    std::shared_ptr<QFShortVideoRingView> colorLayer_;
};
