/*
 * Defines the calls through which the annotation engine tells its receiver about documents, pages,
 * strokes, pictures and video. Items are named by module, document and page. Two calls work the
 * other way and let the engine hand over or fetch the synchronisation info. All calls are pure
 * virtual, so a receiver must implement each of them.
 */
#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_BGPICINFO.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_WBBGPICINFO.h"
#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"

// Declarations are enough here, because both types are only passed by reference. A receiver that
// looks inside them needs their headers.
class CAntObjPdu;
struct VideoStreamHeader;

// What the annotation engine reports: its receiver is the conference SDK core.
class ITbAntSink {
 public:
  virtual ~ITbAntSink() = default;

  // 0 when the meeting takes the record as its synchronisation info.
  virtual int TbAntSink_SetSyncInfo(const TBSYNCINFO& aInfo) = 0;
  virtual const TBSYNCINFO* TbAntSink_GetSyncInfo() = 0;
  virtual void TbAntSink_OnAntDocAdd(int32_t aModule, int32_t aDocId) = 0;
  virtual void TbAntSink_OnAntDocDel(int32_t aModule, int32_t aDocId) = 0;
  virtual void TbAntSink_OnAntPageAdd(int32_t aModule, int32_t aDocId, int32_t aPageId) = 0;
  virtual void TbAntSink_OnAntPageDel(int32_t aModule, int32_t aDocId, int32_t aPageId) = 0;
  // ClearAllStroke calls this with the engine's mutex held and before the page's clearing has
  // ended, so a receiver should not wait here for another thread that needs the engine.
  virtual void TbAntSink_OnAntPageClearscreen(int32_t aModule, int32_t aDocId, int32_t aPageId) = 0;
  virtual void TbAntSink_OnAntStrokeAdd(int32_t aModule, int32_t aDocId, int32_t aPageId, const CAntObjPdu& aStroke) = 0;
  virtual void TbAntSink_OnAntStrokeModify(int32_t aModule, int32_t aDocId, int32_t aPageId, const CAntObjPdu& aStroke) = 0;
  virtual void TbAntSink_OnAntStrokeDel(int32_t aModule, int32_t aDocId, int32_t aPageId, const CAntObjPdu& aStroke) = 0;
  // The picture may come as aLength bytes at aData and as a file path. The whiteboard events below
  // pass no bytes; their record holds the path and the rectangle.
  virtual void TbAntSink_OnAntBgPicAdd(const TBANTLIB_BGPICINFO& aPicture, const char* aData, uint32_t aLength,
                                       const char* aFilePath) = 0;
  virtual void TbAntSink_OnAntBgPicDel(const TBANTLIB_BGPICINFO& aPicture) = 0;
  virtual void TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO& aPicture) = 0;
  virtual void TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO& aPicture) = 0;
  virtual void TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO& aPicture) = 0;
  virtual void TbAntSink_OnAsAntStatusChanged(bool aOn) = 0;
  virtual void TbAntSink_OnAsAntStartPlayVideo() = 0;
  virtual void TbAntSink_OnAsAntStopPlayVideo() = 0;
  virtual void TbAntSink_OnAsAntVideoData(const VideoStreamHeader& aHeader, const unsigned char* aData, uint32_t aLength) = 0;
  virtual void TbAntSink_OnAsAntASContentPartialHiding(uint8_t aShareType) = 0;
  virtual void TbAntSink_OnScanerVideoStartPlayVideo(uint16_t aUid, uint32_t aChannel) = 0;
  virtual void TbAntSink_OnScanerVideoStopPlayVideo(uint16_t aUid, uint32_t aChannel) = 0;
  virtual void TbAntSink_OnAntCurPageChanged(int32_t aModule, int32_t aDocId, int32_t aOldPageId, int32_t aNewPageId) = 0;
  // CDSServerConvert reports the same four values to its own sink. There the progress runs up to
  // 10000, and holds a result code instead when the state is kStopped.
  virtual void TbAntSink_OnServerConvertProgress(int32_t aDocId, int32_t aState, int32_t aProgress, int32_t aValue) = 0;
};
