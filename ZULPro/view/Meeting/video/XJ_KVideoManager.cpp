/*
 * Runs the meeting window's video area by turning conference events into pane changes and video
 * kit calls. A join or leave changes userCount_, from which the container's split type is picked
 * and then sent to the kit. A remote video opening or closing binds or unbinds a channel in the
 * user's pane and swaps the placeholder. Full screen pauses the other videos, and p_rePlayVideos
 * brings them back. The kit is asked for afresh at each use and may be null; its calls are then
 * skipped, while the panes and the count still follow the events.
 */
#include "ZULPro/view/Meeting/video/XJ_KVideoManager.h"

#include <json/json.h>

#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZULPro/view/Meeting/video/XJ_VDefaultView.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/ui/UIApplication.h"

using namespace oskit::ui;

namespace {

TBUIVideoModuleKit* sdkVideoKit()
{
    return ZAVudeRiv::shareInstance().videoUIModuleKit();
}

// An empty source is replaced by the SDK lookup, so videoKit_ can always be called; calling an
// empty std::function would throw.
XJ_KVideoManager::VideoKitSource orSdkKit(XJ_KVideoManager::VideoKitSource source)
{
    return source ? std::move(source) : XJ_KVideoManager::VideoKitSource(sdkVideoKit);
}

}  // namespace

// videoKit is copied for the container and again for the other constructor, not moved, because
// both need it and the order in which the two arguments are built is unspecified.
XJ_KVideoManager::XJ_KVideoManager(CGRect frame, VideoKitSource videoKit)
    : XJ_KVideoManager(std::make_shared<XJ_KVideoContainerView>(frame, std::make_shared<XJ_VSupportView>(),
                                                                orSdkKit(videoKit)),
                       videoKit)
{
}

XJ_KVideoManager::XJ_KVideoManager(std::shared_ptr<XJ_KVideoContainerView> container, VideoKitSource videoKit)
    : videoContainer_(std::move(container)), videoKit_(orSdkKit(std::move(videoKit)))
{
    // resolutionType_ already holds its default 1 here, so the own pane starts with 352 × 288, or
    // 288 × 352 in portrait.
    setVideoResolution(resolutionType_);
    observeOrientation();
}

std::shared_ptr<XJ_KVideoManager> XJ_KVideoManager::initWithFrame(CGRect frame)
{
    return std::make_shared<XJ_KVideoManager>(frame);
}

XJ_KVideoManager::~XJ_KVideoManager()
{
    // The observer's lambda holds a raw this, so it has to go before the object does.
    oskit::NotificationCenter::defaultCenter().removeObserver(orientationObserver_);
    videoManagerdelegate_.reset();
    // The container may outlive the area inside its screen: its panes must not call back here.
    videoContainer_->localSupportView()->setDelegate(nullptr);
    for (const auto& pane : videoContainer_->arrSupportViews()) pane->setDelegate(nullptr);
    arrVideoInfos_.clear();
}

TBUIVideoModuleKit* XJ_KVideoManager::videoKit() const
{
    return videoKit_();
}

void XJ_KVideoManager::observeOrientation()
{
    orientationObserver_ = oskit::NotificationCenter::defaultCenter().addObserver(
        this, UIApplication::UIApplicationDidChangeStatusBarOrientationNotification, nullptr,
        [this](const oskit::Notification&) { orientationChanged(); });
}

// A rotation swaps the sides of the own picture, so the stored type is applied again. A repeat of
// the last seen orientation is dropped, and so is any change while the type is 0, which has no
// size to turn.
void XJ_KVideoManager::orientationChanged()
{
    const auto orientation = static_cast<int64_t>(UIApplication::sharedApplication().statusBarOrientation());
    if (orientation == preOrient_ || resolutionType_ == 0) return;
    preOrient_ = orientation;
    setVideoResolution(resolutionType_);
}

// The sizes are written as landscape and swapped in portrait, so type 2 becomes 480 × 640. Any
// other type leaves 0 × 0, with which the own pane gives its video the whole bounds instead of an
// aspect fill. The pane only stores the size, which takes effect when it is next laid out.
void XJ_KVideoManager::setVideoResolution(uint64_t type)
{
    resolutionType_ = type;
    CGSize size{};
    if (type == 1) size = {352, 288};
    if (type == 2) size = {640, 480};
    const auto orientation = UIApplication::sharedApplication().statusBarOrientation();
    if (orientation == UIInterfaceOrientation::portrait || orientation == UIInterfaceOrientation::portraitUpsideDown) {
        std::swap(size.width, size.height);
    }
    videoContainer_->localSupportView()->setVideoResolution(size);
}

// Maps the number of other participants to a split type: 0 gives 1, 1 gives 2, 2 and 3 give 3, 4
// to 8 give 4, and a negative count gives 0. Above 8 nothing is touched, so the type and
// splitChanged_ stay as the last call left them.
void XJ_KVideoManager::p_changeVideoSplit()
{
    const int64_t n = userCount_;
    if (n > 8) return;
    uint64_t type = 0;
    if (n >= 0 && n <= 3) type = n == 0 ? 1 : n == 1 ? 2 : 3;
    if (n >= 4) type = 4;
    videoContainer_->setVideoSplitType(type);
    // Has to be compared before preSplitType_ is overwritten; countUserLeft reads the flag to
    // decide whether full screen must end.
    splitChanged_ = type != preSplitType_;
    preSplitType_ = type;
}

void XJ_KVideoManager::p_setMonitorOriention()
{
    // The sent picture turns with the phone only while at most one other participant watches it.
    Json::Value config;
    config["bIsMonitorOriention"] = userCount_ <= 1;
    if (auto* kit = videoKit()) kit->setVideoModuleConfig(oskit::JsonText::write(config));
}

void XJ_KVideoManager::sendSplitMode()
{
    if (auto* kit = videoKit()) kit->setVideoSplitMode(static_cast<uint32_t>(videoContainer_->videoSplitType()));
}

// The layout is forced at once, not left to the next pass, so that the panes are laid out before
// the kit resumes their channels.
void XJ_KVideoManager::p_rePlayVideos()
{
    sendSplitMode();
    videoContainer_->setNeedsLayout();
    videoContainer_->layoutIfNeeded();
    auto* kit = videoKit();
    if (!kit) return;
    for (const auto& pane : videoContainer_->arrSupportViews()) kit->resumeVideo_Channel(pane->uid(), pane->channelID());
}

// The screen is held weakly, so the message is dropped once the screen is gone.
void XJ_KVideoManager::tellLocalVideoMute(bool muted)
{
    if (auto delegate = videoManagerdelegate_.lock()) delegate->KVideoManager_LocalVideoMute(muted);
}

void XJ_KVideoManager::tellShowTip(uint64_t kind)
{
    if (auto delegate = videoManagerdelegate_.lock()) delegate->KVideoManager_ShowTip(kind);
}

XJ_KVideoManager::Pane XJ_KVideoManager::makePane() const
{
    return std::make_shared<XJ_VSupportView>();
}

void XJ_KVideoManager::attachPaneDelegate(XJ_VSupportView& pane)
{
    pane.setDelegate(this);
}

void XJ_KVideoManager::detachPaneDelegate(XJ_VSupportView& pane)
{
    pane.setDelegate(nullptr);
}

// The pane is looked up by uid, so a user without a pane changes nothing. The placeholder is found
// again by its tag, since no pointer to it is kept.
void XJ_KVideoManager::p_addOrRemoveDefault_withUid(bool videoPresent, uint16_t uid)
{
    const auto pane = findPane(uid);
    if (!pane) return;
    if (videoPresent) {
        if (auto placeholder = pane->viewWithTag(XJ_VDefaultView::kPlaceholderTag)) placeholder->removeFromSuperview();
        return;
    }
    auto placeholder = std::make_shared<XJ_VDefaultView>(pane->bounds());
    placeholder->setTag(XJ_VDefaultView::kPlaceholderTag);
    placeholder->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    pane->addSubview(placeholder);
}

// The split type and the layout come before the binding, so the own pane is already laid out when
// the kit receives it.
void XJ_KVideoManager::addLocalVideo()
{
    tellLocalVideoMute(false);
    const auto& own = videoContainer_->localSupportView();
    attachPaneDelegate(*own);
    p_changeVideoSplit();
    videoContainer_->setNeedsLayout();
    videoContainer_->layoutIfNeeded();
    if (auto* kit = videoKit()) {
        kit->setVideoSplitMode(static_cast<uint32_t>(videoContainer_->videoSplitType()));
        kit->bindLocalVideoView(own);
    }
}

// Only the kit lets go of the videos: the panes stay in the container and keep their channel
// numbers.
void XJ_KVideoManager::removeAllBindVideos()
{
    auto* kit = videoKit();
    if (!kit) return;
    kit->setVideoSplitMode(1);
    for (const auto& pane : videoContainer_->arrSupportViews()) {
        kit->stopVideo_Channel(pane->uid(), pane->channelID());
        kit->unbindVideoView_Channel(pane->uid(), pane->channelID());
    }
}

void XJ_KVideoManager::TBUIVideoDelegate_LocalCameraEnable_Channel(uint16_t uid, int64_t channel)
{
    p_addOrRemoveDefault_withUid(true, uid);
    const auto& own = videoContainer_->localSupportView();
    own->setUid(uid);
    own->setChannelID(channel);
}

void XJ_KVideoManager::TBUIVideoDelegate_LocalCameraDisable_Channel(uint16_t uid, int64_t channel)
{
    p_addOrRemoveDefault_withUid(false, uid);
    tellLocalVideoMute(true);
    // Double taps on the own pane go unheard from here until addLocalVideo attaches the delegate
    // again.
    detachPaneDelegate(*videoContainer_->localSupportView());
    auto* kit = videoKit();
    // The unbinding stands first after the null test, so it runs whenever there is a kit. Only
    // when it returns 0 is the container asked to end full screen, and only if that gives true are
    // the videos replayed.
    if (kit && kit->unbindLocalVideoView() == 0 && videoContainer_->hiddeFullScreenVideo(uid)) p_rePlayVideos();
}

void XJ_KVideoManager::TBUIVideoDelegate_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& user,
                                                                  const std::string&)
{
    if (!user) return;
    // Tested before the increment: a count of 0 makes this the first other participant, a count of
    // 1 does not. A value given through setUserCount therefore decides whether this join creates a
    // pane.
    const bool firstOther = userCount_ <= 0;
    ++userCount_;
    // Only the first other participant gets a pane here; later ones are only counted.
    if (!firstOther) return;
    p_setMonitorOriention();
    p_changeVideoSplit();
    sendSplitMode();
    auto pane = makePane();
    pane->setUid(user->uid);
    // The pane must be in the container before the placeholder call below, which looks it up by
    // uid. For a creator the new pane is not added and is released on return.
    if (!isCreator_) videoContainer_->addSupportView(pane);
    p_addOrRemoveDefault_withUid(false, user->uid);
}

// The count drops first because the orientation setting, the split type and the kit's mode all
// derive from it. When one of two others leaves, the count is 1 and the type becomes 2.
void XJ_KVideoManager::countUserLeft(uint16_t uid)
{
    --userCount_;
    p_setMonitorOriention();
    p_changeVideoSplit();
    sendSplitMode();
    // The own pane is kept even if the lookup returns it.
    if (auto pane = findPane(uid); pane && pane != videoContainer_->localSupportView()) {
        detachPaneDelegate(*pane);
        videoContainer_->removeSupportView(pane);
    }
    if (videoContainer_->hasViewFullScreen() && splitChanged_ && videoContainer_->hiddeFullScreenVideo()) {
        p_rePlayVideos();
    }
}

void XJ_KVideoManager::TBUIVideoDelegate_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>& user,
                                                                const std::string&)
{
    if (user) countUserLeft(user->uid);
}

// Both calls are made even if the first one fails, and 0 from each counts as success. Without a
// kit the answer is false, so a closing video then gets no placeholder.
bool XJ_KVideoManager::stopAndUnbind(uint16_t uid, int64_t channel)
{
    auto* kit = videoKit();
    if (!kit) return false;
    const uint64_t stopped = kit->stopVideo_Channel(uid, channel);
    const uint64_t unbound = kit->unbindVideoView_Channel(uid, channel);
    return stopped == 0 && unbound == 0;
}

// A channel still in the pane is let go before its number is overwritten: a pane on channel 5 that
// gets 7 first stops and unbinds 5. Channel 0 means the pane has no video, so there is nothing to
// stop.
void XJ_KVideoManager::showRemoteVideo(XJ_VSupportView& pane, uint16_t uid, int64_t channel)
{
    if (pane.channelID() != 0) stopAndUnbind(uid, pane.channelID());
    pane.setChannelID(channel);
    attachPaneDelegate(pane);
}

void XJ_KVideoManager::TBUIVideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& user, int64_t channel)
{
    if (!user) return;
    p_addOrRemoveDefault_withUid(true, user->uid);
    const auto pane = findPane(user->uid);
    if (!pane) return;
    showRemoteVideo(*pane, user->uid, channel);
    auto* kit = videoKit();
    if (!kit) return;
    kit->bindVideoView_Channel_ParentView(user->uid, channel, pane);
    kit->playVideo_Channel(user->uid, channel);
    // While a pane is enlarged, the new video is bound and started but paused at once;
    // p_rePlayVideos resumes it with the others.
    if (videoContainer_->hasViewFullScreen()) {
        kit->pauseVideo_Channel(user->uid, channel);
    } else {
        videoContainer_->setVideoDisplayModel_Channel_SplitType(user->uid, channel, videoContainer_->videoSplitType());
    }
}

void XJ_KVideoManager::TBUIVideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& user, int64_t channel)
{
    if (!user) return;
    auto pane = findPane(user->uid);
    // The late close of a channel the pane no longer shows (the peer's video reopened on a new one):
    // that old video was let go as the new one took the pane, which keeps it.
    if (pane && pane->channelID() != 0 && pane->channelID() != channel) return;
    if (pane) {
        // With 0 stored, the next open finds no old channel to stop.
        pane->setChannelID(0);
        detachPaneDelegate(*pane);
    }
    // Uses the channel from the event, since the pane's own number may just have been reset.
    if (stopAndUnbind(user->uid, channel)) p_addOrRemoveDefault_withUid(false, user->uid);
    if (videoContainer_->hiddeFullScreenVideo(user->uid)) p_rePlayVideos();
}

void XJ_KVideoManager::TBUIVideoDelegate_ShowTip(int64_t code)
{
    tellShowTip(static_cast<uint64_t>(code));
}

void XJ_KVideoManager::VSupportViewDelegate_updateRect(XJ_VSupportView& pane)
{
    const uint64_t split = videoContainer_->videoSplitType();
    if (split == 0 || split == 1) return;
    // The new state is the opposite of the container's flag, whichever pane was tapped, so a tap
    // that arrives during full screen ends it.
    const bool fullScreen = !videoContainer_->hasViewFullScreen();
    videoContainer_->setHasViewFullScreen(fullScreen);
    pane.setBFullScreen(fullScreen);
    if (!fullScreen) {
        p_rePlayVideos();
        return;
    }
    pane.setFrame(videoContainer_->bounds());
    videoContainer_->bringSubviewToFront(&pane);
    auto* kit = videoKit();
    if (!kit) return;
    // Only the kit is switched to 1. The container keeps its own split type, which p_rePlayVideos
    // sends again when full screen ends.
    kit->setVideoSplitMode(1);
    // Only the enlarged video keeps playing.
    for (const auto& other : videoContainer_->arrSupportViews()) {
        if (other->uid() != pane.uid()) kit->pauseVideo_Channel(other->uid(), other->channelID());
    }
}
