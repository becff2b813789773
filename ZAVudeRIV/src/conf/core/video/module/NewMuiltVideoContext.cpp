/*
 * Manages remote videos in two lists under _listsMutex: those on offer, which the user-video
 * events maintain, and those being played. A remote video is bound to a view, played, stopped and
 * then unbound; calls that break this order return a refusal code. The own video needs a bound
 * local view and permission to send, after which encoded frames flow through p_sendEncodedFrame to
 * the conference. Share and scanner pictures bypass both lists and use one extra view with fixed
 * ids. Going to the background closes the running plays but keeps their entries, from which the
 * return to the foreground rebuilds them.
 */
#include "ZAVudeRIV/src/conf/core/video/module/NewMuiltVideoContext.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/video/module/ConfVideoMoudle.h"
#include "ZAVudeRIV/src/conf/core/video/module/VideoDelegate.h"
#include "ZAVudeRIV/src/conf/core/video/module/VideoMediaDataType.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoView.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoViewManager.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModel.h"
#include "ZAVudeRIV/src/conf/sdk/impl/VideoUIModuleConfig.h"
#include "oskit/device/AVCaptureVideoPreviewLayer.h"
#include "oskit/foundation/Logger.h"
#include "oskit/gles/EAGLContext.h"

namespace {

// Values of nModuleType in the sync information that call for the extra play view.
constexpr int8_t kShownAppShare = 3, kShownVideoScanner = 12;
// Channel id passed to stopEncodeVideo wherever this context stops the encoder.
constexpr int32_t kContextCaptureChannel = 1;

// Gives null for a missing support view or one that holds a different kind of view. Passed on to
// the render-window call, null means no window.
std::shared_ptr<VideoPlayView> PlayViewOf(const std::shared_ptr<VideoSupportView>& aView) {
  return aView ? std::dynamic_pointer_cast<VideoPlayView>(aView->videoPlayView()) : nullptr;
}

}  // namespace

// The one OpenGL ES context made here is handed to each play view this object creates, for remote
// videos as well as for share and scanner.
NewMuiltVideoContext::NewMuiltVideoContext(ConferenceContext* aConfContext, TBUIVideoModel* aModel)
    : _confModule(aConfContext),
      _videoModule(aModel ? aModel->confVideoModule() : nullptr),
      _eaglContext(oskit::gles::EAGLContext::initWithAPI(oskit::gles::EAGLRenderingAPI::kEAGLRenderingAPIOpenGLES2)),
      _videoViewManager(std::make_unique<VideoViewManager>()) {
  oskit::gles::EAGLContext::setCurrentContext(_eaglContext);
}

NewMuiltVideoContext::~NewMuiltVideoContext() {
  // The glue's capture callback sends through this context: the encoder's thread is joined first.
  if (_videoModule && _videoModule->isEncoding()) _videoModule->stopEncodeVideo(kContextCaptureChannel);
}

void NewMuiltVideoContext::initModule() {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  _bVideoEnable = false;
  _bAppEnterBackground = false;
  // Sent frames are numbered from 1, because the receiving code in ConfVideoMoudle treats index 0
  // as unnumbered and skips its loss check for it.
  _nVideoIndex = 1;
  _joinUserCount = 0;
}

void NewMuiltVideoContext::unInitModule() {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  _canSubscribleVideos.clear();
  _subscribleVideos.clear();
  _videoViewManager->unInitModule();
}

size_t NewMuiltVideoContext::subscribleVideoCount() {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  return _subscribleVideos.size();
}

int64_t NewMuiltVideoContext::joinUserCount() {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  return _joinUserCount;
}

std::vector<ConfVideoInfo> NewMuiltVideoContext::subscribleVideos() {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  return _subscribleVideos;
}

std::shared_ptr<VideoSupportView> NewMuiltVideoContext::asVidePlayView() {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  return _asVidePlayView;
}

// The caller must hold _listsMutex, and the pointer dies with the next change to the list. Only
// camera entries match.
ConfVideoInfo* NewMuiltVideoContext::p_findCanSubscrible(uint16_t aUid, int64_t aChannel) {
  const auto found = std::find_if(_canSubscribleVideos.begin(), _canSubscribleVideos.end(), [&](const ConfVideoInfo& aOne) {
    return aOne.uid == aUid && aOne.channelID == aChannel && aOne.mediaDataType == kVideoMediaCamera;
  });
  return found == _canSubscribleVideos.end() ? nullptr : &*found;
}

// Same rules for the pointer as in p_findCanSubscrible, but the media type is not compared.
ConfVideoInfo* NewMuiltVideoContext::p_findSubscrible(uint16_t aUid, int64_t aChannel) {
  const auto found = std::find_if(_subscribleVideos.begin(), _subscribleVideos.end(), [&](const ConfVideoInfo& aOne) {
    return aOne.uid == aUid && aOne.channelID == aChannel;
  });
  return found == _subscribleVideos.end() ? nullptr : &*found;
}

// Starts the camera and shows its preview, and also begins encoding if the own video was enabled
// earlier. A second call just moves the existing view to the new parent, without touching camera
// or encoder.
uint64_t NewMuiltVideoContext::bindLocalVideoView(const ParentView& aParent) {
  if (!aParent) return kVideoViewNoParent;
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  if (const auto& local = _videoViewManager->localSupportView()) {
    local->removeFromSuperview();
    aParent->addSubview(local);
    return kVideoViewMoved;
  }
  _videoModule->startCaputureVideo();
  auto cameraView = oskit::ui::UIView::create<VideoView>();
  const _VideoSrcConfigure* source = _videoModule->videoSrcConfigure();
  cameraView->setResolution({static_cast<double>(source->Width), static_cast<double>(source->Height)});
  cameraView->setVideoLayer(_videoModule->capturePreviewLayer());
  auto support = oskit::ui::UIView::create<VideoSupportView>();
  // The own video is filed under user 0 and channel 0.
  support->bindWithVideoPlayView_Uid_ChannelID_MediaDataType_DevType(cameraView, 0, 0, kVideoMediaCamera, 0);
  // Must precede encodeVideo below, which refuses to work while the manager has no local view.
  _videoViewManager->setLocalVideoView(support);
  aParent->addSubview(support);
  // Covers the case where OnMyVideoEnabled came before there was a view: its encodeVideo call
  // failed then, but the flag it left behind starts the encoder now.
  if (_bVideoEnable) {
    const bool result = encodeVideo(true);
    OSKIT_LOG_INFO("%s,encode result = %d", __func__, result);
  }
  return kVideoViewDone;
}

uint64_t NewMuiltVideoContext::unbindLocalVideoView() {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  const auto local = _videoViewManager->localSupportView();
  if (!local) return kVideoViewNotBound;
  _videoModule->stopCaptureVideo();
  local->removeFromSuperview();
  _videoViewManager->setLocalVideoView(nullptr);
  if (_bVideoEnable) {
    const bool result = encodeVideo(false);
    OSKIT_LOG_INFO("%s,encode result = %d", __func__, result);
  }
  return kVideoViewDone;
}

// Needs a bound local view, otherwise returns false. True means the request was accepted, not that
// the encoder changed state: the results of starting and stopping are not passed on, and while the
// host polls nothing is done at all.
bool NewMuiltVideoContext::encodeVideo(bool aOn) {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  if (!_videoViewManager->localSupportView()) {
    OSKIT_LOG_ERROR("%s,not bind local video,can't encode/stop encode", __func__);
    return false;
  }
  // While the host polls, his send permission alone starts and stops the own video.
  if (_videoConfigure && _videoConfigure->isHostVideoPoll()) return true;
  if (aOn) {
    p_startVideoEncode();
    if (_videoConfigure) _videoConfigure->modifySelfConfOperationWithAdd_WithRemove(VideoUIModuleConfig::kOperationSendingVideo, 0);
  } else {
    _videoModule->stopEncodeVideo(kContextCaptureChannel);
    if (_videoConfigure) _videoConfigure->modifySelfConfOperationWithAdd_WithRemove(0, VideoUIModuleConfig::kOperationSendingVideo);
  }
  return true;
}

bool NewMuiltVideoContext::p_startVideoEncode() {
  // The callback captures this as a raw pointer, which is why the encoder must be stopped, and its
  // thread joined, before this object is destroyed.
  return _videoModule->startEncodeVideo_captureDataCallback(
      nullptr, [this](const _CapVideoConfigure* aConfig, bool aKeyFrame, int32_t aTimeStamp, const uint8_t* aData,
                      int32_t aLength) { p_sendEncodedFrame(aConfig, aKeyFrame, aTimeStamp, aData, aLength); });
}

// Runs on the engine's capture thread and must not take _listsMutex: encodeVideo holds that mutex
// while stopEncodeVideo waits for this very thread, so locking here could deadlock.
void NewMuiltVideoContext::p_sendEncodedFrame(const _CapVideoConfigure* aConfig, bool aKeyFrame, int32_t aTimeStamp,
                                              const uint8_t* aData, int32_t aLength) {
  if (!aConfig || !aData || aLength <= 0) return;
  VideoStreamHeader header;
  header.frameType = 0;
  header.subType = 1;
  header.keyFrame = aKeyFrame;
  header.width = static_cast<uint16_t>(aConfig->Width);
  header.height = static_cast<uint16_t>(aConfig->Height);
  header.timeStamp = static_cast<uint32_t>(aTimeStamp);
  // The number carries on when the encoder is restarted, since only initModule sets it back. A
  // receiver thus sees 41 after 40 even if encoding was stopped in between.
  header.frameIndex = static_cast<uint32_t>(_nVideoIndex++);
  header.payloadLength = static_cast<uint32_t>(aLength);
  if (_confModule) _confModule->sendVideoData_Data_Len(&header, aData, static_cast<uint32_t>(aLength));
}

// Only prepares a view; no data is requested until playVideo. The video must be on offer, and
// binding one that already has a view moves that view to the new parent.
uint64_t NewMuiltVideoContext::bindVideoView_Channel_ParentView(uint16_t aUid, int64_t aChannel,
                                                                const ParentView& aParent) {
  if (!aParent) return kVideoViewNoParent;
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  if (!p_findCanSubscrible(aUid, aChannel)) return kVideoViewNotFound;
  if (auto existing = _videoViewManager->findVideoByUid_ChannelID_MediaDataType(aUid, aChannel, kVideoMediaCamera)) {
    existing->removeFromSuperview();
    aParent->addSubview(existing);
    return kVideoViewMoved;
  }
  const oskit::ui::CGRect frame{0, 0, 100, 100};
  auto support = oskit::ui::UIView::create<VideoSupportView>(frame);
  auto playView = oskit::ui::UIView::create<VideoPlayView>(frame, _eaglContext);
  // The play view gets the ids as well as the support view around it, which receives them in the
  // bind call below.
  playView->setUid(aUid);
  playView->setChannelID(aChannel);
  _videoViewManager->addVideoView(support);
  support->bindWithVideoPlayView_Uid_ChannelID_MediaDataType_DevType(playView, aUid, aChannel, kVideoMediaCamera, 0);
  aParent->addSubview(support);
  return kVideoViewDone;
}

uint64_t NewMuiltVideoContext::unbindVideoView_Channel(uint16_t aUid, int64_t aChannel) {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  auto view = _videoViewManager->findVideoByUid_ChannelID_MediaDataType(aUid, aChannel, kVideoMediaCamera);
  if (!view) return kVideoViewNotBound;
  // A video in the playing list, paused or not, keeps its view: stopVideo has to come first,
  // because its play channel may still draw into it.
  if (p_findSubscrible(aUid, aChannel)) return kVideoViewNotAllowed;
  view->bindWithVideoPlayView_Uid_ChannelID_MediaDataType_DevType(nullptr, aUid, aChannel, 0, 0);
  view->removeFromSuperview();
  _videoViewManager->removeVideoView(view);
  return kVideoViewDone;
}

// Requires a bound view and a current offer, and refuses a video that is already in the playing
// list. That refusal keeps the list free of duplicates for one user and channel.
uint64_t NewMuiltVideoContext::playVideo_Channel(uint16_t aUid, int64_t aChannel) {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  auto view = _videoViewManager->findVideoByUid_ChannelID(aUid, aChannel);
  if (!view) return kVideoViewNotBound;
  if (p_findSubscrible(aUid, aChannel)) return kVideoViewNotAllowed;
  const ConfVideoInfo* offered = p_findCanSubscrible(aUid, aChannel);
  if (!offered) return kVideoViewNotAllowed;
  // The device type is copied from the offer, so the entry can be subscribed again later even if
  // the offer has been withdrawn by then.
  ConfVideoInfo info =
      ConfVideoInfo::initUid_ChannelID_MediaType_DevType(aUid, aChannel, kVideoMediaCamera, offered->byDevType);
  // In the background the video is merely noted with its flag off; ApplicationWillEnterForeground
  // finds it and does the subscribing and opening.
  if (!_bAppEnterBackground) {
    info.subscibe = true;
    _confModule->subscribeUserVideo_ChannelID_DevType(aUid, aChannel, info.byDevType);
    // The channel is opened before the window is set, since setting a window for an unknown
    // channel returns false and has no effect.
    _videoModule->startPlayVideoUid_WithChannelID_WithMediaDataType(aUid, aChannel, kVideoMediaCamera);
    _videoModule->updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(aUid, aChannel, kVideoMediaCamera,
                                                                             PlayViewOf(view));
  }
  _subscribleVideos.push_back(info);
  return kVideoViewDone;
}

uint64_t NewMuiltVideoContext::stopVideo_Channel(uint16_t aUid, int64_t aChannel) {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  if (!_videoViewManager->findVideoByUid_ChannelID(aUid, aChannel)) return kVideoViewNotBound;
  ConfVideoInfo* info = p_findSubscrible(aUid, aChannel);
  if (!info) return kVideoViewNotFound;
  // The erase invalidates info, so the calls below work with the arguments instead.
  _subscribleVideos.erase(_subscribleVideos.begin() + (info - _subscribleVideos.data()));
  _confModule->unSubscribeUserVideo_ChannelID(aUid, aChannel);
  // Closing the channel also stops its view and takes the window from the engine.
  _videoModule->stopPlayVideoUid_WithChannelID_WithMediaDataType(aUid, aChannel, kVideoMediaCamera);
  _videoModule->updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(aUid, aChannel, kVideoMediaCamera,
                                                                           nullptr);
  return kVideoViewDone;
}

// Ends only the conference subscription. The play channel and its view stay as they are, so
// resumeVideo need not rebuild them.
uint64_t NewMuiltVideoContext::pauseVideo_Channel(uint16_t aUid, int64_t aChannel) {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  ConfVideoInfo* info = p_findSubscrible(aUid, aChannel);
  if (!info) return kVideoViewNotFound;
  if (!info->subscibe) return kVideoViewAlreadyPaused;
  info->subscibe = false;
  _confModule->unSubscribeUserVideo_ChannelID(aUid, aChannel);
  return kVideoViewDone;
}

uint64_t NewMuiltVideoContext::resumeVideo_Channel(uint16_t aUid, int64_t aChannel) {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  ConfVideoInfo* info = p_findSubscrible(aUid, aChannel);
  if (!info) return kVideoViewNotFound;
  // Reports success without changing anything, as the return to the foreground subscribes each
  // entry whose flag is off.
  if (_bAppEnterBackground) return kVideoViewDone;
  if (info->subscibe) return kVideoViewNotAllowed;
  // Frames missed during the pause leave a gap in the numbering. If the last one was 40 and the
  // next is 95, the play channel sees that 95 is not 41 and waits for a key frame before showing
  // anything.
  info->subscibe = true;
  _confModule->subscribeUserVideo_ChannelID_DevType(aUid, aChannel, info->byDevType);
  return kVideoViewDone;
}

void NewMuiltVideoContext::setScaleType_Channel_ScaleType(uint16_t aUid, int64_t aChannel, uint64_t aType) {
  _videoModule->setScaleType_Channel_ScaleType(aUid, aChannel, aType);
}

int NewMuiltVideoContext::OnMyVideoEnabled_WithChanel(uint8_t, int64_t) {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  // Set before the attempt and kept if it fails for want of a local view, so that
  // bindLocalVideoView can start the encoder later.
  _bVideoEnable = true;
  const bool result = encodeVideo(true);
  OSKIT_LOG_INFO("%s,encode result = %d", __func__, result);
  return 0;
}

int NewMuiltVideoContext::OnMyVideoDisable_WithChanel(uint8_t, int64_t) {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  const bool result = encodeVideo(false);
  OSKIT_LOG_INFO("%s,encode result = %d", __func__, result);
  _bVideoEnable = false;
  return 0;
}

int NewMuiltVideoContext::TbConfSink_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>&, const std::string&) {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  ++_joinUserCount;
  return 0;
}

int NewMuiltVideoContext::TbConfSink_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>&, const std::string&) {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  --_joinUserCount;
  return 0;
}

// Puts the video on offer, which is what bindVideoView and playVideo check. A repeated event for
// the same user and channel is logged and not reported again; a null user counts as id 0.
int NewMuiltVideoContext::OnUserVideoEnabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser,
                                                                 uint8_t aDevType, int64_t aChannel) {
  const uint16_t uid = aUser ? aUser->uid : 0;
  {
    std::lock_guard<std::recursive_mutex> lock(_listsMutex);
    if (p_findCanSubscrible(uid, aChannel)) {
      OSKIT_LOG_ERROR("%s,has add can subscribe queue", __func__);
      return 0;
    }
    _canSubscribleVideos.push_back(
        ConfVideoInfo::initUid_ChannelID_MediaType_DevType(uid, aChannel, kVideoMediaCamera, aDevType));
  }
  // Called after the lock is released, so the delegate's code does not run while other threads
  // wait for the lists.
  if (_videoDelegate) _videoDelegate->VideoDelegate_UserVideoOpen_Channel(aUser, aChannel);
  return 0;
}

int NewMuiltVideoContext::OnUserVideoDisabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t,
                                                                  int64_t aChannel) {
  const uint16_t uid = aUser ? aUser->uid : 0;
  {
    std::lock_guard<std::recursive_mutex> lock(_listsMutex);
    ConfVideoInfo* info = p_findCanSubscrible(uid, aChannel);
    if (!info) return 0;
    // Withdraws the offer only, after which new bind and play calls for this video are refused. An
    // entry in the playing list stays until stopVideo removes it.
    _canSubscribleVideos.erase(_canSubscribleVideos.begin() + (info - _canSubscribleVideos.data()));
  }
  if (_videoDelegate) _videoDelegate->VideoDelegate_UserVideoClose_Channel(aUser, aChannel);
  return 0;
}

// The path that works while the host polls. It calls the encoder directly because encodeVideo does
// nothing in that state, and so it needs no bound local view either.
int NewMuiltVideoContext::TbConfMobileMediaEv_OnVideoSendUid_ChannelID_SendData(uint16_t, int64_t, bool aSend) {
  if (aSend) {
    p_startVideoEncode();
    if (_videoConfigure) _videoConfigure->modifySelfConfOperationWithAdd_WithRemove(VideoUIModuleConfig::kOperationSendingVideo, 0);
  } else {
    _videoModule->stopEncodeVideo(kContextCaptureChannel);
    if (_videoConfigure) _videoConfigure->modifySelfConfOperationWithAdd_WithRemove(0, VideoUIModuleConfig::kOperationSendingVideo);
  }
  return 0;
}

int NewMuiltVideoContext::TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(const TBSYNCINFO& aNew, const TBSYNCINFO&,
                                                                            bool aAnnotating) {
  // A share being annotated gets no play view: type 3 with aAnnotating true makes both flags
  // false, and an existing view is taken down as for any other module type.
  const bool share = aNew.nModuleType == kShownAppShare && !aAnnotating;
  const bool scanner = aNew.nModuleType == kShownVideoScanner;
  // Filled under the lock and reported to the delegate after it, so the delegate is not called
  // with _listsMutex held.
  std::shared_ptr<VideoSupportView> added, removed;
  {
    std::lock_guard<std::recursive_mutex> lock(_listsMutex);
    if (share || scanner) {
      // These ids and types must equal those in the TbAntSink handlers, 0, 0 with the share type
      // and 1, 1 with the scanner type; otherwise the window call looks for a channel that was
      // never opened.
      const uint16_t uid = share ? 0 : 1;
      const int64_t channel = share ? 0 : 1;
      const uint64_t type = share ? kVideoMediaShare : kVideoMediaScanner;
      // A switch from share to scanner reuses the view with new ids, and the delegate hears of an
      // addition only when a view is really created.
      if (!_asVidePlayView) {
        auto playView = oskit::ui::UIView::create<VideoPlayView>(oskit::ui::CGRect{0, 0, 500, 500}, _eaglContext);
        _asVidePlayView = oskit::ui::UIView::create<VideoSupportView>(oskit::ui::CGRect{0, 0, 100, 100});
        _asVidePlayView->setVideoPlayView(playView);
        added = _asVidePlayView;
      }
      _asVidePlayView->setUid(uid);
      _asVidePlayView->setTag(0);
      _asVidePlayView->setChannelID(channel);
      _asVidePlayView->setMediaDataType(type);
      // Has no effect if the play channel is not open yet; p_startSpecialPlay then attaches this
      // view when it opens the channel. The two events may therefore arrive in either order.
      _videoModule->updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(uid, channel, type,
                                                                               PlayViewOf(_asVidePlayView));
    } else {
      // The move leaves _asVidePlayView null, so the next share or scanner creates a fresh view.
      removed = std::move(_asVidePlayView);
    }
  }
  if (added && _videoDelegate) _videoDelegate->VideoDelegate_addVideoView(added);
  if (!share && !scanner) {
    if (removed && _videoDelegate) _videoDelegate->VideoDelegate_removeVideoView(removed);
    OSKIT_LOG_ERROR("%s, not as and video scanner", __func__);
  }
  return 0;
}

// Opens the channel even when no view exists yet; the sync event sets the window once it has made
// one.
void NewMuiltVideoContext::p_startSpecialPlay(uint64_t aUid, int64_t aChannel, uint64_t aType) {
  _videoModule->startPlayVideoUid_WithChannelID_WithMediaDataType(aUid, aChannel, aType);
  if (auto playView = PlayViewOf(asVidePlayView()))
    _videoModule->updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(aUid, aChannel, aType, playView);
}

// The window is detached first, while the channel can still be found by its ids.
void NewMuiltVideoContext::p_stopSpecialPlay(uint64_t aUid, int64_t aChannel, uint64_t aType) {
  _videoModule->updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(aUid, aChannel, aType, nullptr);
  _videoModule->stopPlayVideoUid_WithChannelID_WithMediaDataType(aUid, aChannel, aType);
}

int NewMuiltVideoContext::TbAntSink_OnAsAntStartPlayVideo() {
  p_startSpecialPlay(0, 0, kVideoMediaShare);
  return 0;
}

int NewMuiltVideoContext::TbAntSink_OnAsAntStopPlayVideo() {
  p_stopSpecialPlay(0, 0, kVideoMediaShare);
  return 0;
}

int NewMuiltVideoContext::TbAntSink_OnScanerVideoStartPlayVideo_ChannelID(uint16_t, int64_t) {
  p_startSpecialPlay(1, 1, kVideoMediaScanner);
  return 0;
}

int NewMuiltVideoContext::TbAntSink_OnScanerVideoStopPlayVideo_ChannelID(uint16_t, int64_t) {
  p_stopSpecialPlay(1, 1, kVideoMediaScanner);
  return 0;
}

// Entries that are already off are skipped, so a paused video keeps its open play channel. The
// others lose subscription, channel and window but stay in the list as the record of what to
// restore.
int NewMuiltVideoContext::ApplicationDidEnterBackground() {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  _bAppEnterBackground = true;
  for (ConfVideoInfo& info : _subscribleVideos) {
    if (!info.subscibe) continue;
    _confModule->unSubscribeUserVideo_ChannelID(info.uid, info.channelID);
    _videoModule->stopPlayVideoUid_WithChannelID_WithMediaDataType(info.uid, info.channelID, info.mediaDataType);
    _videoModule->updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(info.uid, info.channelID,
                                                                             info.mediaDataType, nullptr);
    info.subscibe = false;
  }
  return 0;
}

int NewMuiltVideoContext::ApplicationWillEnterForeground() {
  std::lock_guard<std::recursive_mutex> lock(_listsMutex);
  _bAppEnterBackground = false;
  // Takes each entry whose flag is off: those switched off on entering the background, those added
  // by playVideo meanwhile, and those paused before.
  for (ConfVideoInfo& info : _subscribleVideos) {
    if (info.subscibe) continue;
    auto view = _videoViewManager->findVideoByUid_ChannelID_MediaDataType(info.uid, info.channelID, info.mediaDataType);
    _confModule->subscribeUserVideo_ChannelID_DevType(info.uid, info.channelID, info.byDevType);
    // A paused video's play channel is still there; opening it again changes nothing.
    _videoModule->startPlayVideoUid_WithChannelID_WithMediaDataType(info.uid, info.channelID, info.mediaDataType);
    // The camera constant agrees with info.mediaDataType because playVideo, the one place that
    // adds entries, stores that type. An entry of another type would not find its channel here.
    _videoModule->updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(info.uid, info.channelID,
                                                                             kVideoMediaCamera, PlayViewOf(view));
    info.subscibe = true;
  }
  return 0;
}
