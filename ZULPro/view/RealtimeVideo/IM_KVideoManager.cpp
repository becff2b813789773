#include "ZULPro/view/RealtimeVideo/IM_KVideoManager.h"

#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZULPro/view/RealtimeVideo/IM_KVideoContainerView.h"
#include "ZULPro/view/RealtimeVideo/IM_VSupportView.h"

using namespace oskit::ui;

namespace {

XJ_KVideoManager::VideoKitSource imVideoKitOrSdk(XJ_KVideoManager::VideoKitSource source)
{
    if (source) return source;
    return [] { return ZAVudeRiv::shareInstance().videoUIModuleKit(); };
}

}  // namespace

IM_KVideoManager::IM_KVideoManager(CGRect frame, VideoKitSource videoKit)
    : XJ_KVideoManager(std::make_shared<IM_KVideoContainerView>(frame, imVideoKitOrSdk(videoKit)),
                       imVideoKitOrSdk(videoKit))
{
}

std::shared_ptr<IM_KVideoManager> IM_KVideoManager::initWithFrame(CGRect frame)
{
    return std::make_shared<IM_KVideoManager>(frame);
}

IM_KVideoManager::~IM_KVideoManager()
{
    delegate_ = nullptr;
    detachPaneDelegate(*videoContainer()->localSupportView());
    for (const auto& pane : videoContainer()->arrSupportViews()) detachPaneDelegate(*pane);
}

void IM_KVideoManager::tellLocalVideoMute(bool muted)
{
    if (delegate_) delegate_->KVideoManager_LocalVideoMute(muted);
}

void IM_KVideoManager::tellShowTip(uint64_t kind)
{
    if (delegate_) delegate_->KVideoManager_ShowTip(kind);
}

XJ_KVideoManager::Pane IM_KVideoManager::makePane() const
{
    return std::make_shared<IM_VSupportView>();
}

void IM_KVideoManager::attachPaneDelegate(XJ_VSupportView& pane)
{
    if (auto* callPane = dynamic_cast<IM_VSupportView*>(&pane)) callPane->setImDelegate(this);
}

void IM_KVideoManager::detachPaneDelegate(XJ_VSupportView& pane)
{
    if (auto* callPane = dynamic_cast<IM_VSupportView*>(&pane)) callPane->setImDelegate(nullptr);
}

void IM_KVideoManager::p_addOrRemoveDefault_withUid(bool videoPresent, uint16_t uid)
{
    // A call pane without video is simply not shown.
    if (auto pane = findPane(uid)) pane->setHidden(!videoPresent);
}

void IM_KVideoManager::TBUIVideoDelegate_LocalCameraEnable_Channel(uint16_t uid, int64_t channel)
{
    XJ_KVideoManager::TBUIVideoDelegate_LocalCameraEnable_Channel(uid, channel);
    addLocalVideo();
}

void IM_KVideoManager::TBUIVideoDelegate_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& user,
                                                                  const std::string&)
{
    if (!user) return;
    // A peer back under the same uid gets a new pane: the video still bound to the one it replaces
    // is stopped and let go, or it would keep drawing into a pane that is gone. It is still the
    // one peer, counted once.
    auto old = findPane(user->uid);
    if (old == videoContainer()->localSupportView()) old = nullptr;
    if (old) {
        if (old->channelID() != 0) stopAndUnbind(user->uid, old->channelID());
        detachPaneDelegate(*old);
    } else {
        setUserCount(userCount() + 1);
    }
    p_setMonitorOriention();
    p_changeVideoSplit();
    sendSplitMode();
    auto pane = makePane();
    pane->setUid(user->uid);
    pane->setHidden(true);
    videoContainer()->addSupportView(pane);
    if (delegate_) delegate_->VideoManager_UserJoined(user->uid);
}

void IM_KVideoManager::TBUIVideoDelegate_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>& user,
                                                                const std::string&)
{
    if (!user) return;
    countUserLeft(user->uid);
    if (delegate_) delegate_->VideoManager_UserLeft(user->uid);
}

void IM_KVideoManager::TBUIVideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& user, int64_t channel)
{
    if (!user) return;
    p_addOrRemoveDefault_withUid(true, user->uid);
    const auto pane = findPane(user->uid);
    if (!pane) return;
    showRemoteVideo(*pane, user->uid, channel);
    pane->setHidden(false);
    auto* kit = videoKit();
    if (!kit) return;
    kit->bindVideoView_Channel_ParentView(user->uid, channel, pane);
    kit->playVideo_Channel(user->uid, channel);
    // The peer's picture takes the area back from the own one, which shrinks to the thumbnail.
    const auto& container = videoContainer();
    container->setHasViewFullScreen(true);
    VSupportViewDelegate_updateRect(*container->localSupportView());
    if (container->hasViewFullScreen()) {
        kit->pauseVideo_Channel(user->uid, channel);
    } else {
        container->setVideoDisplayModel_Channel_SplitType(user->uid, channel, container->videoSplitType());
    }
}

void IM_KVideoManager::TBUIVideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& user,
                                                                int64_t channel)
{
    if (!user) return;
    auto pane = findPane(user->uid);
    // The close of a channel the pane no longer shows (a peer back on a new one, whose old
    // channel's close came late): that video was let go when the new one took the pane.
    if (pane && pane->channelID() != 0 && pane->channelID() != channel) return;
    if (pane) {
        pane->setChannelID(0);
        detachPaneDelegate(*pane);
        pane->setHidden(true);
        // A hidden pane holds no full screen: the own video takes the area even when the peer's
        // had been enlarged.
        pane->setBFullScreen(false);
    }
    // With the peer's picture gone the own one fills the area.
    const auto& container = videoContainer();
    container->localSupportView()->setBFullScreen(false);
    container->setHasViewFullScreen(false);
    VSupportViewDelegate_updateRect(*container->localSupportView());
    if (stopAndUnbind(user->uid, channel)) p_addOrRemoveDefault_withUid(false, user->uid);
    if (container->hiddeFullScreenVideo(user->uid)) p_rePlayVideos();
}

void IM_KVideoManager::IM_VSupportViewDelegate_updateRect(IM_VSupportView& pane)
{
    VSupportViewDelegate_updateRect(pane);
}
