/*
 * Tells a tap from a hold by time. Touching down notes the moment and schedules a check after the
 * hold delay; if no tap has been registered by then, the display link starts and the delegate
 * hears of the hold. Each tick counts timeLeft_ down, reports the elapsed seconds and moves the
 * ring. Lifting the finger and the last tick both end in touchUp, which compares the time held
 * with the same delay.
 */
#include "ZULPro/view/message/media/QFShortVideoTakeButton.h"

#include <cmath>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"

using namespace oskit::ui;

namespace {

double nowSeconds()
{
    // A monotonic clock keeps the measured hold right even if the system time is changed during
    // the press.
    return static_cast<double>(oskit::Clock::current()->monotonicMicros()) / 1e6;
}

}  // namespace

std::shared_ptr<QFShortVideoTakeButton> QFShortVideoTakeButton::initWithFrame(CGRect frame)
{
    auto button = std::make_shared<QFShortVideoTakeButton>(frame);
    button->buildLook();
    button->addTarget_action_forControlEvents(button, &QFShortVideoTakeButton::touchDown, UIControlEventTouchDown);
    button->addTarget_action_forControlEvents(button, &QFShortVideoTakeButton::touchUp,
                                              UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
    // The button keeps this handler, so holding itself strongly in it would prevent its release.
    std::weak_ptr<QFShortVideoTakeButton> weak = button;
    button->addTarget_action_forControlEvents(
        [weak](UIControl& sender) {
            if (auto self = weak.lock()) self->touchWithSender_event(sender.currentEvent());
        },
        UIControlEventAllTouchEvents);
    return button;
}

QFShortVideoTakeButton::~QFShortVideoTakeButton()
{
    // The link's handler holds the button only weakly, so the button can be destroyed while the
    // link is still scheduled.
    if (displayLink_) displayLink_->invalidate();
}

void QFShortVideoTakeButton::buildLook()
{
    CGSize size = bounds().size;
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    // For an 80-point button the inner disc is 52 wide at offset 14 and the outer one 68 at offset
    // 6. Scaling the outer disc by 1 / 0.85 during a hold brings it to the full 80.
    inerView_ = std::make_shared<UIView>(CGRect{{0.175 * size.width, 0.175 * size.height}, {0.65 * size.width, 0.65 * size.height}});
    inerView_->setBackgroundColor(UIColor::colorWithWhite_alpha(1, 0.8));
    outView_ = std::make_shared<UIView>(CGRect{{0.075 * size.width, 0.075 * size.height}, {0.85 * size.width, 0.85 * size.height}});
    outView_->setBackgroundColor(UIColor::colorWithWhite_alpha(1, 0.5));
    for (const auto& disc : {inerView_, outView_}) {
        disc->layer().cornerRadius = disc->frame().size.height / 2;
        // The discs cover most of the button; they must not take the touches meant for the
        // control.
        disc->setUserInteractionEnabled(false);
        addSubview(disc);
    }
    // Comes last so that the ring lies above both discs.
    generateMaskLayer();
}

void QFShortVideoTakeButton::generateMaskLayer()
{
    colorLayer_ = std::make_shared<QFShortVideoRingView>(bounds());
    addSubview(colorLayer_);
}

double QFShortVideoTakeButton::strokeEnd() const { return colorLayer_->strokeEnd(); }

void QFShortVideoTakeButton::touchDown()
{
    isTap_ = false;
    startTime_ = nowSeconds();
    std::weak_ptr<QFShortVideoTakeButton> weak = std::static_pointer_cast<QFShortVideoTakeButton>(shared_from_this());
    oskit::MainQueue::asyncAfter(static_cast<std::int64_t>(std::llround(delayTime_ * 1000)), [weak] {
        auto self = weak.lock();
        // A press that ended within the delay has set isTap_, so the hold must not start.
        if (!self || self->isTap_) return;
        self->displayLinkON();
        UIView::animateWithDuration_animations(kAnimationSeconds, [self] {
            self->outView_->setTransform(CGAffineTransform::makeScale(kOuterDiscGrowth, kOuterDiscGrowth));
        });
        if (auto delegate = self->delegate_.lock()) delegate->onTouchDown();
    });
}

void QFShortVideoTakeButton::displayLinkON()
{
    // A second running link would count timeLeft_ down twice as fast.
    if (displayLink_ && displayLink_->isRunning()) return;
    std::weak_ptr<QFShortVideoTakeButton> weak = std::static_pointer_cast<QFShortVideoTakeButton>(shared_from_this());
    displayLink_ = CADisplayLink::displayLinkWithTarget([weak](CADisplayLink&) {
        if (auto self = weak.lock()) self->displayLinkAction();
    });
    // The interval counts screen refreshes per tick: at 60 refreshes a second, a rate of 30 gives
    // every second one. The rate must not be zero.
    displayLink_->setFrameInterval(std::lround(CADisplayLink::kRefreshesPerSecond / refreshRate_));
    displayLink_->addToRunLoop();
}

void QFShortVideoTakeButton::displayLinkOFF()
{
    if (displayLink_) displayLink_->invalidate();
    // An invalidated link cannot be restarted, so it is dropped and displayLinkON makes a new one.
    displayLink_.reset();
}

void QFShortVideoTakeButton::displayLinkAction()
{
    timeLeft_ -= 1;
    // With the defaults of 30 ticks and 8 seconds, the first tick takes timeLeft_ from 240 to 239,
    // giving 1/30 of a second elapsed and 1/240 of the ring.
    double elapsed = (refreshRate_ * totalTime_ - timeLeft_) / refreshRate_;
    if (auto delegate = delegate_.lock()) delegate->recordedTime(elapsed);
    colorLayer_->setStrokeEnd(elapsed / totalTime_);
    if (timeLeft_ <= 0) touchUp();
}

void QFShortVideoTakeButton::touchUp()
{
    // Without a recorded touch down the hold counts as 0 seconds and is handled as a tap, provided
    // the delay is positive.
    double held = startTime_ ? nowSeconds() - *startTime_ : 0;
    colorLayer_->setStrokeEnd(0);
    auto delegate = delegate_.lock();
    if (held < delayTime_) {
        isTap_ = true;
        if (delegate) delegate->onTap();
        return;
    }
    if (!delegate) return;
    displayLinkOFF();
    auto self = std::static_pointer_cast<QFShortVideoTakeButton>(shared_from_this());
    UIView::animateWithDuration_animations(kAnimationSeconds, [self] { self->outView_->setTransform({}); });
    // Refills the counter for the next hold, 240 ticks with the defaults.
    timeLeft_ = refreshRate_ * totalTime_;
    delegate->onTouchUp();
}

// Reports only crossings of the top edge, where y is 0. A move from 5 to -3 is a drag up and one
// from -3 to 5 a drag back; moving from 5 to 3 reports nothing, nor does leaving by another edge.
void QFShortVideoTakeButton::touchWithSender_event(const UIEvent& event)
{
    if (event.touches.empty()) return;
    const UITouch& touch = event.touches.front();
    double y = touch.locationInView(this).y;
    double before = touch.previousLocationInView(this).y;
    if (y > 0 && before <= 0) touchDragDown();
    else if (y <= 0 && before > 0) touchDragUp();
}

void QFShortVideoTakeButton::touchDragUp()
{
    if (auto delegate = delegate_.lock()) delegate->onMoveUp();
}

void QFShortVideoTakeButton::touchDragDown()
{
    if (auto delegate = delegate_.lock()) delegate->onMoveBack();
}
