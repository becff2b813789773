#pragma once
// The control strip of the short-video recorder: a tip line ("Hold to record", then the time
// recorded), the take button, a dismiss button, and after a take a re-take and a done button. It
// passes the take button's reports on to its delegate and changes its own look with them.

#include <memory>

#include "ZULPro/view/message/media/QFShortVideoTakeButton.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class QFShortVideoToolView : public oskit::ui::UIView, public QFShortVideoTakeDelegate {
    OSKIT_CLASS(QFShortVideoToolView, oskit::ui::UIView)

public:
    static constexpr double kMoveUpTipSeconds = 3;

    explicit QFShortVideoToolView(oskit::ui::CGRect frame) : UIView(frame) {}
    // The strip for a screen of the size, at the bottom of it.
    static std::shared_ptr<QFShortVideoToolView> initWithScreenSize(oskit::ui::CGSize screen);
    // A length of the 750-point design on a screen of the width.
    static double designLength(double length, double screenWidth);

    void setDelegate(std::weak_ptr<QFShortVideoTakeDelegate> delegate) { delegate_ = std::move(delegate); }
    double totalTime() const { return totalTime_; }
    void setTotalTime(double seconds);

    void onTap() override;
    void onMoveUp() override;
    void onMoveBack() override;
    void onTouchDown() override;
    void onTouchUp() override;
    void recordedTime(double seconds) override;
    void dismissAction();
    void reTakeAction();
    void doneAction();

    const std::shared_ptr<oskit::ui::UILabel>& tipLabel() const { return tipLabel_; }
    const std::shared_ptr<QFShortVideoTakeButton>& takeButton() const { return takeButton_; }
    const std::shared_ptr<oskit::ui::UIButton>& dismissButton() const { return dismissButton_; }
    const std::shared_ptr<oskit::ui::UIButton>& reTakeButton() const { return reTakeButton_; }
    const std::shared_ptr<oskit::ui::UIButton>& doneButton() const { return doneButton_; }

private:
    void build(double screenWidth);
    void makeReviewButtons();
    void putReviewButtonsBack();

    std::weak_ptr<QFShortVideoTakeDelegate> delegate_;
    double totalTime_ = 8;
    double screenWidth_ = 0;
    std::shared_ptr<oskit::ui::UILabel> tipLabel_;
    std::shared_ptr<QFShortVideoTakeButton> takeButton_;
    std::shared_ptr<oskit::ui::UIButton> dismissButton_;
    std::shared_ptr<oskit::ui::UIButton> reTakeButton_;
    std::shared_ptr<oskit::ui::UIButton> doneButton_;
};
