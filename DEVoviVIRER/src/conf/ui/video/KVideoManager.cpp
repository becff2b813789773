/*
 * Joins the shared video list model, the container with its two panes, and the video kit. Kit and
 * role events update the model's context first; subscribeVideo and unsubscribeVideo_ClearPreVideo
 * then take or free the remote pane. Each change of _layoutVideoCount sets the container's split
 * type and lays it out at once, before the delegate hears of it. Kit calls go through callKit,
 * where 0 means success. _arrVideoInfos lists the remote videos that full screen pauses and that
 * resumeVideos starts again.
 */
#include "DEVoviVIRER/src/conf/ui/video/KVideoManager.h"

#include <algorithm>

#include "DEVoviVIRER/src/conf/ui/video/KVideoManagerDelegate.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "oskit/foundation/Logger.h"
#include "oskit/ui/UIApplication.h"

using namespace oskit::ui;

namespace {
// What a video kit call answers when there is no kit to call.
constexpr uint64_t kKVideoManagerNoKit = 1;

// Any value other than the two portrait ones counts as landscape, so sizes stay wide for it.
bool KVideoManagerIsPortrait(UIInterfaceOrientation aOrientation) {
  return aOrientation == UIInterfaceOrientation::portrait || aOrientation == UIInterfaceOrientation::portraitUpsideDown;
}
}  // namespace

KVideoManager::KVideoManager(CGRect aFrame, TBUIVideoModuleKit* aVideoKit)
    : _videoContainer(std::make_shared<KVideoContainerView>(aFrame)), _videoKit(aVideoKit) {
  // Makes the shared model now, so that it exists before the first kit or role event; the
  // destructor releases it.
  KVideoUserModel::shareInstance();
  setVideoResolution(_resolutionType);
  auto& application = UIApplication::sharedApplication();
  _preOrient = static_cast<int64_t>(application.statusBarOrientation());
  // The callback holds a bare this, which is why the destructor removes the observer before
  // anything else.
  _orientationObserver = oskit::NotificationCenter::defaultCenter().addObserver(
      UIApplication::UIApplicationDidChangeStatusBarOrientationNotification,
      [this](const oskit::Notification&) { statusBarOrientationChanged(); });
  if (auto button = _videoContainer->cameraButton()) {
    button->addTarget_action_forControlEvents(
        [this](UIControl&) {
          // The kit is looked up at each tap, so a tap while there is none does nothing.
          if (auto* kit = videoKit()) kit->switchCamera();
        },
        UIControlEventTouchUpInside);
  }
}

KVideoManager::~KVideoManager() {
  oskit::NotificationCenter::defaultCenter().removeObserver(_orientationObserver);
  _arrVideoInfos.clear();
  // Asks for the current model rather than shareInstance, which would make a new one here if it
  // had already been released.
  if (auto* model = KVideoUserModel::currentInstance()) {
    auto& context = model->confVideoContext();
    context.setCurrentVideoItemInfo(nullptr);
    context.setVideoSubscibe(false);
    // Has to come before releaseInstance: that call destroys the model, and the context reference
    // above points into it.
    model->unitModule();
    KVideoUserModel::releaseInstance();
  }
  _videoManagerdelegate = nullptr;
  // The panes are shared objects and may outlive the manager, so their pointers back to it are
  // cleared.
  _videoContainer->localSupportView()->setDelegate(nullptr);
  _videoContainer->remoteSupportView()->setDelegate(nullptr);
}

KVideoUserModel& KVideoManager::model() { return *KVideoUserModel::shareInstance(); }

// A kit handed to the constructor wins over the SDK's. The result may be null, so callers check it
// or go through callKit.
TBUIVideoModuleKit* KVideoManager::videoKit() const {
  return _videoKit ? _videoKit : ZAVudeRiv::shareInstance().videoUIModuleKit();
}

// Without a kit the call is skipped and 1 comes back. Callers that compare with 0 therefore treat
// it like a refusal by the kit and leave their pane count alone.
uint64_t KVideoManager::callKit(const std::function<uint64_t(TBUIVideoModuleKit&)>& aCall) const {
  auto* kit = videoKit();
  if (!kit) {
    OSKIT_LOG_ERROR("%s no video kit", __func__);
    return kKVideoManagerNoKit;
  }
  return aCall(*kit);
}

// --- resolution and orientation

void KVideoManager::setVideoResolution(uint64_t aResolutionType) {
  _resolutionType = aResolutionType;
  CGSize size;
  // The sizes are for landscape and are swapped below in portrait: CIF is 352 by 288 in landscape
  // and 288 by 352 in portrait. A type other than the two leaves the size at its default.
  if (aResolutionType == kResolutionCIF) size = {352, 288};
  if (aResolutionType == kResolutionVGA) size = {640, 480};
  if (KVideoManagerIsPortrait(UIApplication::sharedApplication().statusBarOrientation())) {
    std::swap(size.width, size.height);
  }
  _videoContainer->setVideoResolution(size);
  requestLayout();
}

// Only a turn into landscapeRight from another orientation applies the resolution again, for
// example from 288 by 352 in portrait to 352 by 288. _preOrient is updated on every notification,
// so a repeated landscapeRight does nothing.
void KVideoManager::statusBarOrientationChanged() {
  const auto orientation = UIApplication::sharedApplication().statusBarOrientation();
  const auto landscapeRight = static_cast<int64_t>(UIInterfaceOrientation::landscapeRight);
  if (static_cast<int64_t>(orientation) == landscapeRight && _preOrient != landscapeRight && _resolutionType != 0) {
    setVideoResolution(_resolutionType);
  }
  _preOrient = static_cast<int64_t>(orientation);
}

// --- pane count and split type

void KVideoManager::requestLayout() {
  _videoContainer->setNeedsLayout();
  _videoContainer->layoutIfNeeded();
}

// Derives the split type from the count alone: 1 gives kSplitOne, 2 gives kSplitTwo, and any other
// value gives kSplitNone.
void KVideoManager::recomputeSplitType() {
  uint64_t split = KVideoContainerView::kSplitNone;
  if (_layoutVideoCount == 1) split = KVideoContainerView::kSplitOne;
  if (_layoutVideoCount == 2) split = KVideoContainerView::kSplitTwo;
  _videoContainer->setVideoSplitType(split);
  requestLayout();
}

void KVideoManager::updateVideoSplit() { recomputeSplitType(); }

// Called once for each pane that starts to show video. The split type and layout are already up to
// date when the delegate is told, so the screen can rely on them.
void KVideoManager::increaseVideoCount() {
  ++_layoutVideoCount;
  recomputeSplitType();
  // Beside shared content the screen splits once, for the first pane.
  if (_videoContainer->hasShareData() && _layoutVideoCount != 1) return;
  if (_videoManagerdelegate) _videoManagerdelegate->KVideoManager_SplitView(true);
}

// Must answer an earlier increaseVideoCount, as the count has no lower limit here. Going from 2 to
// 1 only changes the split; the delegate hears of it when the count reaches 0.
void KVideoManager::decreaseVideoCount() {
  --_layoutVideoCount;
  recomputeSplitType();
  if (_layoutVideoCount == 0 && _videoManagerdelegate) _videoManagerdelegate->KVideoManager_SplitView(false);
}

// Sends the split type the container holds at this moment, so a new count has to be applied first
// if the kit is to learn of it. The kit call gives no status, hence the fixed 0.
void KVideoManager::sendSplitMode() {
  const auto mode = static_cast<uint32_t>(_videoContainer->videoSplitType());
  callKit([mode](TBUIVideoModuleKit& kit) {
    kit.setVideoSplitMode(mode);
    return uint64_t{0};
  });
}

void KVideoManager::setHasShareData(bool aHasShareData) { _videoContainer->setHasShareData(aHasShareData); }

// --- full screen

bool KVideoManager::hiddeFullScreenVideo(uint16_t aUid) { return _videoContainer->hiddeFullScreenVideo(aUid); }

bool KVideoManager::isVideoFullScreen() const { return _videoContainer->hasViewFullScreen(); }

void KVideoManager::reSetVideoFullScreenState() { _videoContainer->reSetVideoFullScreenState(); }

// Lays out first, so the panes have their split frames back before pictures flow again. It resumes
// every listed video, whether or not it was paused.
void KVideoManager::resumeVideos() {
  requestLayout();
  for (const auto& info : _arrVideoInfos) {
    callKit([&](TBUIVideoModuleKit& kit) { return kit.resumeVideo_Channel(info.uid, info.channelID); });
  }
}

// Does nothing unless that user's pane is the one in full screen, so callers need not check
// beforehand.
void KVideoManager::endFullScreenOf(uint16_t aUid) {
  if (!_videoContainer->hiddeFullScreenVideo(aUid)) return;
  if (_videoManagerdelegate) _videoManagerdelegate->KVideoManager_MaxScreen(false);
  resumeVideos();
}

// Switches full screen on or off for the given pane. It is ignored when no pane is shown, and also
// when a single pane has no shared content beside it, since that pane already fills the area.
void KVideoManager::VSupportViewDelegate_updateRect(VSupportView& aPane) {
  const uint64_t split = _videoContainer->videoSplitType();
  if (split == KVideoContainerView::kSplitNone) return;
  if (split == KVideoContainerView::kSplitOne && !_videoContainer->hasShareData()) return;
  const bool fullScreen = !_videoContainer->hasViewFullScreen();
  _videoContainer->setHasViewFullScreen(fullScreen);
  aPane.setBFullScreen(fullScreen);
  if (!fullScreen) {
    if (_videoManagerdelegate) _videoManagerdelegate->KVideoManager_MaxScreen(false);
    resumeVideos();
    return;
  }
  if (_videoManagerdelegate) _videoManagerdelegate->KVideoManager_MaxScreen(true);
  aPane.setFrame(_videoContainer->bounds());
  _videoContainer->bringSubviewToFront(&aPane);
  // Comes after the pane has its new frame and is on top, as the button has to be placed for the
  // full screen layout.
  _videoContainer->locateCameraBtn();
  // Only the visible video is received.
  for (const auto& info : _arrVideoInfos) {
    // With the local pane in full screen no listed uid matches, so the remote video pauses. With
    // the remote pane in full screen its own entry is skipped and goes on playing.
    if (info.uid == aPane.uid()) continue;
    callKit([&](TBUIVideoModuleKit& kit) { return kit.pauseVideo_Channel(info.uid, info.channelID); });
  }
}

// --- own video

void KVideoManager::showLocalVideo(bool aShow) {
  const auto& local = _videoContainer->localSupportView();
  if (aShow) {
    local->setDelegate(this);
    local->setHidden(false);
    sendSplitMode();
    // The pane is counted only if the kit accepted the binding, so a refused one takes no room in
    // the split.
    if (callKit([&](TBUIVideoModuleKit& kit) { return kit.bindLocalVideoView(local); }) == 0) increaseVideoCount();
    return;
  }
  local->setDelegate(nullptr);
  local->setHidden(true);
  if (callKit([](TBUIVideoModuleKit& kit) { return kit.unbindLocalVideoView(); }) == 0) decreaseVideoCount();
  // Runs after the count went down, so the layout made on leaving full screen uses the new split
  // type.
  endFullScreenOf(local->uid());
}

void KVideoManager::TBUIVideoDelegate_LocalCameraEnable_Channel(uint16_t aOwnUid, int64_t aChannel) {
  if (_videoManagerdelegate) _videoManagerdelegate->KVideoManager_LocalVideoMute(false);
  const auto& local = _videoContainer->localSupportView();
  // The uid stored here is the one showLocalVideo later passes to endFullScreenOf to tell whether
  // the own pane is in full screen.
  local->setUid(aOwnUid);
  local->setChannelID(aChannel);
  local->setDelegate(this);
  local->setHidden(false);
  if (callKit([&](TBUIVideoModuleKit& kit) { return kit.bindLocalVideoView(local); }) == 0) increaseVideoCount();
}

// Only reports the change. The pane, its binding and the count stay as they are until
// showLocalVideo(false).
void KVideoManager::TBUIVideoDelegate_LocalCameraDisable_Channel(uint16_t, int64_t) {
  if (_videoManagerdelegate) _videoManagerdelegate->KVideoManager_LocalVideoMute(true);
}

// Leaves the pane count alone, so the local pane keeps its place in the split while its picture is
// unbound. With the own video switched off there is nothing to give back, so it returns early.
void KVideoManager::SharePicDelegate_ShowCamera(bool aShow) {
  if (!model().bLocalVideoShow()) return;
  // The picture-sharing camera takes the camera for itself meanwhile.
  if (aShow) {
    callKit([](TBUIVideoModuleKit& kit) { return kit.unbindLocalVideoView(); });
  } else {
    const auto& local = _videoContainer->localSupportView();
    callKit([&](TBUIVideoModuleKit& kit) { return kit.bindLocalVideoView(local); });
  }
}

// --- remote video

void KVideoManager::detachRemotePane(uint16_t aUid) {
  const auto& remote = _videoContainer->remoteSupportView();
  // A pane already given up keeps its uid: it is not counted down a second time.
  if (remote->uid() != aUid || remote->delegate() != this) return;
  // The count goes down before the split mode is sent, so the kit gets the new type, for example
  // kSplitOne after kSplitTwo. Clearing the delegate below marks the pane as free.
  decreaseVideoCount();
  sendSplitMode();
  remote->setChannelID(0);
  remote->setDelegate(nullptr);
  std::erase_if(_arrVideoInfos, [aUid](const KVideoInfo& info) { return info.uid == aUid; });
}

bool KVideoManager::stopAndUnbind(uint16_t aUid, int64_t aChannel) {
  // Both are called, whatever the first answers.
  const uint64_t stopped = callKit([&](TBUIVideoModuleKit& kit) { return kit.stopVideo_Channel(aUid, aChannel); });
  const uint64_t unbound = callKit([&](TBUIVideoModuleKit& kit) { return kit.unbindVideoView_Channel(aUid, aChannel); });
  return stopped == 0 && unbound == 0;
}

// Moves the remote pane to the given video, or frees it when the item is null. True means the pane
// was taken, even if binding or playing then failed; false means receiving is switched off or
// there was no item.
bool KVideoManager::subscribeVideo(const ConfVideosInfoItem::Ptr& aItem) {
  OSKIT_LOG_INFO("%s", __func__);
  if (!model().bRemoteVideoReceive()) return false;
  auto& context = model().confVideoContext();
  const ConfVideosInfoItem::Ptr previous = context.currentVideoItemInfo();
  // The old video lets go of the pane only if the kit both stopped and unbound it; otherwise its
  // list entry and its count stay.
  if (previous && stopAndUnbind(previous->uid(), previous->channelID())) {
    detachRemotePane(previous->uid());
    OSKIT_LOG_INFO("%s preSubsInfo is not nil, uid = %d, channelID = %ld", __func__, previous->uid(),
                   static_cast<long>(previous->channelID()));
    context.unsubVideo_ChannelId(previous->uid(), previous->channelID());
  }
  if (!aItem) {
    context.setVideoSubscibe(false);
    const uint16_t uid = previous ? previous->uid() : 0;
    const int64_t channel = previous ? previous->channelID() : 0;
    context.unsubVideo_ChannelId(uid, channel);
    OSKIT_LOG_INFO("%s info is nil, uid = %d, channelID = %ld", __func__, uid, static_cast<long>(channel));
    return false;
  }
  context.setCurrentVideoItemInfo(aItem);
  context.setVideoSubscibe(true);
  // The pane gets its place in the layout, and the kit the new split mode, before the video is
  // bound to it.
  increaseVideoCount();
  sendSplitMode();
  const auto& remote = _videoContainer->remoteSupportView();
  remote->setUid(aItem->uid());
  remote->setChannelID(aItem->channelID());
  remote->setDelegate(this);
  // Keeps at most one entry per uid, so pausing and resuming reach each user's video once.
  if (std::none_of(_arrVideoInfos.begin(), _arrVideoInfos.end(),
                   [&](const KVideoInfo& info) { return info.uid == aItem->uid(); })) {
    _arrVideoInfos.push_back({aItem->uid(), aItem->channelID()});
  }
  if (callKit([&](TBUIVideoModuleKit& kit) {
        return kit.bindVideoView_Channel_ParentView(aItem->uid(), aItem->channelID(), remote);
      }) != 0) {
    OSKIT_LOG_ERROR("%s bind view fail", __func__);
    return true;
  }
  if (callKit([&](TBUIVideoModuleKit& kit) { return kit.playVideo_Channel(aItem->uid(), aItem->channelID()); }) != 0) {
    OSKIT_LOG_ERROR("%s playVideo ret error, uid = %d, channelID = %ld", __func__, aItem->uid(),
                    static_cast<long>(aItem->channelID()));
    // Takes back the watching state set above. The current item and the pane's place in the split
    // remain.
    context.setVideoSubscibe(false);
    context.unsubVideo_ChannelId(aItem->uid(), aItem->channelID());
  } else {
    OSKIT_LOG_INFO("%s playVideo ret ok, uid = %d, channelID = %ld", __func__, aItem->uid(),
                   static_cast<long>(aItem->channelID()));
    context.subVideo_ChannelId(aItem->uid(), aItem->channelID());
  }
  return true;
}

// Returns false and changes nothing when the item is null or the kit fails to stop or unbind it.
// aClear decides whether the current item is forgotten too.
bool KVideoManager::unsubscribeVideo_ClearPreVideo(const ConfVideosInfoItem::Ptr& aItem, bool aClear) {
  OSKIT_LOG_INFO("%s, clear = %d", __func__, aClear);
  if (!aItem) return false;
  if (!stopAndUnbind(aItem->uid(), aItem->channelID())) return false;
  detachRemotePane(aItem->uid());
  OSKIT_LOG_INFO("%s uid = %d, channelID = %ld", __func__, aItem->uid(), static_cast<long>(aItem->channelID()));
  auto& context = model().confVideoContext();
  context.unsubVideo_ChannelId(aItem->uid(), aItem->channelID());
  if (aClear) {
    context.setCurrentVideoItemInfo(nullptr);
    context.setVideoSubscibe(false);
  }
  return true;
}

void KVideoManager::TBUIVideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) {
  if (!aUser) return;
  auto& context = model().confVideoContext();
  // The list is updated before anything else, because the count reported next and the lookup below
  // both read it.
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(
      aUser->uid, aChannel, aUser->VideoName(aChannel), aUser->nPrimaryChannelId);
  if (_videoManagerdelegate) _videoManagerdelegate->KVideoManager_videoCount(context.videoCount());
  if (context.videoSubscibe()) {
    OSKIT_LOG_INFO("%s has video subscibe", __func__);
    return;
  }
  const auto opened = context.findVideoInfoItemWith_PrimaryID(aUser->uid, aChannel);
  bool subscribed = false;
  if (const auto& current = context.currentVideoItemInfo()) {
    // The remembered video came back.
    if (!opened || !current->isSameChannel(opened->uid(), opened->channelID())) return;
    OSKIT_LOG_INFO("%s subscribe oldItem video", __func__);
    subscribed = subscribeVideo(opened);
  } else {
    // With nothing remembered, only the presenter's primary channel is picked up. If the presenter
    // is uid 3 with primary channel 10, the opening of channel 11 starts nothing.
    if (aUser->uid != context.presenterUid() || aChannel != aUser->nPrimaryChannelId) return;
    OSKIT_LOG_INFO("%s subscribe presenter video", __func__);
    subscribed = subscribeVideo(opened);
  }
  if (subscribed && _videoContainer->hasViewFullScreen()) {
    OSKIT_LOG_INFO("%s pause video", __func__);
    // A pane is already in full screen, so the new video waits. Its entry in _arrVideoInfos lets
    // resumeVideos start it when full screen ends.
    callKit([&](TBUIVideoModuleKit& kit) { return kit.pauseVideo_Channel(aUser->uid, aChannel); });
  }
}

void KVideoManager::TBUIVideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& aUser,
                                                             int64_t aChannel) {
  if (!aUser) return;
  auto& context = model().confVideoContext();
  context.onConfVideoCollectionItemRemoveWithUid_ChannelID(aUser->uid, aChannel);
  if (_videoManagerdelegate) _videoManagerdelegate->KVideoManager_videoCount(context.videoCount());
  const auto& current = context.currentVideoItemInfo();
  // The closing of a video nobody watches here changes only the list and the reported count.
  if (!current || !current->isSameChannel(aUser->uid, aChannel)) return;
  endFullScreenOf(aUser->uid);
  OSKIT_LOG_INFO("%s unsubscribe item", __func__);
  // Keeps the current item, so that the video is watched again when it reopens.
  unsubscribeVideo_ClearPreVideo(ConfVideosInfoItem::initWithUid_WithVideoName_WithChannelID(aUser->uid, "", aChannel),
                                 false);
}

void KVideoManager::TBUIVideoDelegate_UserVideoNameChanged_ChannelID(const std::shared_ptr<TBUserInfo>& aUser,
                                                                     int64_t aChannel) {
  if (aUser) model().confVideoContext().onUserVideoNameChanged_ChannelID(*aUser, aChannel);
}

void KVideoManager::TBUIVideoDelegate_ShowTip(int64_t aCode) {
  if (_videoManagerdelegate) _videoManagerdelegate->KVideoManager_ShowTip(static_cast<uint64_t>(aCode));
}

// --- roles

bool KVideoManager::TbConfRole_OnRecvSelf(uint16_t aUid) {
  // The presenter change compares against this uid to see whether the user became presenter, so it
  // has to arrive first.
  model().confVideoContext().setSelfUid(aUid);
  return true;
}

bool KVideoManager::TbConfRole_OnRecvModifyHost_NewHost(uint16_t, uint16_t aNewUid) {
  auto& context = model().confVideoContext();
  context.setHostUid(aNewUid);
  context.onRecvModifyHost();
  return true;
}

// Follows the presenter role: a user who was watching the old presenter is moved to the new one,
// and one who became presenter stops watching the old. Returns false when the new presenter is not
// in the roster or has no primary channel.
bool KVideoManager::TbConfRole_OnRecvModifyPresenter_NewUid(uint16_t aOldUid, uint16_t aNewUid) {
  auto& context = model().confVideoContext();
  context.setPresenterUid(aNewUid);
  const auto presenter = model().findUserInfo(aNewUid);
  const int64_t primary = presenter ? presenter->nPrimaryChannelId : -1;
  context.onRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(aOldUid, aNewUid, primary);
  const bool becameSelf = aNewUid == context.selfUid();
  const ConfVideosInfoItem::Ptr current = context.currentVideoItemInfo();
  const bool watchingOld = current && current->uid() == aOldUid;

  if (!presenter) {
    // Without a roster entry there is no channel to move to, so the old presenter's video is
    // dropped only if this user took over the role.
    if (context.videoSubscibe() && watchingOld && becameSelf) unsubscribeVideo_ClearPreVideo(current, true);
    return false;
  }
  if (primary == -1) {
    OSKIT_LOG_INFO("%s not found primary video", __func__);
    if (becameSelf) {
      OSKIT_LOG_INFO("%s self is presenter, unsubscibe preVideoItem", __func__);
      unsubscribeVideo_ClearPreVideo(current, true);
    }
    OSKIT_LOG_INFO("%s preimaryID = -1", __func__);
    return false;
  }
  if (context.videoSubscibe()) {
    OSKIT_LOG_INFO("%s videoSubscibe status is yes", __func__);
    // The user watches someone else's video by choice: keep it.
    if (!watchingOld) return true;
    if (becameSelf) {
      unsubscribeVideo_ClearPreVideo(current, true);
      return true;
    }
  } else {
    OSKIT_LOG_INFO("%s videoSubscibe status is no", __func__);
  }
  const auto wanted = context.findVideoInfoItemWith_PrimaryID(aNewUid, primary);
  // Say uid 3 was watched and uid 5 with primary channel 20 takes over. If that video is open, it
  // replaces the old one; if not, wanted is null and this call just frees the pane.
  subscribeVideo(wanted);
  // Not open yet: watched as soon as it opens.
  if (!wanted) {
    // Set after subscribeVideo, which reads the current item as the video to stop. The open event
    // later compares its uid and channel with this item.
    context.setCurrentVideoItemInfo(ConfVideosInfoItem::initWithUid_WithVideoName_WithChannelID(aNewUid, "", primary));
  }
  return true;
}
