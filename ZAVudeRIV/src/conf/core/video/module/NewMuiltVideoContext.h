#pragma once
// The working core of the video kit: binds the local camera view and turns own encoding on and
// off, keeps the remote videos that can be watched and those the screens chose to play, makes one
// play view per remote video, and subscribes, plays, pauses, resumes and stops it through the
// conference context and the glue. In single-video mode it shows the application share or the
// video scanner in one extra view. Every encoded own frame goes into the conference with a
// numbered VideoStreamHeader.
//
// Threads: the screens call on the main thread, the SDK core's events may come on another; the
// lists and flags are guarded by one lock, which the same thread may take again (a screen that
// binds a view from inside the video-open callback). The encoded-frame callback runs on the
// engine's capture thread and touches only the frame index and the conference context.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TBVideo/src/AvModule/AvModuleTypes.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/core/video/module/ConfVideoInfo.h"
#include "ZAVudeRIV/src/conf/core/video/module/VideoViewResult.h"
#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"

namespace oskit::gles {
class EAGLContext;
}
namespace oskit::ui {
class UIView;
}
class ConfVideoMoudle;
class ConferenceContext;
class TBUIVideoModel;
class VideoDelegate;
class VideoSupportView;
class VideoUIModuleConfig;
class VideoViewManager;

class NewMuiltVideoContext {
 public:
  using ParentView = std::shared_ptr<oskit::ui::UIView>;

  // The conference context and the shared video model are not owned and outlive the context.
  NewMuiltVideoContext(ConferenceContext* aConfContext, TBUIVideoModel* aModel);
  ~NewMuiltVideoContext();
  NewMuiltVideoContext(const NewMuiltVideoContext&) = delete;
  NewMuiltVideoContext& operator=(const NewMuiltVideoContext&) = delete;

  void initModule();
  void unInitModule();
  void setVideoUIModuleConfig(VideoUIModuleConfig* aConfig) { _videoConfigure = aConfig; }
  VideoViewManager* videoViewManager() const { return _videoViewManager.get(); }
  VideoDelegate* videoDelegate() const { return _videoDelegate; }
  void setVideoDelegate(VideoDelegate* aDelegate) { _videoDelegate = aDelegate; }
  size_t subscribleVideoCount();
  int64_t joinUserCount();
  std::vector<ConfVideoInfo> subscribleVideos();
  std::shared_ptr<VideoSupportView> asVidePlayView();

  uint64_t bindLocalVideoView(const ParentView& aParent);
  uint64_t unbindLocalVideoView();
  uint64_t bindVideoView_Channel_ParentView(uint16_t aUid, int64_t aChannel, const ParentView& aParent);
  uint64_t unbindVideoView_Channel(uint16_t aUid, int64_t aChannel);
  uint64_t playVideo_Channel(uint16_t aUid, int64_t aChannel);
  uint64_t stopVideo_Channel(uint16_t aUid, int64_t aChannel);
  uint64_t resumeVideo_Channel(uint16_t aUid, int64_t aChannel);
  uint64_t pauseVideo_Channel(uint16_t aUid, int64_t aChannel);
  void setScaleType_Channel_ScaleType(uint16_t aUid, int64_t aChannel, uint64_t aType);

  int TbConfSink_OnMeetingJoined_DisplayName(uint16_t, const std::string&) { return 0; }
  int OnMyVideoEnabled_WithChanel(uint8_t aDevType, int64_t aChannel);
  int OnMyVideoDisable_WithChanel(uint8_t aDevType, int64_t aChannel);
  int TbConfSink_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& aUser, const std::string& aName);
  int TbConfSink_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>& aUser, const std::string& aName);
  int OnUserVideoEnabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                             int64_t aChannel);
  int OnUserVideoDisabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                              int64_t aChannel);
  int OnMyVideoStatusChanged_Chanel(uint8_t, int64_t) { return 0; }
  int TbConfMobileMediaEv_OnVideoSendUid_ChannelID_SendData(uint16_t aUid, int64_t aChannel, bool aSend);
  int TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(const TBSYNCINFO& aNew, const TBSYNCINFO& aOld,
                                                        bool aAnnotating);
  int TbAntSink_OnScanerVideoStartPlayVideo_ChannelID(uint16_t aUid, int64_t aChannel);
  int TbAntSink_OnScanerVideoStopPlayVideo_ChannelID(uint16_t aUid, int64_t aChannel);
  int TbAntSink_OnAsAntStartPlayVideo();
  int TbAntSink_OnAsAntStopPlayVideo();
  int ApplicationDidEnterBackground();
  int ApplicationWillEnterForeground();

  bool encodeVideo(bool aOn);
  bool p_startVideoEncode();

 private:
  ConfVideoInfo* p_findCanSubscrible(uint16_t aUid, int64_t aChannel);
  ConfVideoInfo* p_findSubscrible(uint16_t aUid, int64_t aChannel);
  void p_sendEncodedFrame(const _CapVideoConfigure* aConfig, bool aKeyFrame, int32_t aTimeStamp, const uint8_t* aData,
                          int32_t aLength);
  void p_startSpecialPlay(uint64_t aUid, int64_t aChannel, uint64_t aType);
  void p_stopSpecialPlay(uint64_t aUid, int64_t aChannel, uint64_t aType);

  ConferenceContext* _confModule;
  ConfVideoMoudle* _videoModule;
  VideoUIModuleConfig* _videoConfigure = nullptr;
  std::shared_ptr<oskit::gles::EAGLContext> _eaglContext;
  std::unique_ptr<VideoViewManager> _videoViewManager;
  std::recursive_mutex _listsMutex;
  std::vector<ConfVideoInfo> _canSubscribleVideos;
  std::vector<ConfVideoInfo> _subscribleVideos;
  std::shared_ptr<VideoSupportView> _asVidePlayView;
  std::atomic<int64_t> _nVideoIndex{1};
  bool _bVideoEnable = false;
  bool _bAppEnterBackground = false;
  int64_t _joinUserCount = 0;
  VideoDelegate* _videoDelegate = nullptr;
};
