#pragma once
// The one place where the kits meet the conference engine: it starts and shuts down the engine
// with its event sink, joins and leaves meetings, drives the engine with the heartbeat, makes and
// releases the annotation engine of each meeting and wraps every engine operation the kits use.
// Page handles are the annotation engine's own; the views only hand them back. Its operations
// are virtual so that a kit can be driven without a meeting.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_PAGEINFO.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_WBBGPICINFO.h"
#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"

struct VideoStreamHeader;
class CAntConfRoster;
class CAntPage;
class CAntThumbnail;
class CTBAntBusiness;
class CTbConfBusinessSink;
class ConfContext;
class TBAntDelegate;
class TBAudioDelegate;
class TBAVDelegate;
class TBConfDelegate;
class TBEDUDelegate;
class TBUserListDelegate;

namespace oskit {
class Timer;
}

class ConferenceContext {
 public:
  // No engine until confInit_WithConfContext makes one.
  ConferenceContext();
  // Engines made elsewhere: neither is owned, so neither is released here.
  explicit ConferenceContext(ITbConfBusiness* confBsl, CTBAntBusiness* antBsl = nullptr);
  // Releases whatever is still held, as shutdown would.
  virtual ~ConferenceContext();
  ConferenceContext(const ConferenceContext&) = delete;
  ConferenceContext& operator=(const ConferenceContext&) = delete;
  ConferenceContext(ConferenceContext&&) noexcept;
  ConferenceContext& operator=(ConferenceContext&&) noexcept;

  // Start-up and shutdown of the engine with its sink. 0, or -1 when the engine cannot be made.
  int confInit_WithConfContext(bool multiAV, ConfContext* confContext);
  // Releases sink and engine (and what a meeting left behind: annotation engine, heartbeat).
  // Always 0; a second call does nothing.
  int shutdown();
  CTbConfBusinessSink* confSink() const { return _confSink.get(); }

  // The kit-side receivers of the engine's events; null stops the forwarding.
  void setConfSink(TBConfDelegate* receiver);
  void setAntSink(std::weak_ptr<TBAntDelegate> receiver);
  void setAVSink(TBAVDelegate* receiver);
  void setEDUSink(TBEDUDelegate* receiver);
  void setAudioSink(TBAudioDelegate* receiver);
  void setUserListSink(TBUserListDelegate* receiver);

  // Joining and leaving. The conference handle, 0 when the engine refuses the configuration.
  uint32_t joinWithMeetingConfig(const std::string& meetingConfig);
  void confInitMedia();
  void antInitWithTbrPlayer_WitchConfHandle(bool tbrPlayer, uint32_t confHandle);
  void antUnInit();
  void confRegister();
  void setLocalTempDirPath(const std::string& path);
  // Leaves the meeting (closing it for all when asked) and releases its annotation engine.
  void leaveConf(bool closeConf);
  void reJoin();

  // Ten times a second on the main run loop, the engine's data checks deliver its queued events.
  void startHeartbeat();
  void stopHeartbeat();
  bool isHeartbeatRunning() const;
  void heartBeat();

  virtual ITbConfBusiness* getConfBsl() { return confBsl_; }

  // Thin wrappers of the engine; without an engine they do nothing and answer 0 or false.
  int64_t setAudioDeviceFault(bool fault);
  int64_t setVideoDeviceFault_ChannelID(bool fault, int64_t channel);
  int64_t setAppBackground(bool background);
  void setTalkMode(int mode);
  void stopAllVideoByNetworkUnstable();
  void handUp();
  void handDown();
  bool isHostUid(uint16_t uid);
  bool isPresenterUid(uint16_t uid);
  bool isSelfHost();
  uint32_t userSortWeight(uint16_t uid);
  void sendVideoSynchr_MosaicInfo(const TBVideoLayout& layout, const TBVideoLayout& mosaic);
  int64_t sendModifyMtgStatus(int status);
  void SendCallRollResponse();
  std::string eduGetRoomListUrl();
  std::string logWsdl();
  // Bit 0 of the meeting's global permission: everyone's audio is allowed.
  bool globalOption();
  // The own camera (channel 1) is present and enabled.
  bool isVideoEnable();
  // kbit/s the data exchange sent up and received down in the last second.
  int64_t upBitrate();
  int64_t downBitrate();

  // Operations of the meeting's leaders, refused unless the engine's own record gives the local
  // user the role: host; for changePresenter host or presenter; for enableAudio and enableVideo
  // host, presenter or assistant. Nothing happens for a uid the roster lacks. Each answers
  // whether it went to the engine.
  bool controlAllAudio();
  bool changeHost(uint16_t uid);
  bool changePresenter(uint16_t uid);
  bool pleaseQuit(uint16_t uid);
  bool enableAudio(uint16_t uid);
  bool enableVideo(uint16_t uid);

  virtual TBUserID ownUid();
  // The own status has the audio device (0x10) and audio enabled (0x100).
  virtual bool isAudioEnable();
  // Asks for the own audio; the host may reject it.
  virtual void reqAudio();
  virtual void stopAudio();
  // One own RTP audio packet; called on the voice engine's capture thread.
  virtual void sendAudioData_Len(const uint8_t* aData, uint32_t aLength);
  // Own and others' video, for the video kit. Watching is refused for a Windows client.
  virtual void subscribeUserVideo_ChannelID_DevType(uint16_t aUid, int64_t aChannel, uint8_t aDevType);
  virtual void unSubscribeUserVideo_ChannelID(uint16_t aUid, int64_t aChannel);
  // One encoded own frame; called on the video engine's capture thread. The engine drops it
  // unless the own camera is enabled.
  virtual void sendVideoData_Data_Len(const VideoStreamHeader* aHeader, const uint8_t* aData, uint32_t aLength);
  // The number of video panes the screen shows.
  virtual void MobileSetVideoSplitMode(uint32_t aMode);
  // Ask for and stop the own camera, channel 1.
  virtual void reqVideo();
  virtual void stopVideo();
  // The own roster record; none before the engine has one.
  virtual CTBUserEx* selfUserInfo();
  // The video kit's seven counts, handed in this order to the engine's bitrate check.
  virtual void checkBitrateDownStreamCount_DropCount_NoDropCount_UpStreamCount_DropCount_NoDropCount_StepBitrate(
      int64_t aDownCount, int64_t aDownDrop, int64_t aDownNoDrop, int64_t aUpCount, int64_t aUpDrop,
      int64_t aUpNoDrop, int64_t aStep);
  // Percent of the packets of the last second that went up (sent of sent and dropped) and came
  // down; 100 while too little is known.
  virtual int64_t upRate();
  virtual int64_t downdRate();
  // The page the local user is shown, with its view rectangle.
  virtual TBSYNCINFO mySyncInfo();
  uint32_t docCount();

  // None when the engine lists no such document or the document has no such page. The engine
  // may change on another thread: a handle whose page is gone answers as a null one, and a
  // record or picture it gives is the engine's until the next change (what is drawn is taken
  // with the copies below).
  virtual CAntPage* pageHandleByPageIdWithModule_DocId_PageId(int32_t module, int32_t docId, int32_t pageId);
  // 0 after filling the record; 1 for a null handle or record.
  virtual int pageInfoByHandle_PageInfo(CAntPage* page, TBANTLIB_PAGEINFO* info);
  // The local file of the page's picture for the step; none for a null handle or no picture.
  virtual std::optional<std::string> pageBgPicByStepId_StepId(CAntPage* page, int8_t step);
  virtual uint32_t strokeCountWithPageHandle(CAntPage* page);
  // The engine's own record of the index-th stroke; none for a null handle.
  virtual const CAntObjPdu* strokeInfoWithPageHandle_Index_StrokeInfo(CAntPage* page, uint32_t index);
  virtual uint32_t pageWBBgPicCount(CAntPage* page);
  virtual const TBANTLIB_WBBGPICINFO* pageWBBgPicByIdx_Index(CAntPage* page, uint32_t index);
  // Copies of a page's strokes in drawing order and of its whiteboard pictures; empty without
  // the page.
  virtual std::vector<std::shared_ptr<const CAntObjPdu>> pageStrokesWithModule_DocId_PageId(int32_t module,
                                                                                            int32_t docId,
                                                                                            int32_t pageId);
  virtual std::vector<TBANTLIB_WBBGPICINFO> pageWBBgPicsWithModule_DocId_PageId(int32_t module, int32_t docId,
                                                                                int32_t pageId);

  // What the annotation kits ask besides. Without an annotation engine the lists are absent and
  // every operation answers 1 (missing).
  using ThumbnailList = std::vector<std::shared_ptr<CAntThumbnail>>;
  CTBAntBusiness* antBsl() const { return _antBsl; }
  virtual void setMySyncInfo(const TBSYNCINFO& info);
  // Publishes the record as the presenter's shown page of the meeting.
  virtual void ConfSetSyncInfo(const TBSYNCINFO& info);
  virtual bool isSelfPresenter();
  virtual int64_t addWhiteboardPage();
  virtual int64_t sharePicture_Width_Height(const std::string& path, int64_t width, int64_t height);
  virtual int64_t isSuperSharingDocsAmount();
  virtual int64_t AddStroke(CAntObjPdu& stroke);
  virtual int64_t AppendStroke(CAntObjPdu& stroke);
  virtual int64_t delStrokeArrow();
  virtual int64_t clearAllStroke();
  // Both write the new page index into the variable.
  virtual int64_t pageNext_CurPageIndex(bool wrap, int64_t* index);
  virtual int64_t pagePrevious_CurPageIndex(bool wrap, int64_t* index);
  // Shows the page to the whole meeting.
  virtual void updateCurShow_docId_page(int module, int docId, int pageId);
  // 0 when the request to annotate the shared application went to its sharer.
  virtual int64_t asRequesStartAnnotation(bool start);
  virtual int64_t playAntASVideo();
  virtual int64_t stopPlayAntASVideo();
  virtual int64_t playScanerVideo();
  virtual int64_t stopPlayScanerVideo();
  // One item per document of the engine, in its order.
  virtual std::optional<ThumbnailList> antDocList();
  // One item per page of the document, in page order.
  virtual std::optional<ThumbnailList> antPageListWithModule_DocID(int64_t module, uint64_t docId);

  // A whiteboard page's picture taken on this device; it stands for the page in the lists.
  struct WhiteboardSnapshot {
    int64_t docId = 0;
    int64_t pageId = 0;
    std::string path;
  };
  // Keeps the snapshots in place of those kept before.
  void getImageFromWhiteBoard(std::vector<WhiteboardSnapshot> snapshots);
  // Removes the snapshots' files and forgets them.
  void delLocalWBImage();

 protected:
  // The engines' factories; tests put recording engines in their place. A class that replaces
  // them releases in its own destructor (shutdown), while its replacements are still there.
  virtual ITbConfBusiness* createConfBusiness();
  virtual void releaseConfBusiness(ITbConfBusiness* engine);
  virtual CTBAntBusiness* createAntBusiness(uint32_t confHandle, uint16_t myUid, const char* myName);
  virtual void releaseAntBusiness(CTBAntBusiness* engine);

 private:
  int64_t deliveryRate(int aFirstOption, int aSecondOption);
  int64_t streamBitrate(int aOption);
  // Who may ask for an operation of the meeting's leaders, the host always among them.
  enum class Leaders { kHostOnly, kHostOrPresenter, kAnyLeader };
  // Whether the local user holds one of the roles; a refusal is logged for the operation.
  bool localUserLeads(const char* aOperation, Leaders aLeaders);
  // The user the roster has for the uid, once the local user holds one of the roles.
  CTBUserEx* leadersTarget(const char* aOperation, uint16_t aUid, Leaders aLeaders);

  ITbConfBusiness* confBsl_ = nullptr;
  std::unique_ptr<CTbConfBusinessSink> _confSink;
  CTBAntBusiness* _antBsl = nullptr;
  std::unique_ptr<CAntConfRoster> _antRoster;
  std::unique_ptr<oskit::Timer> _heartbeatTimer;
  std::vector<WhiteboardSnapshot> _wbArray;
  // Engines made here are released here; those handed in belong to the caller.
  bool _ownsConfBsl = false;
  bool _ownsAntBsl = false;
};
