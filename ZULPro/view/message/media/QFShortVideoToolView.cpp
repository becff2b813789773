/*
 * Lays out the recording controls and switches them between two looks: ready to record, and
 * reviewing a finished take. The strip is the take button's delegate; it passes taps, holds and
 * slides on to its own delegate first and then adjusts its label and buttons, while the elapsed
 * time goes only into the label. Finishing a hold swaps the take and dismiss buttons for retake
 * and done, and retaking reverses that.
 */
#include "ZULPro/view/message/media/QFShortVideoToolView.h"

#include <cmath>
#include <cstdio>

#include "ZULPro/common/AppLook.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

namespace {

constexpr double kFinishAnimationSeconds = 0.25;

// The first slide up in the life of the process shows the tip; later ones do not.
bool& moveUpTipShown()
{
    static bool shown = false;
    return shown;
}

}  // namespace

// Converts a length from a 750-wide design to points. On screens wider than 320 it is simply
// halved, so 160 becomes 80; at 320 it is scaled and rounded, 160 giving 68.27 and then 68.
double QFShortVideoToolView::designLength(double length, double screenWidth)
{
    return screenWidth > 320 ? length / 2 : std::round(screenWidth * length / 750);
}

std::shared_ptr<QFShortVideoToolView> QFShortVideoToolView::initWithScreenSize(CGSize screen)
{
    // On notched screens the strip ends above the bottom inset rather than at the screen edge.
    CGFloat bottom = AppLook::isNotchedScreen() ? screen.height - AppLook::notchedBottomInset : screen.height;
    double height = designLength(310, screen.width);
    auto strip = std::make_shared<QFShortVideoToolView>(CGRect{{0, bottom - height}, {screen.width, height}});
    strip->build(screen.width);
    return strip;
}

// Registers the strip as delegate and target through shared_from_this, so it can run only once a
// shared_ptr owns the strip, not in the constructor.
void QFShortVideoToolView::build(double width)
{
    screenWidth_ = width;
    auto S = [width](double length) { return designLength(length, width); };
    auto self = std::static_pointer_cast<QFShortVideoToolView>(shared_from_this());
    tipLabel_ = std::make_shared<UILabel>(CGRect{{0, 0}, {width, S(30)}});
    tipLabel_->setTextAlignment(NSTextAlignment::center);
    tipLabel_->setTextColor(UIColor::whiteColor());
    tipLabel_->setFont(UIFont::systemFontOfSize(S(32)));
    tipLabel_->setText(oskit::Localization::localizedString("Hold to record"));
    addSubview(tipLabel_);

    takeButton_ = QFShortVideoTakeButton::initWithFrame({{(width - S(160)) / 2, S(60)}, {S(160), S(160)}});
    takeButton_->setDelegate(self);
    addSubview(takeButton_);

    dismissButton_ = UIButton::buttonWithType(UIButtonType::custom);
    // Centred in the space left of the take button and level with its middle. At width 375 the
    // take button starts at 147.5, so this 40-point button starts at 53.75; its top is 30 + (80 -
    // 40) / 2 = 50, putting both centres at 70.
    dismissButton_->setFrame({{((width - S(160)) / 2 - S(80)) / 2, S(60) + (S(160) - S(80)) / 2}, {S(80), S(80)}});
    dismissButton_->setImage_forState(UIImage::imageNamed("downback"), UIControlStateNormal);
    dismissButton_->setContentMode(UIViewContentMode::scaleAspectFit);
    dismissButton_->setAccessibilityLabel("downback");
    dismissButton_->addTarget_action_forControlEvents(self, &QFShortVideoToolView::dismissAction, UIControlEventTouchUpInside);
    addSubview(dismissButton_);
}

void QFShortVideoToolView::setTotalTime(double seconds)
{
    totalTime_ = seconds;
    // The take button exists only after build, so this must not be called on a strip made by the
    // constructor alone.
    takeButton_->setTotalTime(seconds);
}

// Creates the two buttons on the first finished hold and keeps them for later ones. They start
// transparent at the take button's centre, which is where the animation in onTouchUp moves them
// out from.
void QFShortVideoToolView::makeReviewButtons()
{
    if (reTakeButton_) return;
    auto self = std::static_pointer_cast<QFShortVideoToolView>(shared_from_this());
    double side = designLength(130, screenWidth_);
    auto make = [&](const std::string& image, void (QFShortVideoToolView::*action)()) {
        auto button = UIButton::buttonWithType(UIButtonType::custom);
        button->setFrame({{0, 0}, {side, side}});
        button->setBackgroundImage_forState(UIImage::imageNamed(image), UIControlStateNormal);
        button->setAccessibilityLabel(image);
        button->setAlpha(0);
        button->setCenter(takeButton_->center());
        button->addTarget_action_forControlEvents(self, action, UIControlEventTouchUpInside);
        addSubview(button);
        return button;
    };
    reTakeButton_ = make("re_take", &QFShortVideoToolView::reTakeAction);
    doneButton_ = make("complete", &QFShortVideoToolView::doneAction);
}

void QFShortVideoToolView::onTap()
{
    if (auto delegate = delegate_.lock()) delegate->onTap();
    tipLabel_->setHidden(true);
}

void QFShortVideoToolView::onMoveUp()
{
    if (auto delegate = delegate_.lock()) delegate->onMoveUp();
    // The delegate has already been told by now, so every slide up is forwarded even though the
    // tip appears once.
    if (moveUpTipShown()) return;
    moveUpTipShown() = true;
    tipLabel_->setHidden(false);
    // The delayed hiding holds the label weakly, so a strip closed in the meantime is not kept
    // alive by it.
    std::weak_ptr<UILabel> label = tipLabel_;
    oskit::MainQueue::asyncAfter(static_cast<std::int64_t>(kMoveUpTipSeconds * 1000), [label] {
        if (auto shown = label.lock()) shown->setHidden(true);
    });
}

void QFShortVideoToolView::onMoveBack()
{
    if (auto delegate = delegate_.lock()) delegate->onMoveBack();
    tipLabel_->setHidden(true);
}

void QFShortVideoToolView::onTouchDown()
{
    if (auto delegate = delegate_.lock()) delegate->onTouchDown();
    // During a hold the label serves as the time display that recordedTime fills.
    tipLabel_->setHidden(false);
    dismissButton_->setHidden(true);
}

void QFShortVideoToolView::onTouchUp()
{
    if (auto delegate = delegate_.lock()) delegate->onTouchUp();
    takeButton_->setHidden(true);
    dismissButton_->setHidden(true);
    // Must come before the animation, whose block uses both buttons without checking them.
    makeReviewButtons();
    auto self = std::static_pointer_cast<QFShortVideoToolView>(shared_from_this());
    UIView::animateWithDuration_animations(kFinishAnimationSeconds, [self] {
        // Hiding the take button leaves its frame in place, so its centre still gives the row. At
        // width 375 the buttons move to x 93.75 and 281.25.
        CGFloat y = self->takeButton_->center().y;
        self->tipLabel_->setHidden(true);
        self->reTakeButton_->setAlpha(1);
        self->reTakeButton_->setCenter({self->screenWidth_ / 4, y});
        self->doneButton_->setAlpha(1);
        self->doneButton_->setCenter({self->screenWidth_ * 3 / 4, y});
    });
}

void QFShortVideoToolView::recordedTime(double seconds)
{
    char text[32];
    // Shows one decimal, so 3.27 seconds reads "3.3s"; snprintf cuts the text off at the buffer
    // size.
    std::snprintf(text, sizeof text, "%0.1fs", seconds);
    tipLabel_->setText(text);
}

void QFShortVideoToolView::dismissAction()
{
    if (auto delegate = delegate_.lock()) delegate->onDismiss();
}

void QFShortVideoToolView::putReviewButtonsBack()
{
    for (const auto& button : {reTakeButton_, doneButton_}) {
        // Neither button exists until a hold has finished once.
        if (!button) continue;
        button->setAlpha(0);
        // Back at the start position, so that the next finished hold can slide them out again.
        button->setCenter(takeButton_->center());
    }
}

void QFShortVideoToolView::reTakeAction()
{
    // The label still holds the last recorded time, so the hint has to be written again before it
    // is shown.
    tipLabel_->setText(oskit::Localization::localizedString("Hold to record"));
    tipLabel_->setHidden(false);
    takeButton_->setHidden(false);
    dismissButton_->setHidden(false);
    putReviewButtonsBack();
    // Told last, when the strip is already back in its ready state.
    if (auto delegate = delegate_.lock()) delegate->reMakeVideo();
}

void QFShortVideoToolView::doneAction()
{
    // The strip keeps its review look here; only the delegate acts on the finished take.
    if (auto delegate = delegate_.lock()) delegate->finishTakeVideo();
}
