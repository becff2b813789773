#pragma once
// The annotation engine's receiver in the conference SDK core: the meeting's shown page goes to
// and comes from the conference engine, and the document, page, stroke and picture events go on
// unchanged, on the engine's thread, to the annotation receiver (the annotation module kit).
#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBAntDelegate.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusiness.h"

class CTbConfBusinessSink : public ITbAntSink {
 public:
  // The conference engine is not owned and must outlive the sink.
  explicit CTbConfBusinessSink(ITbConfBusiness* conference) : conference_(conference) {}

  void setAntSink(std::weak_ptr<TBAntDelegate> receiver) { antSink_ = std::move(receiver); }

  int TbAntSink_SetSyncInfo(const TBSYNCINFO& info) override;
  const TBSYNCINFO* TbAntSink_GetSyncInfo() override;
  void TbAntSink_OnAntDocAdd(int32_t module, int32_t docId) override;
  void TbAntSink_OnAntDocDel(int32_t module, int32_t docId) override;
  void TbAntSink_OnAntPageAdd(int32_t module, int32_t docId, int32_t pageId) override;
  void TbAntSink_OnAntPageDel(int32_t module, int32_t docId, int32_t pageId) override;
  void TbAntSink_OnAntPageClearscreen(int32_t module, int32_t docId, int32_t pageId) override;
  void TbAntSink_OnAntStrokeAdd(int32_t module, int32_t docId, int32_t pageId, const CAntObjPdu& stroke) override;
  void TbAntSink_OnAntStrokeModify(int32_t module, int32_t docId, int32_t pageId, const CAntObjPdu& stroke) override;
  void TbAntSink_OnAntStrokeDel(int32_t module, int32_t docId, int32_t pageId, const CAntObjPdu& stroke) override;
  void TbAntSink_OnAntBgPicAdd(const TBANTLIB_BGPICINFO& picture, const char* data, uint32_t length,
                               const char* path) override;
  void TbAntSink_OnAntBgPicDel(const TBANTLIB_BGPICINFO& picture) override;
  void TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO& picture) override;
  void TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO& picture) override;
  void TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO& picture) override;
  void TbAntSink_OnAsAntStatusChanged(bool annotating) override;
  void TbAntSink_OnAsAntASContentPartialHiding(uint8_t shareType) override;
  // Playback of application shares and scanners belongs to the video kit, which this client
  // does not have; their events end here.
  void TbAntSink_OnAsAntStartPlayVideo() override {}
  void TbAntSink_OnAsAntStopPlayVideo() override {}
  void TbAntSink_OnAsAntVideoData(const VideoStreamHeader&, const unsigned char*, uint32_t) override {}
  void TbAntSink_OnScanerVideoStartPlayVideo(uint16_t, uint32_t) override {}
  void TbAntSink_OnScanerVideoStopPlayVideo(uint16_t, uint32_t) override {}
  // The shown page reaches the kits through the synchronisation change instead.
  void TbAntSink_OnAntCurPageChanged(int32_t, int32_t, int32_t, int32_t) override {}
  void TbAntSink_OnServerConvertProgress(int32_t, int32_t, int32_t, int32_t) override {}

 private:
  ITbConfBusiness* conference_;
  std::weak_ptr<TBAntDelegate> antSink_;
};
