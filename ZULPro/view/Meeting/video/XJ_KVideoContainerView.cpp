/*
 * Keeps the own video pane and the remote panes as subviews and gives them frames for the current
 * split type or for full screen. Adding or removing panes and setting the split type change the
 * state that layoutSubviews later reads to pick one layout helper. The large remote layout and the
 * 2 by 2 grid also pass a scale type to the video kit. Full screen is recorded both in the
 * container and in the pane, and hiddeFullScreenVideo clears the two together.
 */
#include "ZULPro/view/Meeting/video/XJ_KVideoContainerView.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "oskit/ui/UIColor.h"

using namespace oskit::ui;

XJ_KVideoContainerView::XJ_KVideoContainerView(CGRect frame, Pane localPane, VideoKitSource videoKit)
    : UIView(frame), videoKit_(std::move(videoKit)), localSupportView_(std::move(localPane))
{
    setBackgroundColor(UIColor::blackColor());
    // The parameter has been moved from by now, so the member is used; it must not be null.
    localSupportView_->setTag(XJ_VSupportView::kLocalPaneTag);
    addSubview(localSupportView_);
}

XJ_KVideoContainerView::~XJ_KVideoContainerView()
{
    // The pane is shared with whoever made it and may outlive this container, so it is detached
    // here.
    localSupportView_->removeFromSuperview();
    arrSupportViews_.clear();
}

void XJ_KVideoContainerView::addSupportView(const Pane& pane)
{
    // A user who comes back keeps one pane.
    for (const auto& old : arrSupportViews_) {
        if (old->uid() == pane->uid()) old->removeFromSuperview();
    }
    std::erase_if(arrSupportViews_, [&pane](const Pane& old) { return old->uid() == pane->uid(); });
    addSubview(pane);
    arrSupportViews_.push_back(pane);
}

void XJ_KVideoContainerView::removeSupportView(const Pane& pane)
{
    pane->removeFromSuperview();
    // Matches the pane object itself, not its uid, so another pane with the same uid stays in the
    // list.
    std::erase(arrSupportViews_, pane);
}

XJ_KVideoContainerView::Pane XJ_KVideoContainerView::findSupportView(uint16_t uid) const
{
    if (localSupportView_->uid() == uid) return localSupportView_;
    const auto found = std::find_if(arrSupportViews_.begin(), arrSupportViews_.end(),
                                    [uid](const Pane& pane) { return pane->uid() == uid; });
    return found == arrSupportViews_.end() ? nullptr : *found;
}

bool XJ_KVideoContainerView::hiddeFullScreenVideo(uint16_t uid)
{
    if (!hasViewFullScreen_) return false;
    Pane full;
    if (localSupportView_->uid() == uid && localSupportView_->bFullScreen()) {
        full = localSupportView_;
    } else {
        const auto found = std::find_if(arrSupportViews_.begin(), arrSupportViews_.end(), [uid](const Pane& pane) {
            return pane->uid() == uid && pane->bFullScreen();
        });
        if (found != arrSupportViews_.end()) full = *found;
    }
    if (!full) return false;
    // Only the two flags change here; the frames follow at the next layoutSubviews.
    full->setBFullScreen(false);
    hasViewFullScreen_ = false;
    return true;
}

bool XJ_KVideoContainerView::hiddeFullScreenVideo()
{
    if (!hasViewFullScreen_) return false;
    if (localSupportView_->bFullScreen()) return hiddeFullScreenVideo(localSupportView_->uid());
    for (const auto& pane : arrSupportViews_) {
        if (pane->bFullScreen()) return hiddeFullScreenVideo(pane->uid());
    }
    return false;
}

void XJ_KVideoContainerView::setVideoDisplayModel_Channel_SplitType(uint16_t uid, int64_t channel, uint64_t splitType)
{
    if (uid == localSupportView_->uid() && channel == localSupportView_->channelID()) return;
    // Split types 1 and 2 give scale type 3, others give 2. The large remote layout therefore
    // sends 3 and the 2 by 2 grid sends 2.
    if (auto* kit = videoKit()) kit->setScaleType_Channel_ScaleType(uid, channel, splitType == 1 || splitType == 2 ? 3 : 2);
}

CGRect XJ_KVideoContainerView::thumbnailFrame(double width, double height) const
{
    // Keeps the area's proportions: 350 by 700 gives a 100 by 200 thumbnail at (240, 10). The
    // width must not be zero, and layoutSubviews turns such areas away before this is reached.
    const double w = width / 3.5;
    const double h = w * height / width;
    return {width - w - 10, 10, w, h};
}

void XJ_KVideoContainerView::layoutSubviews()
{
    const CGRect area = bounds();
    if (hasViewFullScreen_ || area.size.width == 0 || area.size.height == 0) {
        layoutFullScreen(area);
        return;
    }
    preBounds_ = area;
    switch (videoSplitType_) {
    case 1: layoutOwnOnly(area); break;
    case 2: layoutLargeRemote(area); break;
    case 3: layoutGrid(area, 2, 4, 15, true); break;
    case 4: layoutGrid(area, 3, 9, 12, false); break;
    default: break;
    }
}

void XJ_KVideoContainerView::layoutFullScreen(const CGRect& area)
{
    if (area == preBounds_) return;
    preBounds_ = area;
    localSupportView_->setFrame({});
    if (localSupportView_->bFullScreen()) localSupportView_->setFrame(area);
    // Panes that are not full screen get an empty frame, so they cannot cover the one that is.
    for (const auto& pane : arrSupportViews_) pane->setFrame(pane->bFullScreen() ? area : CGRect{});
}

void XJ_KVideoContainerView::layoutOwnOnly(const CGRect& area)
{
    localSupportView_->setFrame(area);
    localSupportView_->setFontSize(16);
    if (!arrSupportViews_.empty()) arrSupportViews_.front()->setFrame({});
}

void XJ_KVideoContainerView::layoutLargeRemote(const CGRect& area)
{
    if (arrSupportViews_.empty()) {
        // Counted but not shown here (the host's own area): the own video keeps the whole area.
        layoutOwnOnly(area);
        return;
    }
    const auto& remote = arrSupportViews_.front();
    remote->setFrame(area);
    remote->setFontSize(16);
    setVideoDisplayModel_Channel_SplitType(remote->uid(), remote->channelID(), 2);
    localSupportView_->setFrame(thumbnailFrame(area.size.width, area.size.height));
    localSupportView_->setFontSize(16);
    // Remote panes are added after the own pane and so lie above it; without this the large one
    // would cover the thumbnail.
    bringSubviewToFront(localSupportView_.get());
}

void XJ_KVideoContainerView::layoutGrid(const CGRect& area, int perRow, int cells, double fontSize, bool setScale)
{
    // Cells are square and sized by the width alone: 300 wide with 3 per row gives side 100, and
    // index 4 lands at (100, 100).
    const double side = area.size.width / perRow;
    const auto cell = [&](size_t index) {
        return CGRect{side * static_cast<double>(index % perRow), side * static_cast<double>(index / perRow), side, side};
    };
    const size_t count = static_cast<size_t>(cells);
    size_t index = 0;
    for (const auto& pane : arrSupportViews_) {
        if (index >= count) break;
        pane->setFrame(cell(index++));
        pane->setFontSize(fontSize);
        if (setScale) setVideoDisplayModel_Channel_SplitType(pane->uid(), pane->channelID(), videoSplitType_);
    }
    // The own pane takes the first cell after the remote ones: with two remotes in the 2 by 2 grid
    // that is index 2, the start of the second row.
    if (index < count) {
        localSupportView_->setFrame(cell(index));
        localSupportView_->setFontSize(fontSize);
    }
}
