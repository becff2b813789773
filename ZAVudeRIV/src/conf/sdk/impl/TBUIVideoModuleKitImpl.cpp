/*
 * Drives the conference's video for the UI: it sizes and rotates the captured picture, passes view
 * binding and playback to the multi-video context, and turns conference and bitrate events into
 * sink calls. Camera and encoder settings go through the shared glue, whose configuration structs
 * are edited in place and then handed back. A motion handler collects rotation samples and a
 * repeating timer applies the newest one. initModule starts all this and unInitModule stops it,
 * while the context, the glue and the bitrate check live on until the destructor. Sinks and
 * delegates are optional and are tested before they are called.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModuleKitImpl.h"

#include <algorithm>
#include <cmath>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/VideoBitrateCheckModule.h"
#include "ZAVudeRIV/src/conf/core/video/module/ConfVideoMoudle.h"
#include "ZAVudeRIV/src/conf/core/video/module/NewMuiltVideoContext.h"
#include "ZAVudeRIV/src/conf/core/video/module/RosterVideoInfo.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/UIVideoBitrateDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/UIVideoViewOutPutDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModel.h"
#include "ZAVudeRIV/src/conf/sdk/impl/VideoUIModuleConfig.h"
#include "oskit/device/CMMotionManager.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/foundation/Timer.h"
#include "oskit/ui/UIApplication.h"

namespace {

// Marks "no usable rate": the capture configuration then falls back to its defaults instead of
// treating the number as a bitrate.
constexpr uint64_t kKitAllBitsBitrate = UINT64_MAX;
constexpr int32_t kKitDefaultBitrate = 512;
constexpr int32_t kKitCaptureChannel = 1;
// Bits of the own video status. A change in either one can open or close the camera as far as the
// UI is told.
constexpr uint64_t kKitStatusVideoRequested = 0x200, kKitStatusVideoEnabled = 0x400;
constexpr int64_t kKitDeviceLandscapeLeft = 3, kKitDeviceLandscapeRight = 4, kKitDeviceFaceUp = 5,
                  kKitDeviceFaceDown = 6;

int64_t StatusBarOrientation() {
  return static_cast<int64_t>(oskit::ui::UIApplication::sharedApplication().statusBarOrientation());
}

}  // namespace

std::unique_ptr<TBUIVideoModuleKitImpl> TBUIVideoModuleKitImpl::initWithContext(ConferenceContext* aContext) {
  return std::make_unique<TBUIVideoModuleKitImpl>(aContext);
}

// The multi-video context is built from _tbUIVideoModel, so the model must stay declared before
// the context in the class: members are initialised in declaration order, not in the order of this
// list.
TBUIVideoModuleKitImpl::TBUIVideoModuleKitImpl(ConferenceContext* aContext)
    : _confModule(aContext),
      _videoConfigure(std::make_unique<VideoUIModuleConfig>()),
      _tbUIVideoModel(TBUIVideoModel::shareInstance()),
      _muiltVideoContext(std::make_unique<NewMuiltVideoContext>(aContext, _tbUIVideoModel)),
      _videoBitrateCheckModule(std::make_unique<VideoBitrateCheckModule>(aContext)) {
  // Both helpers get a plain pointer to the configuration the kit owns, which is why the
  // destructor frees it after them.
  _muiltVideoContext->setVideoUIModuleConfig(_videoConfigure.get());
  _videoBitrateCheckModule->setVideoUIModuleConfig(_videoConfigure.get());
}

// The timer and the motion handler hold a bare this, so they are stopped before anything they
// touch is destroyed.
TBUIVideoModuleKitImpl::~TBUIVideoModuleKitImpl() {
  _numTimer.reset();
  p_stopMotion();
  _videoBitrateCheckModule.reset();
  // The context stops the encoder that sends through it; the engine's other threads are joined
  // with the glue before the views they draw on.
  _muiltVideoContext.reset();
  // This deletes the process-wide model, not a reference to it, so no other user of the model may
  // still hold its pointer when a kit is destroyed.
  TBUIVideoModel::releaseInstance();
  _videoConfigure.reset();
}

// Orientations 1 and 2 are the upright ones. Any other value, including 0 for unknown, is handled
// as landscape.
bool TBUIVideoModuleKitImpl::p_isPortrait() {
  const int64_t orientation = StatusBarOrientation();
  return orientation == 1 || orientation == 2;
}

// Sizes are written in landscape order and swapped for an upright screen: type 2 gives 640 by 480
// in landscape and 480 by 640 in portrait. An unknown type gives 0 by 0.
std::pair<uint64_t, uint64_t> TBUIVideoModuleKitImpl::p_getResolutionWith(uint64_t aType) {
  std::pair<uint64_t, uint64_t> size{0, 0};
  if (aType == 1) size = {352, 288};
  else if (aType == 2) size = {640, 480};
  if (p_isPortrait()) std::swap(size.first, size.second);
  return size;
}

// The reverse of p_getResolutionWith. Both orders of the sides match, so 480 by 640 is type 2 as
// well; 0 means no preset has this size.
uint64_t TBUIVideoModuleKitImpl::p_getResolutionTypeWith(uint64_t aWidth, uint64_t aHeight) {
  const auto is = [&](uint64_t aLong, uint64_t aShort) {
    return (aWidth == aLong && aHeight == aShort) || (aWidth == aShort && aHeight == aLong);
  };
  if (is(352, 288)) return 1;
  if (is(640, 480)) return 2;
  return 0;
}

// Types 1 to 3 share the lowest rate. An unknown type gives 0, which
// p_setVideoCaputreConfigWithWidth_Height_Bitrate takes as too little bandwidth and answers by
// closing the camera.
uint64_t TBUIVideoModuleKitImpl::p_getBitrateWith(uint64_t aType) {
  switch (aType) {
    case 1:
    case 2:
    case 3:
      return 128;
    case 4:
      return 256;
    case 5:
      return 512;
    default:
      return 0;
  }
}

// The context and the glue are initialised first because the two configuration calls below already
// write to the glue.
void TBUIVideoModuleKitImpl::initModule() {
  _muiltVideoContext->initModule();
  _muiltVideoContext->setVideoDelegate(this);
  _tbUIVideoModel->confVideoModule()->initModule();
  _agreeArray.clear();
  _agreeArray.reserve(20);
  // Starts with 640 by 480, turned to fit the screen, at bitrate 512.
  setVideoSrcConfig(2);
  setVideoCaputreConfig_BitrateType(2, 5);
  // Kept so that the join handler can tell whether the screen has turned since the sizes were
  // chosen.
  _interfaceOrient = StatusBarOrientation();
  // The timer and the motion handler are both attached to the run loop of the calling thread, so
  // initModule belongs on a thread whose run loop keeps running.
  _numTimer = oskit::Timer::scheduled(kOrientationTickMillis, true, [this] { startReceiveAgree(); },
                                      oskit::RunLoop::current());
  _motionManager = std::make_unique<oskit::device::CMMotionManager>();
  // Without a gyro no samples arrive, and the timer then finds an empty list and works with a
  // rotation of 0.
  if (_motionManager->isGyroAvailable()) {
    _motionManager->setGyroUpdateInterval(0.9);
    _motionManager->startDeviceMotionUpdatesToRunLoop_withHandler(
        oskit::RunLoop::current(), [this](const std::optional<oskit::device::CMDeviceMotion>& aMotion, const std::string*) {
          // An update that carries no motion, as on an error, is ignored.
          if (aMotion) p_deviceOrientChange(*aMotion);
        });
  }
  _videoBitrateCheckModule->setVideoBitrateCheckDelegate(this);
}

// Can be called repeatedly: unInitModule and the destructor both use it, and the second call finds
// no manager. Updates are stopped before the manager goes because their handler uses this.
void TBUIVideoModuleKitImpl::p_stopMotion() {
  if (!_motionManager) return;
  _motionManager->stopDeviceMotionUpdates();
  _motionManager.reset();
}

// Ends the work but keeps the objects. The context's delegate is cleared only near the end, so
// whatever the context reports while it shuts down can still reach the UI.
void TBUIVideoModuleKitImpl::unInitModule() {
  _bVideoOpen = false;
  _interfaceOrient = 0;
  _deviceOrient = 0;
  _muiltVideoContext->unInitModule();
  p_stopMotion();
  // Has to be gone before the glue is shut down, since a tick would push a rotation to the
  // encoder.
  _numTimer.reset();
  ConfVideoMoudle* glue = _tbUIVideoModel->confVideoModule();
  // Logged refusals when nothing was encoding or capturing.
  glue->stopEncodeVideo(kKitCaptureChannel);
  glue->stopCaptureVideo();
  glue->unInitModule();
  _videoBitrateCheckModule->setVideoBitrateCheckDelegate(nullptr);
  _videoBitrateCheckModule->stopNetCheck();
  _muiltVideoContext->setVideoDelegate(nullptr);
  _agreeArray.clear();
}

void TBUIVideoModuleKitImpl::applicationDidEnterBackground() { _muiltVideoContext->ApplicationDidEnterBackground(); }

void TBUIVideoModuleKitImpl::applicationWillEnterForeground() { _muiltVideoContext->ApplicationWillEnterForeground(); }

// Sets what the camera delivers; the encoder's side is set by setVideoCaputreConfig_BitrateType.
// An unknown type leaves the previous setting untouched.
void TBUIVideoModuleKitImpl::setVideoSrcConfig(uint64_t aResolutionType) {
  // The camera has two presets; any other type would leave it and the engine disagreeing.
  if (aResolutionType != 1 && aResolutionType != 2) {
    OSKIT_LOG_ERROR("%s, unknown resolution type %llu", __func__, static_cast<unsigned long long>(aResolutionType));
    return;
  }
  // Stored only after the check, so the join handler can re-apply it without testing it again;
  // there, 0 means none was ever set.
  _resolutionType = aResolutionType;
  const auto [width, height] = p_getResolutionWith(aResolutionType);
  ConfVideoMoudle* glue = _tbUIVideoModel->confVideoModule();
  // This is the glue's own struct, so the new size is already in place there before
  // configureVideoSource hands it on.
  _VideoSrcConfigure* source = glue->videoSrcConfigure();
  source->Width = static_cast<int32_t>(width);
  source->Height = static_cast<int32_t>(height);
  glue->configCamera_Value(1, static_cast<int64_t>(aResolutionType));
  glue->configureVideoSource(source);
}

// Only the bitrate type is remembered here. The resolution type that a join re-applies is the one
// last accepted by setVideoSrcConfig.
void TBUIVideoModuleKitImpl::setVideoCaputreConfig_BitrateType(uint64_t aResolutionType, uint64_t aBitrateType) {
  _bitrateType = aBitrateType;
  const auto [width, height] = p_getResolutionWith(aResolutionType);
  p_setVideoCaputreConfigWithWidth_Height_Bitrate(width, height, p_getBitrateWith(aBitrateType));
}

// Has four outcomes: the all-bits rate stores the defaults without informing the encoder, an
// unchanged configuration does nothing, a positive rate is stored and sent to the encoder, and a
// rate of 0 closes the camera. Width and height must already fit the screen's orientation, as
// nothing is swapped here.
void TBUIVideoModuleKitImpl::p_setVideoCaputreConfigWithWidth_Height_Bitrate(uint64_t aWidth, uint64_t aHeight,
                                                                             uint64_t aBitrate) {
  OSKIT_LOG_INFO("%s,bitrate=%llu,width=%llu,height=%llu", __func__, static_cast<unsigned long long>(aBitrate),
                 static_cast<unsigned long long>(aWidth), static_cast<unsigned long long>(aHeight));
  ConfVideoMoudle* glue = _tbUIVideoModel->confVideoModule();
  glue->capturerOrientation();
  _CapVideoConfigure* config = glue->captureVideoConfigure();
  const bool portrait = p_isPortrait();
  const int32_t defaultWidth = portrait ? 480 : 640, defaultHeight = portrait ? 640 : 480;
  // Must be tested before the ordinary case, where this value would pass as a huge rate and be
  // clamped to INT32_MAX.
  if (aBitrate == kKitAllBitsBitrate) {
    config->Width = defaultWidth;
    config->Height = defaultHeight;
    config->BitRate = kKitDefaultBitrate;
    return;
  }
  // Spares the encoder an update that would change nothing.
  if (aWidth == uint64_t(config->Width) && aHeight == uint64_t(config->Height) && aBitrate == uint64_t(config->BitRate))
    return;
  if (aBitrate != 0) {
    config->Width = static_cast<int32_t>(aWidth);
    config->Height = static_cast<int32_t>(aHeight);
    // Clamped before narrowing, because a larger value could turn negative in 32 bits.
    config->BitRate = static_cast<int32_t>(std::min<uint64_t>(aBitrate, INT32_MAX));
    glue->updateEncodeParam_CapVideoInfo(1, config);
    return;
  }
  OSKIT_LOG_ERROR("%s,bitrate is so low,close camera", __func__);
  // The defaults replace the unusable rate, so the stored configuration holds a size and a rate of
  // 512 when the camera is opened again.
  config->Width = defaultWidth;
  config->Height = defaultHeight;
  config->BitRate = kKitDefaultBitrate;
  setVideoInputDeviceMute(true);
  p_showTip(TBUIVideoDelegate::kTipCameraClosedNoBitrate);
}

// The new text may switch orientation monitoring on or off, so the rotation is worked out again at
// once instead of waiting for a timer tick.
void TBUIVideoModuleKitImpl::setVideoModuleConfig(const std::string& aJsonText) {
  _videoConfigure->parsonJsonVideoConfigData(aJsonText);
  p_setVideoSpinDegree();
}

// Takes the rotation from the device's reported orientation, whereas startReceiveAgree takes it
// from gravity samples. With monitoring off, an earlier rotation is set back to 0.
void TBUIVideoModuleKitImpl::p_setVideoSpinDegree() {
  ConfVideoMoudle* glue = _tbUIVideoModel->confVideoModule();
  _CapVideoConfigure* config = glue->captureVideoConfigure();
  if (!_videoConfigure->monitorOriention) {
    if (config->Rotation != 0) {
      config->Rotation = 0;
      glue->updateEncodeParam_CapVideoInfo(1, config);
    }
    return;
  }
  const auto device = static_cast<int64_t>(oskit::device::UIDevice::currentDevice().orientation());
  // A device lying flat says nothing about which way is up, so the current rotation stays.
  if (device == kKitDeviceFaceUp || device == kKitDeviceFaceDown) return;
  int32_t rotation = device == kKitDeviceLandscapeRight ? -90 : device == kKitDeviceLandscapeLeft ? 90 : 0;
  // The rear camera needs the opposite turn: landscape left gives 90 with the front camera and -90
  // with the rear one.
  if (!glue->isCapturerCameraPositionFront()) rotation = -rotation;
  if (rotation != config->Rotation) {
    config->Rotation = rotation;
    glue->updateEncodeParam_CapVideoInfo(1, config);
  }
}

// Turns gravity in the screen plane into a rotation sample. Held upright, gravity is about (0,
// -1), the angle is about -1.57 and the sample is 0. With gravity along +x the angle is 0 and the
// sample -90; along -x it is near pi or -pi and the sample is 90. That matches the signs in
// p_setVideoSpinDegree.
void TBUIVideoModuleKitImpl::p_deviceOrientChange(const oskit::device::CMDeviceMotion& aMotion) {
  if (!_videoConfigure->monitorOriention) return;
  _deviceOrient = static_cast<int64_t>(oskit::device::UIDevice::currentDevice().orientation());
  const float angle = std::atan2(static_cast<float>(aMotion.gravity.y), static_cast<float>(aMotion.gravity.x));
  int sample = 0;
  // The limits are in radians, about 43 degrees to either side of the x axis; the range between
  // them counts as upright or upside down and stays 0.
  if (angle >= -0.75f && angle <= 0.75f) sample = -90;
  else if (angle >= 2.25f || angle <= -2.25f) sample = 90;
  _agreeArray.push_back(std::to_string(sample));
}

// Runs on each timer tick and uses only the newest sample. If that is 90 with the rear camera
// active, the rotation becomes -90, and the encoder is updated only if the configuration holds
// another value.
void TBUIVideoModuleKitImpl::startReceiveAgree() {
  // std::stoi would throw on text that is no number, so only std::to_string results may be put in
  // the list.
  int32_t rotation = _agreeArray.empty() ? 0 : std::stoi(_agreeArray.back());
  ConfVideoMoudle* glue = _tbUIVideoModel->confVideoModule();
  // The sign is chosen here and not when sampling, so a sample taken before a camera switch still
  // gets the sign of the camera now in use.
  if (!glue->isCapturerCameraPositionFront()) rotation = -rotation;
  _CapVideoConfigure* config = glue->captureVideoConfigure();
  if (rotation == config->Rotation) return;
  config->Rotation = rotation;
  glue->updateEncodeParam_CapVideoInfo(1, config);
  _agreeArray.clear();
}

void TBUIVideoModuleKitImpl::switchCamera() { _tbUIVideoModel->confVideoModule()->swithchCamera(); }

bool TBUIVideoModuleKitImpl::isCaptureRunning() { return _tbUIVideoModel->confVideoModule()->isCaptureRunning(); }

// Reads the own roster entry rather than the capturer. Only the first channel with device type 0
// counts, and a missing context, user or channel is reported as muted.
bool TBUIVideoModuleKitImpl::videoInputDeviceMute() {
  const CTBUserEx* self = _confModule ? _confModule->selfUserInfo() : nullptr;
  if (!self) return true;
  const auto camera = std::find_if(self->vecVideo.begin(), self->vecVideo.end(),
                                   [](const ROSTER_VIDEO_STATUS_EX& aChannel) { return aChannel.dev_type == 0; });
  return camera == self->vecVideo.end() || !(camera->status & RosterVideoInfo::kStatusVideoEnabled);
}

// Only asks the conference to stop or start the video. The UI hears of the result through
// OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus.
void TBUIVideoModuleKitImpl::setVideoInputDeviceMute(bool aMute) {
  if (!_confModule) return;
  if (aMute) _confModule->stopVideo();
  else _confModule->reqVideo();
}

// This and the binding and playback calls below return the context's result code unchanged.
uint64_t TBUIVideoModuleKitImpl::bindLocalVideoView(const ParentView& aParent) {
  return _muiltVideoContext->bindLocalVideoView(aParent);
}

uint64_t TBUIVideoModuleKitImpl::unbindLocalVideoView() { return _muiltVideoContext->unbindLocalVideoView(); }

uint64_t TBUIVideoModuleKitImpl::bindVideoView_Channel_ParentView(uint16_t aUid, int64_t aChannel,
                                                                  const ParentView& aParent) {
  return _muiltVideoContext->bindVideoView_Channel_ParentView(aUid, aChannel, aParent);
}

uint64_t TBUIVideoModuleKitImpl::unbindVideoView_Channel(uint16_t aUid, int64_t aChannel) {
  return _muiltVideoContext->unbindVideoView_Channel(aUid, aChannel);
}

uint64_t TBUIVideoModuleKitImpl::playVideo_Channel(uint16_t aUid, int64_t aChannel) {
  return _muiltVideoContext->playVideo_Channel(aUid, aChannel);
}

uint64_t TBUIVideoModuleKitImpl::stopVideo_Channel(uint16_t aUid, int64_t aChannel) {
  return _muiltVideoContext->stopVideo_Channel(aUid, aChannel);
}

uint64_t TBUIVideoModuleKitImpl::resumeVideo_Channel(uint16_t aUid, int64_t aChannel) {
  return _muiltVideoContext->resumeVideo_Channel(aUid, aChannel);
}

uint64_t TBUIVideoModuleKitImpl::pauseVideo_Channel(uint16_t aUid, int64_t aChannel) {
  return _muiltVideoContext->pauseVideo_Channel(aUid, aChannel);
}

// Goes to the conference, unlike the view calls around it, which go to the multi-video context.
void TBUIVideoModuleKitImpl::setVideoSplitMode(uint32_t aMode) {
  if (_confModule) _confModule->MobileSetVideoSplitMode(aMode);
}

void TBUIVideoModuleKitImpl::setScaleType_Channel_ScaleType(uint16_t aUid, int64_t aChannel, uint64_t aType) {
  _muiltVideoContext->setScaleType_Channel_ScaleType(aUid, aChannel, aType);
}

void TBUIVideoModuleKitImpl::p_showTip(int64_t aCode) {
  if (_uivideoSink) _uivideoSink->TBUIVideoDelegate_ShowTip(aCode);
}

void TBUIVideoModuleKitImpl::TbConfSink_OnMeetingJoined_DisplayName(uint16_t aOwnUid, const std::string& aName) {
  // The screen may have turned between the set-up and the join.
  if (StatusBarOrientation() != _interfaceOrient && _resolutionType != 0) {
    // Portrait and landscape swap the sides, so both sizes are computed again from the remembered
    // types: 640 by 480 set up in landscape becomes 480 by 640 after a turn to portrait, at the
    // same bitrate.
    setVideoSrcConfig(_resolutionType);
    setVideoCaputreConfig_BitrateType(_resolutionType, _bitrateType);
  }
  _muiltVideoContext->TbConfSink_OnMeetingJoined_DisplayName(aOwnUid, aName);
  _videoBitrateCheckModule->startNetCheck();
}

void TBUIVideoModuleKitImpl::TbConfSink_OnMeetingLeft() {
  if (_videoConfigure->isSupportMuiltVideos()) _videoBitrateCheckModule->stopNetCheck();
}

int TBUIVideoModuleKitImpl::TbConfSink_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& aUser,
                                                                const std::string& aName) {
  // With multiple videos switched off, neither the context nor the UI hears of users joining or
  // leaving.
  if (!_videoConfigure->isSupportMuiltVideos()) return 0;
  // The context learns of the user first, so the UI can already work with that user's video from
  // inside its own callback.
  _muiltVideoContext->TbConfSink_OnUserJoined_DisplayName(aUser, aName);
  if (_uivideoSink) _uivideoSink->TBUIVideoDelegate_OnUserJoined_DisplayName(aUser, aName);
  return 0;
}

int TBUIVideoModuleKitImpl::TbConfSink_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>& aUser,
                                                              const std::string& aName) {
  if (!_videoConfigure->isSupportMuiltVideos()) return 0;
  _muiltVideoContext->TbConfSink_OnUserLeft_DisplayName(aUser, aName);
  if (_uivideoSink) _uivideoSink->TBUIVideoDelegate_OnUserLeft_DisplayName(aUser, aName);
  return 0;
}

void TBUIVideoModuleKitImpl::OnMyVideoEnabled_WithChanel(uint8_t aDevType, int64_t aChannel) {
  _muiltVideoContext->OnMyVideoEnabled_WithChanel(aDevType, aChannel);
}

void TBUIVideoModuleKitImpl::OnMyVideoDisabled_WithChanel(uint8_t aDevType, int64_t aChannel) {
  _muiltVideoContext->OnMyVideoDisable_WithChanel(aDevType, aChannel);
}

void TBUIVideoModuleKitImpl::OnUserVideoEnabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser,
                                                                    uint8_t aDevType, int64_t aChannel) {
  _muiltVideoContext->OnUserVideoEnabled_DevType_WithChannel(aUser, aDevType, aChannel);
}

void TBUIVideoModuleKitImpl::OnUserVideoDisabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser,
                                                                     uint8_t aDevType, int64_t aChannel) {
  _muiltVideoContext->OnUserVideoDisabled_DevType_WithChannel(aUser, aDevType, aChannel);
}

// Reduces two status bits to one open or closed state for the UI. From 0 to 0x200 the request bit
// decides and the camera is reported open. From 0x200 to 0x600 the enabled bit decides, but the
// state is already open, so nothing is sent. From 0x600 to 0 the enabled bit decides again and the
// camera is reported closed.
void TBUIVideoModuleKitImpl::OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(uint8_t aDevType, int64_t aChannel,
                                                                               uint64_t aOld, uint64_t aNew) {
  OSKIT_LOG_INFO("%s,old stauts = %llu,new status = %llu", __func__, static_cast<unsigned long long>(aOld),
                 static_cast<unsigned long long>(aNew));
  _muiltVideoContext->OnMyVideoStatusChanged_Chanel(aDevType, aChannel);
  const uint64_t changed = (aOld ^ aNew) & (kKitStatusVideoRequested | kKitStatusVideoEnabled);
  if (changed == 0) return;
  // The request bit decides only when it changed alone; once the enabled bit has changed too, that
  // one has the last word.
  const uint64_t deciding = changed == kKitStatusVideoRequested ? kKitStatusVideoRequested : kKitStatusVideoEnabled;
  const bool open = aNew & deciding, wasOpen = aOld & deciding;
  if (open == wasOpen || open == _bVideoOpen) return;
  // Updated before the sink is tested, so the state stays right while no sink is set.
  _bVideoOpen = open;
  OSKIT_LOG_INFO("%s, bCameraOpenNew = %d,bCameraOpenOld = %d", __func__, open, wasOpen);
  if (!_uivideoSink) return;
  const CTBUserEx* self = _confModule ? _confModule->selfUserInfo() : nullptr;
  // A user id of 0 tells the sink that the own roster entry was not available.
  const uint16_t ownUid = self ? self->uid : 0;
  if (open) _uivideoSink->TBUIVideoDelegate_LocalCameraEnable_Channel(ownUid, aChannel);
  else _uivideoSink->TBUIVideoDelegate_LocalCameraDisable_Channel(ownUid, aChannel);
}

void TBUIVideoModuleKitImpl::TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(const TBSYNCINFO& aNew,
                                                                               const TBSYNCINFO& aOld,
                                                                               bool aAnnotating) {
  // The opposite condition to that of the user events: sync changes matter to the context only
  // while multiple videos are off.
  if (_videoConfigure->isSupportMuiltVideos()) return;
  _muiltVideoContext->TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(aNew, aOld, aAnnotating);
}

int TBUIVideoModuleKitImpl::TbConfSink_OnMyVideoReqRejectByHost_WithChanel_WithMaxChanel(int64_t, uint64_t) {
  p_showTip(TBUIVideoDelegate::kTipVideoRejectedByHost);
  return 0;
}

void TBUIVideoModuleKitImpl::onUserVideoNameChanged_ChannelID(const std::shared_ptr<TBUserInfo>& aUser,
                                                              int64_t aChannel) {
  if (_uivideoSink) _uivideoSink->TBUIVideoDelegate_UserVideoNameChanged_ChannelID(aUser, aChannel);
}

void TBUIVideoModuleKitImpl::TbConfMobileMediaEv_OnRecvSubVideoResult_ChannelID_DevType_Result(uint16_t aUid,
                                                                                               int64_t aChannel,
                                                                                               uint8_t aDevType,
                                                                                               int32_t aResult) {
  OSKIT_LOG_INFO("%s,result,%d,uid,%d,channelID,%lld, devType, %d", __func__, aResult, aUid,
                 static_cast<long long>(aChannel), aDevType);
}

void TBUIVideoModuleKitImpl::TbConfMobileMediaEv_OnVideoSendUid_ChannelID_SendData(uint16_t aUid, int64_t aChannel,
                                                                                   bool aSend) {
  _muiltVideoContext->TbConfMobileMediaEv_OnVideoSendUid_ChannelID_SendData(aUid, aChannel, aSend);
}

// The first argument holds the bits to add and the second those to remove. The context and the
// bitrate check point to this same configuration object.
void TBUIVideoModuleKitImpl::TbConfMobileMediaEv_OnHostVideoPollStatus(bool aPolling) {
  if (aPolling) _videoConfigure->modifySelfConfOperationWithAdd_WithRemove(VideoUIModuleConfig::kOperationHostVideoPoll, 0);
  else _videoConfigure->modifySelfConfOperationWithAdd_WithRemove(0, VideoUIModuleConfig::kOperationHostVideoPoll);
}

// Only reported: a lower rate leaves the encoder as it is, whereas the upward check below also
// reconfigures it.
void TBUIVideoModuleKitImpl::TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(
    uint64_t aKbps, const std::string& aChange, uint64_t aScreenMode) {
  if (_bitrateDelegate)
    _bitrateDelegate->UIVideoBitrate_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(aKbps, aChange,
                                                                                           aScreenMode);
}

void TBUIVideoModuleKitImpl::TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(uint64_t aKbps,
                                                                                            uint64_t aWidth,
                                                                                            uint64_t aHeight) {
  if (_bitrateDelegate) _bitrateDelegate->UIVideoBitrate_OnCheckUpBitrateChangeBitrate_Width_Height(aKbps, aWidth, aHeight);
  // The size comes in landscape order, and the delegate has received it that way; only the
  // encoder's copy is turned. In portrait, 640 by 480 is applied as 480 by 640. A rate of 0 would
  // close the camera here.
  if (p_isPortrait()) p_setVideoCaputreConfigWithWidth_Height_Bitrate(aHeight, aWidth, aKbps);
  else p_setVideoCaputreConfigWithWidth_Height_Bitrate(aWidth, aHeight, aKbps);
}

void TBUIVideoModuleKitImpl::TbConfMobileMediaEv_OnDownStreamAlertWithStream_WithScreenMode(uint64_t aStream,
                                                                                            uint64_t aScreenMode) {
  // Screen mode 4 tolerates a weaker stream: 45 shows the tip in other modes but not in mode 4.
  // The limit itself is still accepted.
  const uint64_t floor = aScreenMode == 4 ? 40 : 50;
  if (aStream < floor) p_showTip(TBUIVideoDelegate::kTipNetworkUnstable);
}

void TBUIVideoModuleKitImpl::TbAntSink_OnAsAntStartPlayVideo() { _muiltVideoContext->TbAntSink_OnAsAntStartPlayVideo(); }

void TBUIVideoModuleKitImpl::TbAntSink_OnAsAntStopPlayVideo() { _muiltVideoContext->TbAntSink_OnAsAntStopPlayVideo(); }

void TBUIVideoModuleKitImpl::TbAntSink_OnScanerVideoStartPlayVideo_ChannelID(uint16_t aUid, int64_t aChannel) {
  _muiltVideoContext->TbAntSink_OnScanerVideoStartPlayVideo_ChannelID(aUid, aChannel);
}

void TBUIVideoModuleKitImpl::TbAntSink_OnScanerVideoStopPlayVideo_ChannelID(uint16_t aUid, int64_t aChannel) {
  _muiltVideoContext->TbAntSink_OnScanerVideoStopPlayVideo_ChannelID(aUid, aChannel);
}

bool TBUIVideoModuleKitImpl::TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
    uint64_t aUid, int64_t aChannel, uint64_t aMediaDataType, const uint8_t* aData, uint32_t aLength,
    const VideoStreamHeader& aHeader) {
  _tbUIVideoModel->confVideoModule()->inputVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
      aUid, aChannel, aMediaDataType, aData, aLength, aHeader);
  // The result is fixed and does not tell whether the glue could use the data.
  return false;
}

// Arrives from the multi-video context, which was given this kit as its delegate in initModule,
// and is passed on to the UI's sink.
void TBUIVideoModuleKitImpl::VideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& aUser,
                                                                 int64_t aChannel) {
  if (_uivideoSink) _uivideoSink->TBUIVideoDelegate_UserVideoOpen_Channel(aUser, aChannel);
}

void TBUIVideoModuleKitImpl::VideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& aUser,
                                                                  int64_t aChannel) {
  if (_uivideoSink) _uivideoSink->TBUIVideoDelegate_UserVideoClose_Channel(aUser, aChannel);
}

// Views go to a delegate of their own, so the code that lays them out can be separate from the
// sink that receives the events.
void TBUIVideoModuleKitImpl::VideoDelegate_addVideoView(const std::shared_ptr<VideoSupportView>& aView) {
  if (_tbVideoViewOutPutDelegate) _tbVideoViewOutPutDelegate->UIVideoViewOutPut_addVideoView(aView);
}

void TBUIVideoModuleKitImpl::VideoDelegate_removeVideoView(const std::shared_ptr<VideoSupportView>& aView) {
  if (_tbVideoViewOutPutDelegate) _tbVideoViewOutPutDelegate->UIVideoViewOutPut_removeVideoView(aView);
}

void TBUIVideoModuleKitImpl::VideoBitrateCheckModuleDelegate_ShowNetStable() {
  // Despite the method's name this shows the unstable tip, the same one the weak stream alert
  // uses; the Dismiss callback follows with the stable tip.
  p_showTip(TBUIVideoDelegate::kTipNetworkUnstable);
}

void TBUIVideoModuleKitImpl::VideoBitrateCheckModuleDelegate_DismissNetStable() {
  p_showTip(TBUIVideoDelegate::kTipNetworkStable);
}
