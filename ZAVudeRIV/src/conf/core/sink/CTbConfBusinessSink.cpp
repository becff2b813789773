// The annotation engine's events on their way to the annotation kit, and the shown page between
// the two engines and the conference kit.
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"

#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/sdk/TBConfDelegate.h"
#include "oskit/foundation/Logger.h"

namespace {

// Passes the annotation engine's document, page, stroke and picture events to a weakly held
// receiver, and settles which page the local client shows. A page change from the conference
// engine is checked against the documents the annotation engine holds, may be replaced by the
// document page shown last, is stored in the annotation engine, and is then reported to the
// conference kit together with the previous one. In the other direction, the annotation engine's
// own page requests and queries are answered by the conference engine.
bool SinkBearsDocument(int32_t aModule) {
  return aModule == kAntModuleWhiteboard || aModule == kAntModuleAppShare || aModule == kAntModuleDocShare ||
         aModule == kAntModuleVideoScanner;
}

// The record in doc is thrown away; only the result code matters. The page id is not looked at, so
// a known document passes whatever page is named.
bool SinkHasDocument(const CTBAntBusiness& aEngine, const TBSYNCINFO& aInfo) {
  TBANTLIB_DOCINFO doc;
  return aEngine.GetDocInfoById(aInfo.nModuleType, aInfo.nDocId, &doc) == CTBAntBusiness::kOk;
}

}  // namespace

void CTbConfBusinessSink::TbConfSink_OnSyncInfoChanged(const TBSYNCINFO* aInfo) {
  if (!aInfo || !antBusiness_) return;
  // Copied before SetMySyncInfo overwrites it, because the conference kit is given both the new
  // and the old page.
  const TBSYNCINFO old = antBusiness_->GetMySyncInfo();
  TBSYNCINFO shown = *aInfo;
  if (SinkBearsDocument(shown.nModuleType)) {
    // A page of a document this client has not received yet cannot be shown.
    if (!SinkHasDocument(*antBusiness_, shown)) {
      OSKIT_LOG_ERROR("%s,moduletype= %d,docid = %d,pageid = %d, doc not found", __func__, shown.nModuleType,
                      shown.nDocId, shown.nPageId);
      // Leaving here keeps the stored page as it was and tells the conference kit nothing.
      return;
    }
  } else {
    // Away from the documents the local view stays on the one shown last, while it exists.
    const TBSYNCINFO last = antBusiness_->GetPreSynchrInfo();
    // When the last page was not in a document module, or its document is gone, shown keeps the
    // incoming value and the module without documents is what gets stored.
    if (SinkBearsDocument(last.nModuleType) && SinkHasDocument(*antBusiness_, last)) shown = last;
  }
  // Page 0 is replaced for document sharing only, and also when the page came from the last one
  // above. Document 7 with page 0 is stored and reported as document 7, page 1, while a whiteboard
  // page 0 goes through unchanged.
  if (shown.nModuleType == kAntModuleDocShare && shown.nPageId == 0) {
    shown.nPageId = 1;
    OSKIT_LOG_ERROR("%s,pageid error,moduletype= %d,docid = %d,pageid = %d", __func__, shown.nModuleType, shown.nDocId,
                    shown.nPageId);
  }
  // Stored before the conference kit is called, so a kit that asks the annotation engine for its
  // page during the callback finds the new one. The page is stored even when no conference kit is
  // set.
  antBusiness_->SetMySyncInfo(shown);
  if (conf_) conf_->TbConfSink_OnSyncInfoChanged_OldSyncInfo(shown, old);
}

// The page is announced first and then set; the caller sees the result of SetSyncInfo, or -1 when
// there is no conference engine.
int CTbConfBusinessSink::TbAntSink_SetSyncInfo(const TBSYNCINFO& info) {
  if (!conference_) return -1;
  conference_->NotifySyncInfo(&info);
  return conference_->SetSyncInfo(&info);
}

// The conference engine's pointer is handed through without a copy, so its lifetime is the
// engine's matter; callers must expect null.
const TBSYNCINFO* CTbConfBusinessSink::TbAntSink_GetSyncInfo() {
  return conference_ ? conference_->GetSyncInfo() : nullptr;
}

// The lock holds a strong reference for the length of the call, so the receiver cannot be
// destroyed in the middle of an event. If it is already gone or was never set, the event is
// dropped. The other forwarders to this receiver work the same way.
void CTbConfBusinessSink::TbAntSink_OnAntDocAdd(int32_t module, int32_t docId) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAntDocAdd_DocId(module, docId);
}

void CTbConfBusinessSink::TbAntSink_OnAntDocDel(int32_t module, int32_t docId) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAntDocDel_DocId(module, docId);
}

void CTbConfBusinessSink::TbAntSink_OnAntPageAdd(int32_t module, int32_t docId, int32_t pageId) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAntPageAdd_DocId_PageId(module, docId, pageId);
}

void CTbConfBusinessSink::TbAntSink_OnAntPageDel(int32_t module, int32_t docId, int32_t pageId) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAntPageDel_DocId_PageId(module, docId, pageId);
}

void CTbConfBusinessSink::TbAntSink_OnAntPageClearscreen(int32_t module, int32_t docId, int32_t pageId) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAntPageClearscreen_DocId_PageId(module, docId, pageId);
}

// The receiver gets the address of the caller's stroke, not a copy made here, so the pointer is
// good only as long as the caller keeps that object.
void CTbConfBusinessSink::TbAntSink_OnAntStrokeAdd(int32_t module, int32_t docId, int32_t pageId,
                                                   const CAntObjPdu& stroke) {
  if (auto receiver = antSink_.lock())
    receiver->TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(module, docId, pageId, &stroke);
}

void CTbConfBusinessSink::TbAntSink_OnAntStrokeModify(int32_t module, int32_t docId, int32_t pageId,
                                                      const CAntObjPdu& stroke) {
  if (auto receiver = antSink_.lock())
    receiver->TbAntSink_OnAntStrokeModify_DocId_PageId_Stroke(module, docId, pageId, &stroke);
}

void CTbConfBusinessSink::TbAntSink_OnAntStrokeDel(int32_t module, int32_t docId, int32_t pageId,
                                                   const CAntObjPdu& stroke) {
  if (auto receiver = antSink_.lock())
    receiver->TbAntSink_OnAntStrokeDel_DocId_PageId_Stroke(module, docId, pageId, &stroke);
}

// The path argument is ignored and the receiver gets null in its place; the picture travels as
// data and length.
void CTbConfBusinessSink::TbAntSink_OnAntBgPicAdd(const TBANTLIB_BGPICINFO& picture, const char* data, uint32_t length,
                                                  const char*) {
  if (auto receiver = antSink_.lock())
    receiver->TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(picture, data, length, nullptr);
}

void CTbConfBusinessSink::TbAntSink_OnAntBgPicDel(const TBANTLIB_BGPICINFO& picture) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAntBgPicDel(picture);
}

void CTbConfBusinessSink::TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO& picture) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAntWbBgPicAdd(picture);
}

void CTbConfBusinessSink::TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO& picture) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAntWbBgPosModify(picture);
}

void CTbConfBusinessSink::TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO& picture) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAntWbBgPicDel(picture);
}

// Logged before the lock, so the change is on record even when no receiver is there to take it.
void CTbConfBusinessSink::TbAntSink_OnAsAntStatusChanged(bool annotating) {
  OSKIT_LOG_INFO("TbAntSink_OnAsAntStatusChanged, bAntStatus:%d", annotating);
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAsAntStatusChanged(annotating);
}

// The share type is dropped; the receiver learns only that the event took place.
void CTbConfBusinessSink::TbAntSink_OnAsAntASContentPartialHiding(uint8_t) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAsAntASContentPartialHiding();
}
