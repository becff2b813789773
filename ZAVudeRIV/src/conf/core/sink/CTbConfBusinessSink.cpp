#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"

int CTbConfBusinessSink::TbAntSink_SetSyncInfo(const TBSYNCINFO& info) {
  if (!conference_) return 1;
  conference_->NotifySyncInfo(&info);
  return conference_->SetSyncInfo(&info);
}

const TBSYNCINFO* CTbConfBusinessSink::TbAntSink_GetSyncInfo() {
  return conference_ ? conference_->GetSyncInfo() : nullptr;
}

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

void CTbConfBusinessSink::TbAntSink_OnAsAntStatusChanged(bool annotating) {
  m_asAnnotating = annotating;
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAsAntStatusChanged(annotating);
}

void CTbConfBusinessSink::TbAntSink_OnAsAntASContentPartialHiding(uint8_t) {
  if (auto receiver = antSink_.lock()) receiver->TbAntSink_OnAsAntASContentPartialHiding();
}
