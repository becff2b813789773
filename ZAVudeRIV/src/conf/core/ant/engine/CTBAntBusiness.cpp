/*
 * Connects the meeting's data tree to the modules, documents and pages the views show. Updates
 * enter through OnResourceUpdate, are checked by the writer rules and then go to a handler chosen
 * by the first names of their path. Views read the result through getters, by ids, by index or by
 * page pointer. Store and getters share m_storeMutex, which must be recursive because locked
 * methods call other locked ones. Until a roster is set, resource updates are dropped.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntDataTree.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSConvertRtWatchdog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "platform/sdemp/SdempPathNames.h"
#include "platform/sdemp/SdempUid.h"

// Named, not anonymous: the sources of a library compile in batches, where anonymous names meet.
namespace tb_ant_business {

// The shared modules' information: "/MeetingMgr/Info" and what lies under it.
bool IsModuleInfo(const std::vector<std::string>& aNames) {
  // Whole names are compared, so "/MeetingMgr/Info/DS/5" matches and "/MeetingMgr/Information"
  // does not.
  return aNames.size() >= 2 && aNames[0] == "MeetingMgr" && aNames[1] == "Info";
}

}  // namespace tb_ant_business

using tb_ant_business::IsModuleInfo;

// The tree must not be null: m_network is built on a reference to it. Members are built in the
// order of their declaration, so m_tree has to stay declared ahead of m_network. A null watchdog
// is replaced by the default one.
CTBAntBusiness::CTBAntBusiness(std::unique_ptr<IAntDataTree> aTree, uint16_t aMyUid, std::string aMyName,
                               std::unique_ptr<IDSConvertWatchdog> aWatchdog)
    : m_tree(std::move(aTree)),
      m_myUid(aMyUid),
      m_strMyName(std::move(aMyName)),
      m_network(*m_tree),
      m_serverConvert(this, aWatchdog ? std::move(aWatchdog) : std::make_unique<CDSConvertRtWatchdog>()) {
  m_preSynchrInfo.nModuleType = kAntModuleMainFrame;
  // The object itself is the user data of each registration, which is how the static callback
  // finds its way back. A failed registration is only logged.
  for (const char* path : kRegisteredPaths) {
    const int32_t result = m_network.Register(path, &CTBAntBusiness::OnResourceUpdate, this);
    ANT_LOG_INFO("CTBAntBusiness::CTBAntBusiness()regist " << path << ",nRet," << result);
  }
}

CTBAntBusiness::~CTBAntBusiness() {
  const std::lock_guard lock(m_storeMutex);
  // The modules were given pointers to the network and to this object, so they are destroyed while
  // both still exist.
  m_modules.clear();
  m_docInfos.clear();
  // After this no update reaches the object.
  for (const char* path : kRegisteredPaths) {
    m_network.Register(path, nullptr, nullptr);
  }
}

void CTBAntBusiness::SetSink(ITbAntSink* aSink) {
  const std::lock_guard lock(m_storeMutex);
  // Must be set before the two calls below, because a module receives the sink when it is created;
  // one that already exists is returned unchanged.
  m_pSink = aSink;
  _CreateModule(kAntModuleWhiteboard);
  _CreateModule(kAntModuleAppShare);
}

void CTBAntBusiness::SetLocalTempDirPath(const char* aPath) {
  const std::lock_guard lock(m_storeMutex);
  // A null path keeps the folder set before.
  if (aPath == nullptr) return;
  m_strTempDirPath = aPath;
  SetNDFTempPath(aPath);
  ANT_LOG_INFO("CTBAntBusiness::SetLocalTempDirPath,SetNDFTempPath,path," << m_strTempDirPath);
}

CAntModule* CTBAntBusiness::FindModule(int32_t aModuleType) const {
  for (const auto& module : m_modules) {
    if (module->GetModuleType() == aModuleType) return module.get();
  }
  return nullptr;
}

// Finds the module or makes it, so the result is never null and there is at most one module per
// type.
CAntModule* CTBAntBusiness::_CreateModule(int32_t aModuleType) {
  if (CAntModule* existing = FindModule(aModuleType)) {
    ANT_LOG_INFO("CTBAntBusiness::_CreateModule() - The existing module" << aModuleType);
    return existing;
  }
  // The list holds pointers, so a module's address stays valid when the list grows.
  m_modules.push_back(std::make_unique<CAntModule>(aModuleType, m_pSink, &m_network, this));
  return m_modules.back().get();
}

// Entry point for data the tree delivers. The meaning of the values depends on the message type;
// types other than the two handled here are ignored with 0.
int32_t CTBAntBusiness::OnResourceUpdate(void* aUserData, uint32_t aHandle, int16_t aMsgType, uint32_t aValue1,
                                         uint32_t aValue2, void* aData) {
  (void)aHandle;
  auto* self = static_cast<CTBAntBusiness*>(aUserData);
  if (self == nullptr) return 0;
  if (aMsgType == SDEMP_MSG_TYPE_PEER_MESSAGE) {
    const auto* message = static_cast<const sdemp_buffer*>(aData);
    // For a peer message aValue2 carries the sixteen-bit id handed on here, not a count, and aData
    // is a single buffer.
    if (message != nullptr) self->OnRecvGWMsg(static_cast<uint16_t>(aValue2), message->data, message->len);
    return 0;
  }
  if (aMsgType != SDEMP_MSG_TYPE_RESOURCE_UPDATE) return 0;
  // Only the low half is the count: 0x00030002 announces two records.
  const uint32_t count = aValue2 & 0xFFFF;
  const auto* updates = static_cast<const sdemp_update_record*>(aData);
  if (count == 0 || updates == nullptr) return 1;
  for (uint32_t i = 0; i < count; ++i) {
    // The lock is taken anew for each record, so a reader on another thread can see the store
    // between two updates of one batch.
    self->OnRecvResourceUpdate_MeetingMgr(updates[i]);
  }
  return 0;
}

void CTBAntBusiness::OnRecvResourceUpdate_MeetingMgr(const sdemp_update_record& aUpdate) {
  const std::lock_guard lock(m_storeMutex);
  // Without a roster a writer's rights cannot be judged, so the update is dropped and not kept for
  // later.
  if (aUpdate.path == nullptr || m_pRoster == nullptr) return;
  // Nothing of the update may be applied before this check. The rules get this object to ask about
  // rights and the sharer, and do so with the lock already held.
  if (!m_writerRules.Allows(aUpdate, *this)) return;
  const std::string_view path = aUpdate.path;
  // Searching backwards from position 0 tests only the start of the path; updates beginning with
  // "/AS" are left out of the log.
  if (path.rfind("/AS", 0) != 0) {
    ANT_LOG_INFO("CTBAntBusiness::OnRecvResourceUpdate_MeetingMgr -- path = ," << aUpdate.path << ", action = " << int(aUpdate.action));
  }
  // By the whole names the writer rules judged the writer by.
  const std::vector<std::string> names = SdempPathNames(path);
  // This view points into names, which must therefore outlive it. A path without names gives an
  // empty view and matches no folder.
  const std::string_view folder = names.empty() ? std::string_view() : std::string_view(names[0]);
  // Paths under other folders end here without effect, and so does one under "MeetingMgr" whose
  // second name is not "Info".
  if (folder == "BGPIC") {
    HandleBgpic(aUpdate);
  } else if (IsModuleInfo(names)) {
    HandleModuleInfo(aUpdate);
  } else if (folder == "Ant") {
    HandleAnt(aUpdate);
  } else if (folder == "AS") {
    HandleAsVideo(aUpdate);
  }
}

// Gives 0 as long as no roster is set.
uint16_t CTBAntBusiness::GetGatewayUid() const {
  const std::lock_guard lock(m_storeMutex);
  return m_pRoster != nullptr ? m_pRoster->GatewayUid() : 0;
}

// Without a roster nobody is a presenter, and likewise nobody may annotate. Neither method takes
// the lock, unlike GetGatewayUid.
bool CTBAntBusiness::IsPresenter(TBUserID aUid) { return m_pRoster != nullptr && m_pRoster->IsPresenter(aUid); }

bool CTBAntBusiness::MayAnnotate(TBUserID aUid) { return m_pRoster != nullptr && m_pRoster->MayAnnotate(aUid); }

// Tells whose sharing an update concerns. When the update creates or changes the information, the
// sharer is the one named in its own data, as the stored information is not yet updated; otherwise
// it is the one already stored. Such an update without data yields 0. The path must not be null.
TBUserID CTBAntBusiness::AppShareSharer(const sdemp_update_record& aUpdate) {
  const bool changesInfo = IsModuleInfo(SdempPathNames(aUpdate.path)) &&
                           (aUpdate.action == CAntNetwork::kCreate || aUpdate.action == CAntNetwork::kModify);
  if (!changesInfo) return static_cast<TBUserID>(m_asInfo.GetIdHigh());
  if (aUpdate.param_bs.data == nullptr || aUpdate.param_bs.len == 0) return 0;
  CASInfo named;
  // The archive wants a writable pointer, hence the cast; the bytes are only read here.
  CTBMemArchive archive(reinterpret_cast<unsigned char*>(const_cast<char*>(aUpdate.param_bs.data)), aUpdate.param_bs.len,
                        false);
  named.SerializeFromArchive(archive);
  return static_cast<TBUserID>(named.GetIdHigh());
}

// Follows the local sync position from module to document to page without creating any of them.
// The first one missing is logged with the caller's text for that level, and the result is null.
// It takes no lock itself.
CAntPage* CTBAntBusiness::ShownPage(const char* aWhere, const char* aModuleText, const char* aDocText,
                                    const char* aPageText) const {
  CAntModule* module = FindModule(m_mySyncInfo.nModuleType);
  if (module == nullptr) {
    ANT_LOG_ERROR(aWhere << aModuleText);
    return nullptr;
  }
  CAntDoc* doc = module->FindDoc(m_mySyncInfo.nDocId);
  if (doc == nullptr) {
    ANT_LOG_ERROR(aWhere << aDocText);
    return nullptr;
  }
  CAntPage* page = doc->FindPage(m_mySyncInfo.nPageId);
  if (page == nullptr) ANT_LOG_ERROR(aWhere << aPageText);
  return page;
}

int CTBAntBusiness::GetDocInfo(uint32_t aIndex, TBANTLIB_DOCINFO* aInfo) const {
  const std::lock_guard lock(m_storeMutex);
  if (aInfo == nullptr || aIndex >= m_docInfos.size()) return kMissing;
  // The index is a position in the current list, so it may name another document after one is
  // added or removed.
  const ModuleDocInfo& info = *std::next(m_docInfos.begin(), aIndex);
  *aInfo = TBANTLIB_DOCINFO{int32_t(info.nModuleType), int32_t(info.nDocId), info.name, info.nCurPageId,
                            m_asInfo.GetPartialHiding()};
  return kOk;
}

int CTBAntBusiness::GetDocInfoById(int32_t aModule, int32_t aDocId, TBANTLIB_DOCINFO* aInfo) const {
  const std::lock_guard lock(m_storeMutex);
  const ModuleDocInfo* info = FindDocInfo(uint32_t(aModule), uint32_t(aDocId));
  if (info == nullptr || aInfo == nullptr) return kMissing;
  *aInfo = TBANTLIB_DOCINFO{int32_t(info->nModuleType), int32_t(info->nDocId), info->name, info->nCurPageId,
                            m_asInfo.GetPartialHiding()};
  return kOk;
}

uint32_t CTBAntBusiness::GetPageCount(int32_t aModule, int32_t aDocId) const {
  const std::lock_guard lock(m_storeMutex);
  const ModuleDocInfo* info = FindDocInfo(uint32_t(aModule), uint32_t(aDocId));
  // The answer 0 stands both for an unlisted document and for a listed one without pages.
  return info == nullptr ? 0 : static_cast<uint32_t>(info->pages.size());
}

int CTBAntBusiness::GetPageInfoById(int32_t aModule, int32_t aDocId, int32_t aPageId, TBANTLIB_PAGEINFO* aInfo) {
  const std::lock_guard lock(m_storeMutex);
  // This lookup can create the module and document objects of a listed document, which is why the
  // method is not const.
  CAntPage* page = PageHandleByPageId(aModule, aDocId, aPageId);
  if (page == nullptr || aInfo == nullptr) return kMissing;
  *aInfo = TBANTLIB_PAGEINFO{page->GetPageId(), page->GetWidth(), page->GetHeight(), page->GetName(),
                             page->GetPicWidth(), page->GetPicHeight()};
  return kOk;
}

int CTBAntBusiness::GetDocSize(int32_t aModule, int32_t aDocId, int32_t* aWidth, int32_t* aHeight) const {
  const std::lock_guard lock(m_storeMutex);
  const ModuleDocInfo* info = FindDocInfo(uint32_t(aModule), uint32_t(aDocId));
  if (info == nullptr) return kMissing;
  // Either output may be null if the caller needs only the other.
  if (aWidth) *aWidth = info->nWidth;
  if (aHeight) *aHeight = info->nHeight;
  return kOk;
}

uint32_t CTBAntBusiness::GetStrokeCount(int32_t aModule, int32_t aDocId, int32_t aPageId) {
  const std::lock_guard lock(m_storeMutex);
  // Page id 0 is answered with no strokes before any lookup. Unlike the page getters, this one
  // does not create a missing module.
  if (aPageId == 0) return 0;
  const CAntModule* module = FindModule(aModule);
  return module == nullptr ? 0 : module->GetStrokeCount(aDocId, aPageId);
}

CAntPage* CTBAntBusiness::PageHandleByIndex(int32_t aModule, int32_t aDocId, uint32_t aIndex) {
  const std::lock_guard lock(m_storeMutex);
  const ModuleDocInfo* info = FindDocInfo(uint32_t(aModule), uint32_t(aDocId));
  if (info == nullptr || aIndex >= info->pages.size()) return nullptr;
  // The index counts the pages the document's information lists. A page can be listed before its
  // object exists, and then the result is null.
  return PageHandleByPageId(aModule, aDocId, static_cast<int32_t>(info->pages[aIndex]));
}

int CTBAntBusiness::GetPageInfo(int32_t aModule, int32_t aDocId, uint32_t aIndex, TBANTLIB_PAGEINFO* aInfo) {
  const std::lock_guard lock(m_storeMutex);
  const ModuleDocInfo* info = FindDocInfo(uint32_t(aModule), uint32_t(aDocId));
  if (info == nullptr) return kMissing;
  // Only an unlisted document gives kMissing. With an index past the end the result is kOk and
  // aInfo stays as it was, so kOk alone does not prove that it was filled.
  if (aInfo == nullptr || aIndex >= info->pages.size()) return kOk;
  // Written first, so the caller learns the id even if the page has no object yet and the call
  // below fills in nothing.
  aInfo->nPageId = static_cast<int32_t>(info->pages[aIndex]);
  PageInfoByHandle(PageHandleByPageId(aModule, aDocId, aInfo->nPageId), aInfo);
  return kOk;
}

int CTBAntBusiness::PageInfoByHandle(const CAntPage* aPage, TBANTLIB_PAGEINFO* aInfo) const {
  const std::lock_guard lock(m_storeMutex);
  // The pointer comes from the caller and its page may be gone, so it has to be checked before it
  // is used. The other getters taking a page pointer do the same.
  if (!IsLivePage(aPage) || aInfo == nullptr) return kMissing;
  *aInfo = TBANTLIB_PAGEINFO{aPage->GetPageId(), aPage->GetWidth(), aPage->GetHeight(), aPage->GetName(),
                             aPage->GetPicWidth(), aPage->GetPicHeight()};
  return kOk;
}

int CTBAntBusiness::GetBgPicCount(int32_t aModule, int32_t aDocId, int32_t aPageId) {
  const std::lock_guard lock(m_storeMutex);
  const CAntPage* page = PageHandleByPageId(aModule, aDocId, aPageId);
  return page == nullptr ? 0 : page->GetBgPicCount();
}

const char* CTBAntBusiness::GetBgPic(int32_t aModule, int32_t aDocId, int32_t aPageId, uint32_t aIndex) {
  const std::lock_guard lock(m_storeMutex);
  const CAntPage* page = PageHandleByPageId(aModule, aDocId, aPageId);
  // The text belongs to the page and the lock ends with this call, so it lasts only until that
  // background is replaced or deleted. BgPicPathByHandle returns a copy instead.
  return page == nullptr ? nullptr : page->GetBgPicPath(aIndex);
}

const char* CTBAntBusiness::GetBgPicByStepId(int32_t aModule, int32_t aDocId, int32_t aPageId, int8_t aStep) {
  const std::lock_guard lock(m_storeMutex);
  const CAntPage* page = PageHandleByPageId(aModule, aDocId, aPageId);
  return page == nullptr ? nullptr : page->GetBgPicPathByStep(aStep);
}

const CAntObjPdu* CTBAntBusiness::StrokeInfoWithPageHandle(const CAntPage* aPage, uint32_t aIndex) const {
  const std::lock_guard lock(m_storeMutex);
  // Gives null both for a page that is gone and for whatever GetAnt finds missing.
  return IsLivePage(aPage) ? aPage->GetAnt(aIndex) : nullptr;
}

const TBANTLIB_WBBGPICINFO* CTBAntBusiness::PageWBBgPicByIdx(const CAntPage* aPage, uint32_t aIndex) const {
  const std::lock_guard lock(m_storeMutex);
  return IsLivePage(aPage) ? aPage->GetWbPic(aIndex) : nullptr;
}

uint32_t CTBAntBusiness::StrokeCountByHandle(const CAntPage* aPage) const {
  const std::lock_guard lock(m_storeMutex);
  return IsLivePage(aPage) ? aPage->GetAntCount() : 0;
}

uint32_t CTBAntBusiness::WbPicCountByHandle(const CAntPage* aPage) const {
  const std::lock_guard lock(m_storeMutex);
  return IsLivePage(aPage) ? static_cast<uint32_t>(aPage->GetWbPicCount()) : 0;
}

std::optional<std::string> CTBAntBusiness::BgPicPathByHandle(const CAntPage* aPage, int8_t aStep) const {
  const std::lock_guard lock(m_storeMutex);
  const char* path = IsLivePage(aPage) ? aPage->GetBgPicPathByStep(aStep) : nullptr;
  if (path == nullptr) return std::nullopt;
  // The copy is made under the lock, so the caller's path stays valid when the background changes.
  return std::string(path);
}

// The strokes are shared, so those in the returned list live on after the page drops them. An
// unknown page gives an empty list.
std::vector<std::shared_ptr<const CAntObjPdu>> CTBAntBusiness::GetPageStrokes(int32_t aModule, int32_t aDocId,
                                                                              int32_t aPageId) const {
  const std::lock_guard lock(m_storeMutex);
  const CAntPage* page = FindPage(aModule, aDocId, aPageId);
  return page == nullptr ? std::vector<std::shared_ptr<const CAntObjPdu>>() : page->GetAnts();
}

std::vector<TBANTLIB_WBBGPICINFO> CTBAntBusiness::GetPageWbPictures(int32_t aModule, int32_t aDocId,
                                                                    int32_t aPageId) const {
  const std::lock_guard lock(m_storeMutex);
  std::vector<TBANTLIB_WBBGPICINFO> pictures;
  const CAntPage* page = FindPage(aModule, aDocId, aPageId);
  // The lock keeps the count and the pictures in step during the loop, so the index is in range
  // and the pointer is not null. Each entry is copied and no longer depends on the page.
  for (int i = 0; page != nullptr && i < page->GetWbPicCount(); ++i) pictures.push_back(*page->GetWbPic(uint32_t(i)));
  return pictures;
}

// Looks up without creating anything, so const getters can use it, whereas PageHandleByPageId may
// add a module. It takes no lock; its callers hold it.
const CAntPage* CTBAntBusiness::FindPage(int32_t aModule, int32_t aDocId, int32_t aPageId) const {
  // As page handles: only documents the engine lists are shown.
  if (FindDocInfo(uint32_t(aModule), uint32_t(aDocId)) == nullptr) return nullptr;
  const CAntModule* module = FindModule(aModule);
  const CAntDoc* doc = module == nullptr ? nullptr : module->FindDoc(aDocId);
  return doc == nullptr ? nullptr : doc->FindPage(aPageId);
}

bool CTBAntBusiness::IsLivePage(const CAntPage* aPage) const {
  if (aPage == nullptr) return false;
  // Compares by asking the modules and does not look into the page itself, which may already be
  // destroyed.
  for (const auto& module : m_modules) {
    if (module->HoldsPage(aPage)) return true;
  }
  return false;
}

CAntPage* CTBAntBusiness::PageHandleByPageId(int32_t aModule, int32_t aDocId, int32_t aPageId) {
  const std::lock_guard lock(m_storeMutex);
  // Checked first, so that asking for an unlisted document does not create a module or document
  // for it.
  if (FindDocInfo(uint32_t(aModule), uint32_t(aDocId)) == nullptr) return nullptr;
  // For a listed document the module is made if needed. The page is only looked up, so the result
  // is null until the page exists.
  CAntDoc* doc = _CreateModule(aModule)->CreateDoc(aDocId, true);
  return doc->FindPage(aPageId);
}
