/*
 * Stands between the video screens and the conference as a single object. Calls enter through the
 * overrides of TBUIVideoModuleKit and events through the other three bases, and both sides share
 * one set of members: the switches, the multi-video context, the network check, and the chosen
 * resolution and bitrate types. Helpers are owned through unique_ptr, while the conference
 * context, the shared model and the three delegates are plain pointers whose lifetime is settled
 * elsewhere. initModule and unInitModule frame the working life, and the orientation work hangs on
 * the run loop of the first.
 */
#pragma once
// The video kit: takes the screens' video calls to the multi-video context, the glue or the
// conference context; turns the conference's video events into work for them and into callbacks
// of the screen's, the bitrate and the view-output delegates; picks the camera's size and the
// encoder's bitrate from small tables; follows the screen's and, when asked, the phone's
// orientation for the sent picture's rotation; runs the network check and shows its tips.
//
// Screen calls come on the main thread; the SDK core's events on the thread it receives them on,
// passed on without switching threads. The orientation tick and the motion samples run on the
// run loop that was current at initModule.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/VideoBitrateCheckModuleDelegate.h"
#include "ZAVudeRIV/src/conf/core/video/module/VideoDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBAVDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"

namespace oskit {
class Timer;
}
namespace oskit::device {
class CMMotionManager;
struct CMDeviceMotion;
}  // namespace oskit::device
class ConferenceContext;
class NewMuiltVideoContext;
class TBUIVideoModel;
class UIVideoBitrateDelegate;
class UIVideoViewOutPutDelegate;
class VideoBitrateCheckModule;
class VideoUIModuleConfig;

// Each base is a subobject of its own, so the address of this object as a TBAVDelegate or
// VideoDelegate can differ from its address as the kit. Convert through the class types, not
// through void* or reinterpret_cast.
class TBUIVideoModuleKitImpl : public TBUIVideoModuleKit,
                               public TBAVDelegate,
                               public VideoDelegate,
                               public VideoBitrateCheckModuleDelegate {
 public:
  // Two ticks a second: a turn of the screen can wait up to 500 ms before the next tick comes.
  static constexpr int64_t kOrientationTickMillis = 500;

  // With the process's shared video model (made on first use).
  static std::unique_ptr<TBUIVideoModuleKitImpl> initWithContext(ConferenceContext* aContext);
  // The context is taken as a plain pointer, so holding it here does not keep it alive.
  explicit TBUIVideoModuleKitImpl(ConferenceContext* aContext);
  // Defined out of line because several unique_ptr members point to types that are only
  // forward-declared here, and deleting them needs the complete type. Defaulting it in this header
  // would break files that include it alone.
  ~TBUIVideoModuleKitImpl() override;
  // Deleting the copies also suppresses the implicit moves, so the kit keeps one address for life.
  // That matters for an object handed around by its base-class pointers.
  TBUIVideoModuleKitImpl(const TBUIVideoModuleKitImpl&) = delete;
  TBUIVideoModuleKitImpl& operator=(const TBUIVideoModuleKitImpl&) = delete;

  void initModule();
  void unInitModule();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  // (width, height) of a resolution type, exchanged while the screen stands; (0, 0) for others.
  static std::pair<uint64_t, uint64_t> p_getResolutionWith(uint64_t aType);
  static uint64_t p_getResolutionTypeWith(uint64_t aWidth, uint64_t aHeight);
  // kbit/s of a bitrate type; 0 for others.
  static uint64_t p_getBitrateWith(uint64_t aType);

  // The argument is a resolution type, the kind p_getResolutionWith reads, not a width or a
  // height.
  void setVideoSrcConfig(uint64_t aResolutionType) override;
  void setVideoCaputreConfig_BitrateType(uint64_t aResolutionType, uint64_t aBitrateType) override;
  void setVideoModuleConfig(const std::string& aJsonText) override;
  void switchCamera() override;
  bool isCaptureRunning() override;
  bool videoInputDeviceMute() override;
  void setVideoInputDeviceMute(bool aMute) override;
  uint64_t bindLocalVideoView(const ParentView& aParent) override;
  uint64_t unbindLocalVideoView() override;
  // A picture is addressed by uid and channel together. Both are integers, so swapped arguments
  // still compile, and a channel passed as the uid is cut to 16 bits: 65537 would arrive as 1.
  uint64_t bindVideoView_Channel_ParentView(uint16_t aUid, int64_t aChannel, const ParentView& aParent) override;
  uint64_t unbindVideoView_Channel(uint16_t aUid, int64_t aChannel) override;
  uint64_t playVideo_Channel(uint16_t aUid, int64_t aChannel) override;
  uint64_t stopVideo_Channel(uint16_t aUid, int64_t aChannel) override;
  uint64_t resumeVideo_Channel(uint16_t aUid, int64_t aChannel) override;
  uint64_t pauseVideo_Channel(uint16_t aUid, int64_t aChannel) override;
  void setVideoSplitMode(uint32_t aMode) override;
  void setScaleType_Channel_ScaleType(uint16_t aUid, int64_t aChannel, uint64_t aType) override;
  TBUIVideoDelegate* tbUIVideoDelegate() const override { return _uivideoSink; }
  // Stores the pointer without taking ownership. A delegate that is about to be destroyed must be
  // replaced or set to null here first.
  void setTbUIVideoDelegate(TBUIVideoDelegate* aDelegate) override { _uivideoSink = aDelegate; }
  // This delegate and the view-output one are not part of the kit interface, so they can be
  // reached only through this class. Both are null until set.
  UIVideoBitrateDelegate* bitrateDelegate() const { return _bitrateDelegate; }
  void setBitrateDelegate(UIVideoBitrateDelegate* aDelegate) { _bitrateDelegate = aDelegate; }
  UIVideoViewOutPutDelegate* tbVideoViewOutPutDelegate() const { return _tbVideoViewOutPutDelegate; }
  void setTbVideoViewOutPutDelegate(UIVideoViewOutPutDelegate* aDelegate) { _tbVideoViewOutPutDelegate = aDelegate; }

  // These three accessors dereference the owning pointers without a check, and the references they
  // give end with the kit.
  VideoUIModuleConfig& videoConfigure() { return *_videoConfigure; }
  NewMuiltVideoContext& muiltVideoContext() { return *_muiltVideoContext; }
  VideoBitrateCheckModule& videoBitrateCheckModule() { return *_videoBitrateCheckModule; }
  // Refers to the live list, not a snapshot; copy it if it has to outlast a change or the kit.
  const std::vector<std::string>& agreeArray() const { return _agreeArray; }

  // TBAVDelegate
  void TbConfSink_OnMeetingJoined_DisplayName(uint16_t aOwnUid, const std::string& aName) override;
  void TbConfSink_OnMeetingLeft() override;
  int TbConfSink_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& aUser, const std::string& aName) override;
  int TbConfSink_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>& aUser, const std::string& aName) override;
  void OnMyVideoEnabled_WithChanel(uint8_t aDevType, int64_t aChannel) override;
  void OnMyVideoDisabled_WithChanel(uint8_t aDevType, int64_t aChannel) override;
  void OnUserVideoEnabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                              int64_t aChannel) override;
  void OnUserVideoDisabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                               int64_t aChannel) override;
  // The old status comes before the new one here, while the sync-info callback below takes the new
  // value first. The two arguments share a type in both, so a mix-up compiles silently.
  void OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(uint8_t aDevType, int64_t aChannel, uint64_t aOld,
                                                         uint64_t aNew) override;
  void TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(const TBSYNCINFO& aNew, const TBSYNCINFO& aOld,
                                                         bool aAnnotating) override;
  int TbConfSink_OnMyVideoReqRejectByHost_WithChanel_WithMaxChanel(int64_t aChannel, uint64_t aMaxChannels) override;
  void onUserVideoNameChanged_ChannelID(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) override;
  void TbConfMobileMediaEv_OnRecvSubVideoResult_ChannelID_DevType_Result(uint16_t aUid, int64_t aChannel,
                                                                         uint8_t aDevType, int32_t aResult) override;
  void TbConfMobileMediaEv_OnVideoSendUid_ChannelID_SendData(uint16_t aUid, int64_t aChannel, bool aSend) override;
  void TbConfMobileMediaEv_OnHostVideoPollStatus(bool aPolling) override;
  void TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(uint64_t aKbps,
                                                                                 const std::string& aChange,
                                                                                 uint64_t aScreenMode) override;
  void TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(uint64_t aKbps, uint64_t aWidth,
                                                                      uint64_t aHeight) override;
  void TbConfMobileMediaEv_OnDownStreamAlertWithStream_WithScreenMode(uint64_t aStream, uint64_t aScreenMode) override;
  void TbAntSink_OnAsAntStartPlayVideo() override;
  void TbAntSink_OnAsAntStopPlayVideo() override;
  void TbAntSink_OnScanerVideoStartPlayVideo_ChannelID(uint16_t aUid, int64_t aChannel) override;
  void TbAntSink_OnScanerVideoStopPlayVideo_ChannelID(uint16_t aUid, int64_t aChannel) override;
  // The uid is 64 bits wide here but 16 bits in the other callbacks, so passing it on to them
  // narrows it. The data is a bare pointer with its length, and nothing in the signature keeps the
  // bytes alive after the call.
  bool TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
      uint64_t aUid, int64_t aChannel, uint64_t aMediaDataType, const uint8_t* aData, uint32_t aLength,
      const VideoStreamHeader& aHeader) override;

  // VideoDelegate
  void VideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) override;
  void VideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) override;
  // The view comes as a reference to a shared_ptr; whoever needs it after the call must copy the
  // pointer to share ownership.
  void VideoDelegate_addVideoView(const std::shared_ptr<VideoSupportView>& aView) override;
  void VideoDelegate_removeVideoView(const std::shared_ptr<VideoSupportView>& aView) override;

  // VideoBitrateCheckModuleDelegate
  void VideoBitrateCheckModuleDelegate_ShowNetStable() override;
  void VideoBitrateCheckModuleDelegate_DismissNetStable() override;

  // Public despite its prefix, so a motion callback outside the class can hand in a sample.
  void p_deviceOrientChange(const oskit::device::CMDeviceMotion& aMotion);
  void startReceiveAgree();

 private:
  static bool p_isPortrait();
  void p_setVideoCaputreConfigWithWidth_Height_Bitrate(uint64_t aWidth, uint64_t aHeight, uint64_t aBitrate);
  void p_setVideoSpinDegree();
  void p_showTip(int64_t aCode);
  void p_stopMotion();

  ConferenceContext* _confModule;
  // Members are destroyed in reverse order of declaration. The network check and the multi-video
  // context, which share these switches, therefore go before them; moving this line below either
  // would leave that one with a dangling object during its destruction.
  std::unique_ptr<VideoUIModuleConfig> _videoConfigure;
  // Not owned: it is the process's shared model and outlasts a single kit.
  TBUIVideoModel* _tbUIVideoModel;
  std::unique_ptr<NewMuiltVideoContext> _muiltVideoContext;
  std::unique_ptr<VideoBitrateCheckModule> _videoBitrateCheckModule;
  TBUIVideoDelegate* _uivideoSink = nullptr;
  UIVideoBitrateDelegate* _bitrateDelegate = nullptr;
  UIVideoViewOutPutDelegate* _tbVideoViewOutPutDelegate = nullptr;
  bool _bVideoOpen = false;
  int64_t _interfaceOrient = 0;
  int64_t _deviceOrient = 0;
  uint64_t _resolutionType = 0;
  uint64_t _bitrateType = 0;
  // Declared after the objects above, so it and the timer below are destroyed before them.
  std::unique_ptr<oskit::device::CMMotionManager> _motionManager;
  std::vector<std::string> _agreeArray;
  std::unique_ptr<oskit::Timer> _numTimer;
};
