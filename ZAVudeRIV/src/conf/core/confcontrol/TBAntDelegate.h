/*
 * Each callback here has an empty body, so a receiver overrides just the events it handles and the
 * rest pass without effect. Documents, pages and strokes are named by module, docId and pageId, so
 * a receiver that handles several modules must keep all these ids together. Strokes and pictures
 * are handed over as const and must not be changed by the receiver.
 */
#pragma once
// The annotation engine's events as the conference sink forwards them to the annotation module
// kit, unchanged and on the thread the engine reports them on.
#include <cstdint>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_BGPICINFO.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_WBBGPICINFO.h"

class TBAntDelegate {
 public:
  virtual ~TBAntDelegate() = default;
  virtual void TbAntSink_OnAntDocAdd_DocId(int32_t module, int32_t docId) {}
  virtual void TbAntSink_OnAntDocDel_DocId(int32_t module, int32_t docId) {}
  virtual void TbAntSink_OnAntPageAdd_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) {}
  virtual void TbAntSink_OnAntPageDel_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) {}
  virtual void TbAntSink_OnAntPageClearscreen_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) {}
  // The stroke comes as a plain pointer, which passes no ownership: an override must not delete
  // it.
  virtual void TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                            const CAntObjPdu* stroke) {}
  virtual void TbAntSink_OnAntStrokeModify_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                               const CAntObjPdu* stroke) {}
  virtual void TbAntSink_OnAntStrokeDel_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                            const CAntObjPdu* stroke) {}
  // The bytes come as a pointer with a separate 32-bit length, so read them by that length and not
  // up to a terminating zero.
  virtual void TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(const TBANTLIB_BGPICINFO& picture, const char* data,
                                                             uint32_t length, const char* path) {}
  virtual void TbAntSink_OnAntBgPicDel(const TBANTLIB_BGPICINFO& picture) {}
  virtual void TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO& picture) {}
  virtual void TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO& picture) {}
  virtual void TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO& picture) {}
  virtual void TbAntSink_OnAsAntStatusChanged(bool annotating) {}
  virtual void TbAntSink_OnAsAntASContentPartialHiding() {}
};
