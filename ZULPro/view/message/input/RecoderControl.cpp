/*
 * Shows a square recording panel that is built at the first show and reused afterwards. A show
 * call has to come first: it creates the labels that the text setters write to, and the other
 * calls do nothing until then. Hiding makes the panel transparent but leaves it in its parent
 * view. A notice takes over the hiding by its own fade, and a generation counter tells that fade
 * whether it still concerns the current display.
 */
#include "ZULPro/view/message/input/RecoderControl.h"

#include <algorithm>
#include <cmath>

#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"

using oskit::L;

using oskit::ui::CGRect;
using oskit::ui::UIColor;

namespace {

constexpr std::int64_t kFadeDelayMillis = 500;
constexpr double kLevelPictureHeight = 61;
const UIColor kWarningRed = UIColor(0.8, 0, 0, 0.6);

std::shared_ptr<oskit::ui::UILabel> label(CGRect frame, double fontSize)
{
    auto made = std::make_shared<oskit::ui::UILabel>(frame);
    made->setFont(oskit::ui::UIFont::boldSystemFontOfSize(fontSize));
    made->setTextColor(UIColor::colorWithRGBHex(0xAAAAAA));
    made->setTextAlignment(oskit::ui::NSTextAlignment::center);
    made->setBackgroundColor(UIColor::clearColor());
    return made;
}

}  // namespace

// The order is the order of loudness, since the level calculation yields an index into this list;
// the first picture is the one shown before any level arrives.
RecoderControl::RecoderControl()
{
    for (const char* name : {"recoder.png", "recoder1.png", "recoder2.png", "recoder3.png", "recoder4.png", "recoder5.png",
                             "recoder6.png", "recoder7.png"})
        imageArray.push_back(oskit::ui::UIImage::imageNamed(name));
}

void RecoderControl::build()
{
    mRecordInProgressView_ = std::make_shared<oskit::ui::UIView>(CGRect{{0, 0}, {SIDE, SIDE}});
    mRecordInProgressView_->setBackgroundColor(UIColor(0, 0, 0, 0.6));
    mRecordInProgressView_->layer().cornerRadius = 5;
    mRecordInProgressView_->setClipsToBounds(true);
    auto microphone = std::make_shared<oskit::ui::UIImageView>(CGRect{{42.5, 30}, {108, 108}});
    microphone->setImage(oskit::ui::UIImage::imageNamed("icon_speechBox.png"));
    mRecordInProgressView_->addSubview(microphone);
    mForegroundMaskView_ = std::make_shared<oskit::ui::UIImageView>(CGRect{{82.5, 38}, {26, kLevelPictureHeight}});
    mForegroundMaskView_->setImage(imageArray[0]);
    mRecordInProgressView_->addSubview(mForegroundMaskView_);
    mRecordTimeLabel = label({{4, 140}, {SIDE - 8, 30}}, 14);
    mRecordInProgressView_->addSubview(mRecordTimeLabel);
    mRecordTipLabel = label({{15, 164}, {SIDE - 30, 17}}, 12);
    mRecordInProgressView_->addSubview(mRecordTipLabel);
}

void RecoderControl::placeAtOrigin()
{
    mRecordInProgressView_->setFrame({{static_cast<double>(mMicroX), static_cast<double>(mMicroY)}, {SIDE, SIDE}});
}

void RecoderControl::showRecordViewInView(oskit::ui::UIView* view)
{
    // Building comes before the null check, so the labels exist even after a call without a view.
    if (!mRecordInProgressView_) build();
    if (!view) return;
    // Makes the generation held by a pending fade out of date, so it cannot hide the panel being
    // shown now.
    ++*fadeGeneration_;
    warningShown_ = false;
    mRecordInProgressView_->removeFromSuperview();
    const auto size = view->bounds().size;
    // Centred, then raised by 50 points, with fractions cut off. In a 320 by 568 view, x is 127 /
    // 2 = 63.5, so 63, and y is 187.5 - 50 = 137.5, so 137.
    mMicroX = static_cast<std::int64_t>((size.width - SIDE) / 2);
    mMicroY = static_cast<std::int64_t>((size.height - SIDE) / 2 - 50);
    placeAtOrigin();
    mRecordTipLabel->setBackgroundColor(UIColor::clearColor());
    setTimeText("0:00");
    setLableText(L("Slide up to cancel"));
    // Undoes the zero alpha left by an earlier hide or fade.
    mRecordInProgressView_->setAlpha(1);
    view->addSubview(mRecordInProgressView_);
}

void RecoderControl::showCancelRecordViewInView_withFlag(oskit::ui::UIView* view, unsigned long flag, bool recording)
{
    // The view is checked but not used further: the panel stays in the parent it was given when
    // shown.
    if (!view || !mRecordInProgressView_ || !recording) return;
    if (flag != 0) {
        mRecordTipLabel->layer().cornerRadius = 5;
        mRecordTipLabel->setBackgroundColor(kWarningRed);
        setLableText(L("Release to cancel"));
    } else {
        setLableText(L("Slide up to cancel"));
        mRecordTipLabel->setBackgroundColor(UIColor::clearColor());
    }
    placeAtOrigin();
    mRecordInProgressView_->setAlpha(1);
}

void RecoderControl::showWarningLabelWithAnimation()
{
    if (!mRecordInProgressView_) return;
    mRecordTipLabel->setBackgroundColor(kWarningRed);
    // Tells the hide call to leave the panel visible, so that the notice can be read when
    // recording ends at once.
    warningShown_ = true;
    const std::uint64_t generation = ++*fadeGeneration_;
    // Weak references let the block outlive the control: it neither keeps the panel alive nor
    // touches it once the panel or the counter is gone.
    std::weak_ptr<oskit::ui::UIView> hud = mRecordInProgressView_;
    std::weak_ptr<std::uint64_t> current = fadeGeneration_;
    // The notice stays readable for 0.5 s, then fades for 1 s.
    oskit::ui::UIView::animateWithDuration_delay_animations_completion(1.0, kFadeDelayMillis / 1000.0, [hud, current, generation] {
        auto view = hud.lock();
        auto latest = current.lock();
        // If the notice took generation 2 and a new show made it 3, the numbers differ and the
        // alpha is left alone.
        if (view && latest && *latest == generation) view->setAlpha(0);
    });
}

void RecoderControl::hideRecordViewInView(oskit::ui::UIView*)
{
    if (!mRecordInProgressView_) return;
    placeAtOrigin();
    mForegroundMaskView_->setImage(imageArray[levelIndex_]);
    // A fade started by a notice finishes on its own.
    if (!warningShown_) mRecordInProgressView_->setAlpha(0);
}

void RecoderControl::showAnimation(float level)
{
    if (!mForegroundMaskView_) return;
    const auto& shown = mForegroundMaskView_->image();
    const double shownHeight = shown ? shown->size().height : mForegroundMaskView_->frame().size.height;
    // Maps a level from -40 upwards to steps of ten points of picture height. At height 61, level
    // -20 gives 61 × 20 / 40 / 10 = 3.05, so picture 3, and level 0 gives 6. Levels below -40 are
    // held at 0.
    const auto index = static_cast<std::size_t>(std::max(0.0, std::floor(shownHeight * (level + 40) / 40 / 10)));
    // Louder levels stop at the last of the eight pictures, index 7.
    levelIndex_ = std::min<std::size_t>(index, imageArray.size() - 1);
    mForegroundMaskView_->setImage(imageArray[levelIndex_]);
}
