#pragma once
// The conference context of one meeting, as far as the kits and views reach it: the conference
// engine with the own audio, the shown page, and the annotation engine's store of pages with
// their strokes and pictures. Page handles are the annotation engine's own; the views only hand
// them back. Its operations are virtual so that a kit can be driven without a meeting.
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
class CAntPage;
class CAntThumbnail;
class CTBAntBusiness;

class ConferenceContext {
 public:
  // Neither engine is owned; the annotation engine is null until the meeting has one.
  explicit ConferenceContext(ITbConfBusiness* confBsl, CTBAntBusiness* antBsl = nullptr)
      : confBsl_(confBsl), _antBsl(antBsl) {}
  virtual ~ConferenceContext() = default;

  virtual ITbConfBusiness* getConfBsl() { return confBsl_; }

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

  // None when the engine lists no such document or the document has no such page.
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

 private:
  int64_t deliveryRate(int aFirstOption, int aSecondOption);

  ITbConfBusiness* confBsl_;
  CTBAntBusiness* _antBsl;
};
