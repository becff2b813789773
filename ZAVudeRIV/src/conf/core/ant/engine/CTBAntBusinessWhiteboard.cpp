/*
 * Adds and deletes whiteboard pages for the presenter, and edits strokes and pictures for a user
 * with the annotation right. A whiteboard page is held in three places that must agree: the
 * CAntDoc model, the page list of its ModuleDocInfo and the page keys. Stroke and picture calls
 * ask ShownPage for their target and address it by the module and document of m_mySyncInfo. All
 * methods but _DelPage lock m_storeMutex, and some call each other while holding it, so it must be
 * a recursive mutex.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntDataTree.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/engine/cfg/ITbConfCfg.h"

// Creates the next whiteboard page, records it and asks for it to be shown. Presenter right,
// document and page limit are checked first, so a refusal there leaves the page counter and the
// page records as they were.
int CTBAntBusiness::AddWhiteboardPage() {
  const std::lock_guard lock(m_storeMutex);
  if (m_myUid != m_presenterUid) {
    ANT_LOG_ERROR("CTBAntBusiness::AddWhiteboardPage() - permission denied,need presenter");
    return kNeedPresenter;
  }
  // A missing module is only logged here, because _CreateModule is called in either case.
  if (FindModule(kAntModuleWhiteboard) == nullptr) {
    ANT_LOG_ERROR("CTBAntBusiness::AddWhiteboardPage() - need to create wb module");
  }
  CAntDoc* doc = _CreateModule(kAntModuleWhiteboard)->CreateDoc(kWhiteboardDoc, false);
  if (doc == nullptr) {
    ANT_LOG_ERROR("CTBAntBusiness::AddWhiteboardPage() - need to create wb doc");
    return kMissing;
  }
  ModuleDocInfo* info = FindDocInfo(kAntModuleWhiteboard, kWhiteboardDoc);
  // The limit is checked only when the document already has a record; without one there are no
  // recorded pages to count.
  if (info != nullptr) {
    if (m_pITbConfCfg == nullptr) {
      ANT_LOG_ERROR("CTBAntBusiness::AddWhiteboardPage() - NULL == m_pITbConfCfg");
      return kPageLimit;
    }
    const int32_t configured = m_pITbConfCfg->GetWhiteboardPageLimit();
    // A configured 0 selects kDefaultPageLimit. With a limit of 8, the eighth page is still added,
    // since 7 are recorded, and the ninth is refused.
    const size_t limit = static_cast<size_t>(configured == 0 ? kDefaultPageLimit : configured);
    if (info->pages.size() >= limit) {
      ANT_LOG_ERROR("CTBAntBusiness::AddWhiteboardPage() - max page number,cur page number:%d, max:%d" << info->pages.size()
                                                                                                    << limit);
      return kPageLimit;
    }
  } else {
    ANT_LOG_ERROR("CTBAntBusiness::AddWhiteboardPage() - NULL == pDocInfo");
    info = _AddModuleDocInfo(kAntModuleWhiteboard, kWhiteboardDoc, 0, std::string(), CAntPage::kDefaultWidth,
                             CAntPage::kDefaultHeight);
  }
  // Must come before the page is recorded: the empty list is what marks the first page, and later
  // pages do not announce the whiteboard again.
  if (info->pages.empty()) m_network.HandleFromAnnotationShowWhiteboard(true);
  // The counter moves before the page exists, so a failed CreatePage uses up its number and the
  // next attempt takes a new one.
  const uint32_t pageId = ++m_nWBPageIndex;
  ANT_LOG_ERROR("CTBAntBusiness::AddWhiteboardPage,m_nWBPageIndex," << m_nWBPageIndex);
  if (doc->CreatePage(static_cast<int32_t>(pageId), false) == nullptr) return kMissing;
  // The record and the page key are written only once the model has the page. _DelPage takes both
  // away again.
  _ModifyModuleDocInfo_AddPage(kAntModuleWhiteboard, kWhiteboardDoc, pageId);
  AddPageKey({kAntModuleWhiteboard, kWhiteboardDoc, pageId, 0});
  // Starts from a copy, so fields not set below keep their current values, and m_mySyncInfo itself
  // is not touched here.
  TBSYNCINFO shown = m_mySyncInfo;
  shown.nValue1 = kSyncFlagEngine;
  shown.nModuleType = kAntModuleWhiteboard;
  shown.nDocId = kWhiteboardDoc;
  shown.nPageId = static_cast<int32_t>(pageId);
  shown.nValue2 = 0;
  shown.nValue3 = 0;
  shown.nValue4 = CAntPage::kDefaultWidth;
  shown.nValue5 = CAntPage::kDefaultHeight;
  RequestSync(shown);
  _NotifyCurPage();
  return kOk;
}

// Deletes one page, first on the network and then locally; the whole document goes with its last
// page. The results of the network calls are not looked at, and the answer is kOk even when no
// such page is recorded.
int CTBAntBusiness::DelWhiteboardPage(uint32_t aPageId) {
  const std::lock_guard lock(m_storeMutex);
  if (m_myUid != m_presenterUid) {
    ANT_LOG_ERROR("CTBAntBusiness::DelWhiteboardPage() - permission denied,need presenter");
    return kNeedPresenter;
  }
  // The strokes go first, then the page in its three stages, then its tab and its background
  // picture.
  m_network.HandleFromAnnotationDelStroke(kAntModuleWhiteboard, kWhiteboardDoc, aPageId);
  m_network.HandleFromAnnotationPagePdu(kAntModuleWhiteboard, CAntNetwork::kPageDeleting, kWhiteboardDoc, aPageId);
  m_network.HandleFromAnnotationPagePdu(kAntModuleWhiteboard, CAntNetwork::kPageDelete, kWhiteboardDoc, aPageId);
  m_network.HandleFromAnnotationPagePdu(kAntModuleWhiteboard, CAntNetwork::kPageDeleted, kWhiteboardDoc, aPageId);
  m_network.HandleFromAnnotationTabPdu(kAntModuleWhiteboard, CAntNetwork::kTabDelete, kWhiteboardDoc, aPageId);
  m_network.HandleFromDelWbBgpic(kWhiteboardDoc, static_cast<int32_t>(aPageId));
  _DelPage(kAntModuleWhiteboard, kWhiteboardDoc, static_cast<int32_t>(aPageId));
  // Looked up after _DelPage, so that the list no longer holds the deleted page. With no record
  // the document is not torn down.
  const ModuleDocInfo* info = FindDocInfo(kAntModuleWhiteboard, kWhiteboardDoc);
  if (info != nullptr && info->pages.empty()) {
    ANT_LOG_ERROR("CTBAntBusiness::DelWhiteboardPage() - 0 == pDocInfo->pages.size()");
    // The record behind info goes away here, so info must not be used below this line.
    _DelModuleDocInfo(kAntModuleWhiteboard, kWhiteboardDoc);
    if (CAntModule* module = FindModule(kAntModuleWhiteboard)) module->DeleteDoc(kWhiteboardDoc);
    m_network.HandleFromAnnotationDocPdu(kAntModuleWhiteboard, CAntNetwork::kDocDelete, kWhiteboardDoc);
    m_network.HandleFromAnnotationShowWhiteboard(false);
  }
  return kOk;
}

// Deletes from the newest page back: pages 3, 5, 7 go as 7, 5, 3. The loop ends because each
// DelWhiteboardPage takes its page off the recorded list.
int CTBAntBusiness::DelAllWhiteboard() {
  const std::lock_guard lock(m_storeMutex);
  if (m_myUid != m_presenterUid) {
    ANT_LOG_ERROR("CTBAntBusiness::DelAllWhiteboard() - permission denied,need presenter");
    return kNeedPresenter;
  }
  while (const ModuleDocInfo* info = FindDocInfo(kAntModuleWhiteboard, kWhiteboardDoc)) {
    if (info->pages.empty()) break;
    // Read before the call, because deleting the last page also deletes the record that info
    // points to.
    const bool last = info->pages.size() == 1;
    DelWhiteboardPage(info->pages.back());
    if (last) break;
  }
  return kOk;
}

// Stamps the caller's stroke with the own uid, name and conference time, then adds a copy to the
// shown page. The stamp stays on the caller's object even when the page is missing.
int CTBAntBusiness::AddStroke(CAntObjPdu& aStroke) {
  const std::lock_guard lock(m_storeMutex);
  if (!m_bAntPermission) {
    ANT_LOG_ERROR("CTBAntBusiness::AddStroke() - permission denied");
    return kNoPermission;
  }
  aStroke.SetOwner(m_myUid);
  aStroke.SetText(m_strMyName.c_str());
  aStroke.SetTime(m_tree->ConferenceClock());
  CAntPage* page = ShownPage("CTBAntBusiness::AddStroke() - ", "need to create wb module", "need to create wb doc",
                             "need to create wb page");
  if (page == nullptr) return kMissing;
  const std::unique_ptr<CAntObjPdu> copy = aStroke.Clone();
  copy->SetText(m_strMyName.c_str());
  // Asked before AddAnt, so it is the id that was next before this stroke was added. The caller's
  // stroke receives it whatever AddAnt returns.
  const int next = page->GetNextStrokeId();
  const int result = page->AddAnt(m_mySyncInfo.nModuleType, m_mySyncInfo.nDocId, *copy, false);
  aStroke.SetId(next);
  return result == 0 ? kOk : kMissing;
}

// Stamps the stroke like AddStroke but leaves its id alone, as the caller's object already carries
// one.
int CTBAntBusiness::ModifyStroke(CAntObjPdu& aStroke) {
  const std::lock_guard lock(m_storeMutex);
  if (!m_bAntPermission) {
    ANT_LOG_ERROR("CTBAntBusiness::ModifyStroke() - permission denied");
    return kNoPermission;
  }
  aStroke.SetOwner(m_myUid);
  aStroke.SetText(m_strMyName.c_str());
  aStroke.SetTime(m_tree->ConferenceClock());
  CAntPage* page = ShownPage("CTBAntBusiness::ModifyStroke() - ", "need to create wb module", "need to create wb doc",
                             "need to create wb page");
  if (page == nullptr) return kMissing;
  // The clone is a temporary that dies at the end of this statement, so UpdateAnt must not keep a
  // reference to it.
  return page->UpdateAnt(m_mySyncInfo.nModuleType, m_mySyncInfo.nDocId, *aStroke.Clone(), false) == 0 ? kOk : kMissing;
}

// Passes further data of a stroke to the shown page, with the same stamp as AddStroke. Text
// objects are refused with kMissing, after they have been stamped.
int CTBAntBusiness::AppendStroke(CAntObjPdu& aStroke) {
  const std::lock_guard lock(m_storeMutex);
  if (!m_bAntPermission) {
    ANT_LOG_ERROR("CTBAntBusiness::AppendStroke() - permission denied");
    return kNoPermission;
  }
  aStroke.SetOwner(m_myUid);
  aStroke.SetText(m_strMyName.c_str());
  aStroke.SetTime(m_tree->ConferenceClock());
  CAntPage* page = ShownPage("CTBAntBusiness::AppendStroke() - ", "need to create wb module", "need to create wb doc",
                             "need to create wb page");
  if (page == nullptr) return kMissing;
  if (aStroke.GetType() == CAntObjPdu::kText) {
    ANT_LOG_ERROR("CTBAntBusiness::AppendStroke() - don't support this type=" << aStroke.GetType());
    return kMissing;
  }
  return page->AppendAnt(m_mySyncInfo.nModuleType, m_mySyncInfo.nDocId, *aStroke.Clone(), false) == 0 ? kOk : kMissing;
}

// Places a picture on the shown page, for the whiteboard module only. A null path is passed on as
// an empty one.
int CTBAntBusiness::InsertImage(const char* aPath, int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight) {
  const std::lock_guard lock(m_storeMutex);
  if (!m_bAntPermission) {
    ANT_LOG_ERROR("CTBAntBusiness::AddWhiteboardPage() - permission denied");
    return kNoPermission;
  }
  if (m_mySyncInfo.nModuleType != kAntModuleWhiteboard) {
    ANT_LOG_ERROR("CTBAntBusiness::AddWhiteboardPage() - insert image denied,wb only");
    return kWhiteboardOnly;
  }
  CAntPage* page = ShownPage("CTBAntBusiness::AddWhiteboardPage() - ", "need to create wb module", "need to create wb doc",
                             "need to create wb page");
  if (page == nullptr) return kMissing;
  // The own arrow is removed before the picture goes in. Its result is ignored, so a failure here
  // does not stop the insertion.
  DelStrokeArrow();
  return page->InsertImage(m_mySyncInfo.nModuleType, m_mySyncInfo.nDocId, m_myUid, aPath ? aPath : "", aLeft, aTop,
                           aWidth, aHeight) == 0
             ? kOk
             : kMissing;
}

int CTBAntBusiness::DelStrokeArrow() {
  const std::lock_guard lock(m_storeMutex);
  CAntPage* page = ShownPage("CTBAntBusiness::DelStrokeArrow() - ", "need to create wb module", "need to create wb doc",
                             "need to create wb page");
  if (page == nullptr) return kMissing;
  return page->DelArrowAnt(m_mySyncInfo.nModuleType, m_mySyncInfo.nDocId, m_myUid) == 0 ? kOk : kMissing;
}

// Clears the shown page between a begin and an end message to the network. Only the result of the
// end message decides the return value; the earlier ones are just logged.
int CTBAntBusiness::ClearAllStroke() {
  const std::lock_guard lock(m_storeMutex);
  if (!m_bAntPermission) {
    ANT_LOG_ERROR("CTBAntBusiness::ClearAllStroke() - permission denied");
    return kNoPermission;
  }
  CAntPage* page = ShownPage("CTBAntBusiness::ClearAllStroke() - ", "no module", "no doc", "no page");
  if (page == nullptr) return kMissing;
  // Copied once, so that begin, event and end name the same page even if m_mySyncInfo changes
  // during the calls.
  const int32_t module = m_mySyncInfo.nModuleType;
  const int32_t docId = m_mySyncInfo.nDocId;
  const int32_t pageId = m_mySyncInfo.nPageId;
  int result = m_network.HandleFromAnnotationClearAll(module, uint32_t(docId), uint32_t(pageId), m_myUid, true);
  ANT_LOG_ERROR("CTBAntBusiness::ClearAllStroke() - begin clear all ant,ret = " << result);
  page->BeginClear(false);
  result = page->ClearAllAnt(module, docId, false);
  ANT_LOG_ERROR("CTBAntBusiness::ClearAllStroke() - ing... clear all ant,ret = " << result);
  // The sink hears of the clearing before EndClear, while the page is still in its clearing state
  // and the mutex is held.
  if (m_pSink) m_pSink->TbAntSink_OnAntPageClearscreen(module, docId, pageId);
  page->EndClear();
  result = m_network.HandleFromAnnotationClearAll(module, uint32_t(docId), uint32_t(pageId), m_myUid, false);
  ANT_LOG_ERROR("CTBAntBusiness::ClearAllStroke() - end clear all ant,ret = " << result);
  return result == 0 ? kOk : kMissing;
}

// Removes a page from the model and, for the whiteboard only, from the record and the page keys. A
// missing module or document is passed over, and the whiteboard records are still tidied. It takes
// no lock itself; DelWhiteboardPage calls it with m_storeMutex held.
void CTBAntBusiness::_DelPage(int32_t aModule, int32_t aDocId, int32_t aPageId) {
  if (CAntModule* module = FindModule(aModule)) {
    if (CAntDoc* doc = module->FindDoc(aDocId)) doc->DeletePage(aPageId);
  }
  if (aModule == kAntModuleWhiteboard) {
    _DelModuleDocInfoPage(uint32_t(aModule), uint32_t(aDocId), uint32_t(aPageId));
    // The last member must be 0, as in AddWhiteboardPage, because PageKey compares all four
    // members.
    RemovePageKey({uint32_t(aModule), uint32_t(aDocId), uint32_t(aPageId), 0});
  }
}
