/*
 * Keeps the list of open documents with their pages, the flat list of page keys used for paging,
 * and the record of the page on screen. A change of the shown page goes through RequestSync, which
 * offers a record to the sink and adopts it in m_mySyncInfo only if the sink returns 0;
 * _NotifyCurPage then reports the page actually adopted. Paging picks a neighbour from m_pageList,
 * while _SetCurShow checks it against m_docInfos, so a page must be in both to be reachable. On
 * removal the view moves first, while the old page's key still marks its place.
 */
#include <algorithm>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"

namespace {

bool IsDocumentModule(int32_t aModule) {
  return aModule == kAntModuleWhiteboard || aModule == kAntModuleAppShare || aModule == kAntModuleDocShare ||
         aModule == kAntModuleVideoScanner;
}

}  // namespace

// The pointer leads into a std::list, so it stays valid while other documents are added or
// removed, until its own entry is erased.
ModuleDocInfo* CTBAntBusiness::FindDocInfo(uint32_t aModule, uint32_t aDocId) const {
  for (const ModuleDocInfo& info : m_docInfos) {
    if (info.nModuleType == aModule && info.nDocId == aDocId) return const_cast<ModuleDocInfo*>(&info);
  }
  return nullptr;
}

TBSYNCINFO CTBAntBusiness::SyncRecord(int32_t aModule, int32_t aDocId, int32_t aPageId) const {
  TBSYNCINFO record;
  record.nValue1 = kSyncFlagEngine;
  record.nModuleType = static_cast<int8_t>(aModule);
  record.nDocId = aDocId;
  record.nPageId = aPageId;
  return record;
}

// Remembers the record for later even if the sink refuses it; m_mySyncInfo changes only on
// acceptance and stays as it is without a sink. It does not report a page change, which is left to
// the caller.
void CTBAntBusiness::RequestSync(const TBSYNCINFO& aInfo) {
  _SetPreSynchrInfo(aInfo);
  if (m_pSink && m_pSink->TbAntSink_SetSyncInfo(aInfo) == 0) m_mySyncInfo = aInfo;
}

// Remembers the last document page or main frame asked for. A record of another module type does
// not replace it, but makes it prove itself: if the remembered page 2 of document 5 has since left
// the list, the module type falls back to the main frame. The document and page ids are left as
// they were.
void CTBAntBusiness::_SetPreSynchrInfo(const TBSYNCINFO& aInfo) {
  if (IsDocumentModule(aInfo.nModuleType)) {
    m_preSynchrInfo = aInfo;
    return;
  }
  if (aInfo.nModuleType == kAntModuleMainFrame) {
    ANT_LOG_INFO("CTBAntBusiness::_SetPreSynchrInfo pInfo->nModuleType == SYNC_MODULETYPE_MAINFRAME ");
    m_preSynchrInfo = aInfo;
    return;
  }
  const ModuleDocInfo* info = FindDocInfo(uint32_t(m_preSynchrInfo.nModuleType), uint32_t(m_preSynchrInfo.nDocId));
  if (info == nullptr ||
      std::find(info->pages.begin(), info->pages.end(), uint32_t(m_preSynchrInfo.nPageId)) == info->pages.end()) {
    m_preSynchrInfo.nModuleType = kAntModuleMainFrame;
  }
}

// Takes the record without asking the sink, unlike RequestSync.
void CTBAntBusiness::SetMySyncInfo(const TBSYNCINFO& aInfo) {
  const std::lock_guard lock(m_storeMutex);
  _SetPreSynchrInfo(aInfo);
  m_mySyncInfo = aInfo;
  _NotifyCurPage();
}

// The annotation status is reported each time a share is on screen, even if the page is the same.
// A page change is reported once: nCurPageId is updated before the sink is called, so repeating
// the same record stays silent.
void CTBAntBusiness::_NotifyCurPage() {
  if (m_mySyncInfo.nModuleType == kAntModuleAppShare && m_pSink) m_pSink->TbAntSink_OnAsAntStatusChanged(m_bAsAntStatus != 0);
  ModuleDocInfo* info = FindDocInfo(uint32_t(m_mySyncInfo.nModuleType), uint32_t(m_mySyncInfo.nDocId));
  if (info == nullptr || info->nCurPageId == uint32_t(m_mySyncInfo.nPageId)) return;
  const uint32_t old = info->nCurPageId;
  info->nCurPageId = uint32_t(m_mySyncInfo.nPageId);
  if (m_pSink) {
    m_pSink->TbAntSink_OnAntCurPageChanged(m_mySyncInfo.nModuleType, m_mySyncInfo.nDocId, int32_t(old), m_mySyncInfo.nPageId);
  }
}

// Refuses an unlisted page before anything changes; the main frame has no entry and skips that
// check. kOk means that the page was requested, not that the sink accepted it: after a refusal
// _NotifyCurPage still sees the former page.
int CTBAntBusiness::_SetCurShow(int32_t aModule, int32_t aDocId, int32_t aPageId, int8_t aStep, int8_t aForward) {
  if (aModule != kAntModuleMainFrame) {
    const ModuleDocInfo* info = FindDocInfo(uint32_t(aModule), uint32_t(aDocId));
    if (info == nullptr) {
      ANT_LOG_ERROR("CTBAntBusiness::_SetCurShow  if (NULL == pInfo) module," << aModule << "docId," << aDocId);
      return kUnknownPage;
    }
    if (std::find(info->pages.begin(), info->pages.end(), uint32_t(aPageId)) == info->pages.end()) {
      ANT_LOG_ERROR("CTBAntBusiness::_SetCurShow  if (!bExist)");
      return kUnknownPage;
    }
  }
  TBSYNCINFO record = SyncRecord(aModule, aDocId, aPageId);
  record.byValue1 = aStep;
  record.byValue2 = aForward;
  RequestSync(record);
  _NotifyCurPage();
  return kOk;
}

int CTBAntBusiness::UpdateCurShow(int32_t aModule, int32_t aDocId, int32_t aPageId, int8_t aStep) {
  const std::lock_guard lock(m_storeMutex);
  return _SetCurShow(aModule, aDocId, aPageId, aStep, 1);
}

// Catches up with the presenter when a page arrives that the meeting already shows. It acts only
// with synchronisation on, for the presenter's own updates, and if the meeting's record names
// exactly this page.
void CTBAntBusiness::_FollowPresenter(uint16_t aAuthor, int32_t aModule, int32_t aDocId, int32_t aPageId) {
  if (m_pSink == nullptr || aAuthor != m_presenterUid || !m_bSynchr) return;
  const TBSYNCINFO* meeting = m_pSink->TbAntSink_GetSyncInfo();
  if (meeting == nullptr || meeting->nModuleType != aModule || meeting->nDocId != aDocId || meeting->nPageId != aPageId) return;
  int32_t flag = kSyncFlagEngine;
  // On the same page and step only the view values can differ. If nValue2 to nValue5 all match
  // there is nothing to do; if nValue2 went from 100 to 150, the request carries
  // kSyncFlagViewOnly. Another page or step keeps kSyncFlagEngine.
  if (m_mySyncInfo.nModuleType == aModule && m_mySyncInfo.nDocId == aDocId && m_mySyncInfo.nPageId == aPageId &&
      m_mySyncInfo.byValue1 == meeting->byValue1) {
    const bool sameView = m_mySyncInfo.nValue2 == meeting->nValue2 && m_mySyncInfo.nValue3 == meeting->nValue3 &&
                          m_mySyncInfo.nValue4 == meeting->nValue4 && m_mySyncInfo.nValue5 == meeting->nValue5;
    if (sameView) return;
    flag = kSyncFlagViewOnly;
  }
  TBSYNCINFO record = *meeting;
  record.nValue1 = flag;
  RequestSync(record);
}

ModuleDocInfo* CTBAntBusiness::_AddModuleDocInfo(uint32_t aModule, uint32_t aDocId, uint32_t aCurPage,
                                                  const std::string& aName, int32_t aWidth, int32_t aHeight) {
  // A known document takes the new current page and size, even a size of 0, but an empty name
  // keeps the old one. Since nCurPageId is set here, _NotifyCurPage reports no change when that
  // same page is shown next.
  if (ModuleDocInfo* existing = FindDocInfo(aModule, aDocId)) {
    existing->nCurPageId = aCurPage;
    if (!aName.empty()) existing->name = aName;
    existing->nWidth = aWidth;
    existing->nHeight = aHeight;
    return existing;
  }
  if (m_pSink) m_pSink->TbAntSink_OnAntDocAdd(int32_t(aModule), int32_t(aDocId));
  ANT_LOG_INFO("CTBAntBusiness::_AddModuleDocInfo() - nModuleType,nDocId" << aModule << aDocId);
  // The entry starts without pages. Its current page can be shown only after
  // _ModifyModuleDocInfo_AddPage has listed it.
  m_docInfos.push_back(ModuleDocInfo{aModule, aDocId, aName, aWidth, aHeight, aCurPage, {}});
  return &m_docInfos.back();
}

// Lists a page, creating the document's entry if needed, and may bring the page on screen. Null is
// no error: it is returned for a page already listed and also when a share's view was switched to
// the new page.
ModuleDocInfo* CTBAntBusiness::_ModifyModuleDocInfo_AddPage(uint32_t aModule, uint32_t aDocId, uint32_t aPageId) {
  ModuleDocInfo* info = FindDocInfo(aModule, aDocId);
  if (info == nullptr) info = _AddModuleDocInfo(aModule, aDocId, aPageId, std::string(), 0, 0);
  if (std::find(info->pages.begin(), info->pages.end(), aPageId) != info->pages.end()) return nullptr;
  ANT_LOG_INFO("CTBAntBusiness::_ModifyModuleDocInfo_AddPage() - nModuleType,nDocId,nPageId" << aModule << aDocId << aPageId);
  info->pages.push_back(aPageId);
  if (m_pSink) {
    m_pSink->TbAntSink_OnAntPageAdd(int32_t(aModule), int32_t(aDocId), int32_t(aPageId));
    // A share on screen moves to its new page at once, as when the annotation status goes from 0
    // to 5 and page 5 is added while page 0 is shown.
    if (aModule == kAntModuleAppShare && m_mySyncInfo.nModuleType == kAntModuleAppShare &&
        uint32_t(m_mySyncInfo.nPageId) != aPageId) {
      RequestSync(SyncRecord(kAntModuleAppShare, int32_t(aDocId), int32_t(aPageId)));
      m_bHasShownPage = 1;
      return nullptr;
    }
    // The first page listed is shown unless a whiteboard, share or document is already on screen;
    // a shown video scanner gives way. The flag is set in either case, so later pages do not take
    // over the view.
    if (!m_bHasShownPage) {
      const int32_t shown = m_mySyncInfo.nModuleType;
      if (shown != kAntModuleWhiteboard && shown != kAntModuleAppShare && shown != kAntModuleDocShare) {
        RequestSync(SyncRecord(int32_t(aModule), int32_t(aDocId), int32_t(aPageId)));
      }
      m_bHasShownPage = 1;
    }
  }
  return info;
}

// Tries the next document, then the previous one, then the main frame. The shown document's keys
// must still be listed, otherwise both searches fail and the view drops to the main frame despite
// other open documents.
void CTBAntBusiness::MoveAwayFromShownDocument() {
  if (NextDoc() != kOk && PrevDoc() != kOk) _SetCurShow(kAntModuleMainFrame, 0, 0, 0, 0);
}

// Moves the view before erasing the entry. The caller removes the page keys afterwards with
// RemoveDocPageKeys, not before.
void CTBAntBusiness::_DelModuleDocInfo(uint32_t aModule, uint32_t aDocId) {
  if (uint32_t(m_mySyncInfo.nModuleType) == aModule && uint32_t(m_mySyncInfo.nDocId) == aDocId) MoveAwayFromShownDocument();
  const auto found = std::find_if(m_docInfos.begin(), m_docInfos.end(), [&](const ModuleDocInfo& aInfo) {
    return aInfo.nModuleType == aModule && aInfo.nDocId == aDocId;
  });
  if (found != m_docInfos.end()) {
    m_docInfos.erase(found);
    if (m_pSink) m_pSink->TbAntSink_OnAntDocDel(int32_t(aModule), int32_t(aDocId));
    if (m_docInfos.empty()) m_bHasShownPage = 0;
  }
  if (m_docInfos.empty()) {
    TBSYNCINFO nothing;
    nothing.nModuleType = kAntModuleNoDocument;
    RequestSync(nothing);
    // Without synchronisation, the view can still name the erased document, for example when the
    // sink refused the move above. The first remaining document is then requested at its current
    // page.
    if (!m_bSynchr) m_bHasShownPage = 0;
  } else if (!m_bSynchr && uint32_t(m_mySyncInfo.nModuleType) == aModule && uint32_t(m_mySyncInfo.nDocId) == aDocId) {
    const ModuleDocInfo& first = m_docInfos.front();
    RequestSync(SyncRecord(int32_t(first.nModuleType), int32_t(first.nDocId), int32_t(first.nCurPageId)));
  }
}

// The sink is told and the view moved while the page is still listed. A share leaves its document
// altogether; elsewhere the next key is tried, then the previous one, which may belong to another
// document, and at last the main frame. The page's key is left for the caller to remove.
void CTBAntBusiness::_DelModuleDocInfoPage(uint32_t aModule, uint32_t aDocId, uint32_t aPageId) {
  ModuleDocInfo* info = FindDocInfo(aModule, aDocId);
  if (info == nullptr) return;
  if (m_pSink) m_pSink->TbAntSink_OnAntPageDel(int32_t(aModule), int32_t(aDocId), int32_t(aPageId));
  const bool shownDoc = uint32_t(m_mySyncInfo.nModuleType) == aModule && uint32_t(m_mySyncInfo.nDocId) == aDocId;
  if (aModule == kAntModuleAppShare) {
    if (shownDoc) MoveAwayFromShownDocument();
  } else if (shownDoc && uint32_t(m_mySyncInfo.nPageId) == aPageId) {
    if (PageNext(0, nullptr) != kOk && PagePrevious(0, nullptr) != kOk) _SetCurShow(kAntModuleMainFrame, 0, 0, 0, 0);
  }
  // The move runs sink callbacks, so the entry is looked up again instead of keeping the earlier
  // pointer across them.
  info = FindDocInfo(aModule, aDocId);
  if (info != nullptr) info->pages.erase(std::remove(info->pages.begin(), info->pages.end(), aPageId), info->pages.end());
}

// Inserts at the sorted position and skips duplicates. Paging follows this order, and NextDoc and
// PrevDoc need the keys of one document to lie next to each other.
void CTBAntBusiness::AddPageKey(const PageKey& aKey) {
  const auto at = std::lower_bound(m_pageList.begin(), m_pageList.end(), aKey);
  if (at == m_pageList.end() || *at != aKey) m_pageList.insert(at, aKey);
}

void CTBAntBusiness::RemovePageKey(const PageKey& aKey) {
  m_pageList.erase(std::remove(m_pageList.begin(), m_pageList.end(), aKey), m_pageList.end());
}

void CTBAntBusiness::RemoveDocPageKeys(uint32_t aModule, uint32_t aDocId) {
  std::erase_if(m_pageList, [&](const PageKey& aKey) { return aKey.nModuleType == aModule && aKey.nDocId == aDocId; });
}

// A step of -1 counts as step 0, so page 7 without a step finds the key of page 7, step 0. The
// result is -1 if the shown page has no key, as on the main frame.
int CTBAntBusiness::ShownKeyIndex() const {
  const PageKey shown{uint32_t(m_mySyncInfo.nModuleType), uint32_t(m_mySyncInfo.nDocId), uint32_t(m_mySyncInfo.nPageId),
                      uint8_t(m_mySyncInfo.byValue1 == -1 ? 0 : m_mySyncInfo.byValue1)};
  const auto found = std::find(m_pageList.begin(), m_pageList.end(), shown);
  return found == m_pageList.end() ? -1 : static_cast<int>(found - m_pageList.begin());
}

int CTBAntBusiness::ShowKey(const PageKey& aKey, int8_t aForward) {
  _SetCurShow(int32_t(aKey.nModuleType), int32_t(aKey.nDocId), int32_t(aKey.nPageId), int8_t(aKey.byStep), aForward);
  return kOk;
}

int CTBAntBusiness::CurPageIndex() const {
  const std::lock_guard lock(m_storeMutex);
  return ShownKeyIndex();
}

// With three keys and the first shown, wrapping goes to index 2; without it aIndex becomes -1 and
// nothing moves. If the shown page has no key, the last page is shown and aIndex receives the
// count, here 3, rather than a position.
int CTBAntBusiness::PagePrevious(int aWrap, int* aIndex) {
  const std::lock_guard lock(m_storeMutex);
  const int count = static_cast<int>(m_pageList.size());
  int index = 0;
  if (count == 0) {
    if (aIndex) *aIndex = 0;
    return kMissing;
  }
  const int match = ShownKeyIndex();
  if (match < 0) {
    if (aIndex) *aIndex = count;
    return ShowKey(m_pageList.back(), 0);
  }
  if (match == 0) {
    if (!aWrap) {
      if (aIndex) *aIndex = -1;
      return kMissing;
    }
    index = count - 1;
  } else {
    index = match - 1;
  }
  if (aIndex) *aIndex = index;
  return ShowKey(m_pageList[size_t(index)], 0);
}

// With three keys, index 1 leads to 2. From index 2, or from a page without a key, only wrapping
// moves on, to the first key. Otherwise kMissing is returned, and aIndex is set to the count
// without a key but left untouched at the end of the list.
int CTBAntBusiness::PageNext(int aWrap, int* aIndex) {
  const std::lock_guard lock(m_storeMutex);
  const int count = static_cast<int>(m_pageList.size());
  const int match = ShownKeyIndex();
  if (match >= 0 && match + 1 < count) {
    if (aIndex) *aIndex = match + 1;
    return ShowKey(m_pageList[size_t(match + 1)], 1);
  }
  if (aWrap && count > 0) {
    if (aIndex) *aIndex = 0;
    return ShowKey(m_pageList.front(), 1);
  }
  if (aIndex && match < 0) *aIndex = count;
  return kMissing;
}

// Shows the key just before the shown document's first one, which is the previous document's last
// page. With keys for document 4, pages 1 and 2, and document 9, page 1, going back from 9 shows
// page 2 of 4. It does not wrap.
int CTBAntBusiness::PrevDoc() {
  const std::lock_guard lock(m_storeMutex);
  const auto first = std::find_if(m_pageList.begin(), m_pageList.end(), [&](const PageKey& aKey) {
    return aKey.nModuleType == uint32_t(m_mySyncInfo.nModuleType) && aKey.nDocId == uint32_t(m_mySyncInfo.nDocId);
  });
  if (first == m_pageList.end() || first == m_pageList.begin()) return kMissing;
  return ShowKey(*(first - 1), 0);
}

// Shows the first key after the shown document's run, so the next document opens at its first key:
// in the same example, 4 leads to page 1 of 9. The last document gives kMissing, which lets
// MoveAwayFromShownDocument try PrevDoc.
int CTBAntBusiness::NextDoc() {
  const std::lock_guard lock(m_storeMutex);
  const auto shownDoc = [&](const PageKey& aKey) {
    return aKey.nModuleType == uint32_t(m_mySyncInfo.nModuleType) && aKey.nDocId == uint32_t(m_mySyncInfo.nDocId);
  };
  const auto first = std::find_if(m_pageList.begin(), m_pageList.end(), shownDoc);
  if (first == m_pageList.end()) return kMissing;
  const auto after = std::find_if_not(first, m_pageList.end(), shownDoc);
  if (after == m_pageList.end()) return kMissing;
  return ShowKey(*after, 1);
}
