#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CASInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CDSInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntModule.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ModuleDocInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/PageKey.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_DOCINFO.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_PAGEINFO.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvert.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/IDSServerConvertSink.h"
#include "ZAVudeRIV/src/conf/engine/ITbMeetingRoles.h"
#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"
#include "ZAVudeRIV/src/conf/engine/TBWriterRules.h"

class IAntDataTree;
class IAntRoster;
class ITbAntSink;
class ITbConfCfg;

// The annotation and document-sharing engine of one joined meeting: whiteboard pages and
// strokes, the documents of every module with their pages, the page the local view shows, and
// the meeting's changes of all of these as they arrive from the data tree.
//
// Updates may arrive on the data exchange's thread while the kits read and change the engine on
// the main thread: every operation holds the engine's one lock. Page handles and the records and
// texts they give stay valid only while that lock is held (LockStore); what is drawn is taken as
// copies (GetPageStrokes, GetPageWbPictures).
//
// A received update passes the writer rules before anything else: judged against the roster's
// roles and the gateway the conference engine recognised, and the application share shown here.
class CTBAntBusiness : public ITBAntBusiness, public IDSServerConvertSink, public ITbMeetingRoles {
 public:
  // Results of the operations.
  enum Result : int {
    kOk = 0,
    kMissing = 1,
    kNoPermission = 2,
    kNeedPresenter = 3,
    kWhiteboardOnly = 4,
    kUnknownPage = 5,
    kPageLimit = 6,
    kShareLimit = 7,
  };
  static constexpr int32_t kWhiteboardDoc = 1;
  static constexpr int32_t kDefaultPageLimit = 50;
  static constexpr int32_t kSyncFlagEngine = 0xffff;
  static constexpr int32_t kSyncFlagViewOnly = 9;

  // Registers the engine's paths on the tree; unregisters them when destroyed. The watchdog of
  // document conversions is a timer of the network platform unless one is given.
  CTBAntBusiness(std::unique_ptr<IAntDataTree> aTree, uint16_t aMyUid, std::string aMyName,
                 std::unique_ptr<IDSConvertWatchdog> aWatchdog = nullptr);
  ~CTBAntBusiness() override;
  CTBAntBusiness(const CTBAntBusiness&) = delete;
  CTBAntBusiness& operator=(const CTBAntBusiness&) = delete;

  // Setup by the SDK core.
  void SetSink(ITbAntSink* aSink);
  void SetConfCfg(const ITbConfCfg* aCfg) {
    const std::lock_guard lock(m_storeMutex);
    m_pITbConfCfg = aCfg;
  }
  // The rights of the meeting's participants and its gateway; without it no received change is
  // applied and no document is converted.
  void SetRoster(IAntRoster* aRoster) {
    const std::lock_guard lock(m_storeMutex);
    m_pRoster = aRoster;
  }
  void SetLocalTempDirPath(const char* aPath);
  void SetPresenter(uint16_t aUid) {
    const std::lock_guard lock(m_storeMutex);
    m_presenterUid = aUid;
  }
  void SetAntPermission(int aPermission) {
    const std::lock_guard lock(m_storeMutex);
    m_bAntPermission = aPermission;
  }
  void SetMyName(const char* aName) {
    const std::lock_guard lock(m_storeMutex);
    m_strMyName = aName ? aName : "";
  }
  void SetSynchrStatus(int aStatus) {
    const std::lock_guard lock(m_storeMutex);
    m_bSynchr = aStatus;
  }
  // Held by a reader that keeps page handles, records or texts of the engine across calls.
  std::unique_lock<std::recursive_mutex> LockStore() const { return std::unique_lock(m_storeMutex); }

  // Whiteboard pages and strokes.
  int AddWhiteboardPage();
  int DelWhiteboardPage(uint32_t aPageId);
  int DelAllWhiteboard();
  int AddStroke(CAntObjPdu& aStroke);
  int ModifyStroke(CAntObjPdu& aStroke);
  int AppendStroke(CAntObjPdu& aStroke);
  int InsertImage(const char* aPath, int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight);
  int DelStrokeArrow();
  int ClearAllStroke();

  // Picture and document sharing.
  int SharePicture(const char* aPath, uint32_t aWidth, uint32_t aHeight);
  int DelDocShare(uint32_t aDocId);
  int IsSuperSharingDocsAmount() const;
  const CDSInfo* FindDSInfo(uint32_t aDocId) const;
  // Starts converting a document on the media gateway; the converter's result.
  int ShareDoc(const char* aPath, uint32_t* aDocId);
  CDSServerConvert& GetServerConvert() { return m_serverConvert; }

  // IDSServerConvertSink
  uint16_t GetMyUid() const override { return m_myUid; }
  // The meeting's gateway as the roster knows it.
  uint16_t GetGatewayUid() const override;
  int SendGWReq(uint32_t aDocId, CTBGWReqPdu& aPdu) override;
  int DelGWReq(uint32_t aDocId) override;
  int SendToGateway(uint16_t aUid, CTBPduBase& aPdu) override;
  void OnServerConvertProgress(uint32_t aDocId, int32_t aState, int32_t aProgress, int32_t aValue) override;
  // A message of a peer; only the gateway's are taken.
  int OnRecvGWMsg(uint16_t aSender, const char* aData, uint32_t aLength);

  // Application-share and video-scanner playback.
  bool IsAsAnnotating() const {
    const std::lock_guard lock(m_storeMutex);
    return m_asInfo.GetAnnotationStatus() != 0;
  }
  int AsRequesStartAnnotation(uint8_t aRequest);
  int PlayAntASVideo();
  int StopPlayAntASVideo();
  int VideoScannerEnable(uint16_t aUid, uint32_t aChannel);
  int VideoScannerDisable(uint16_t aUid, uint32_t aChannel);
  int PlayAntScanerVideo();
  int StopPlayAntScanerVideo();

  // Shown page and document list.
  void SetMySyncInfo(const TBSYNCINFO& aInfo);
  TBSYNCINFO GetMySyncInfo() const {
    const std::lock_guard lock(m_storeMutex);
    return m_mySyncInfo;
  }
  TBSYNCINFO GetPreSynchrInfo() const {
    const std::lock_guard lock(m_storeMutex);
    return m_preSynchrInfo;
  }
  int UpdateCurShow(int32_t aModule, int32_t aDocId, int32_t aPageId, int8_t aStep);
  int ShowPage(int32_t aModule, int32_t aDocId, int32_t aPageId) { return UpdateCurShow(aModule, aDocId, aPageId, 0); }
  int PagePrevious(int aWrap, int* aIndex);
  int PageNext(int aWrap, int* aIndex);
  int CurPageIndex() const;
  int PrevDoc();
  int NextDoc();
  uint32_t GetDocCount() const {
    const std::lock_guard lock(m_storeMutex);
    return static_cast<uint32_t>(m_docInfos.size());
  }
  int GetDocInfo(uint32_t aIndex, TBANTLIB_DOCINFO* aInfo) const;
  int GetDocInfoById(int32_t aModule, int32_t aDocId, TBANTLIB_DOCINFO* aInfo) const;
  uint32_t GetPageCount(int32_t aModule, int32_t aDocId) const;
  int GetPageInfoById(int32_t aModule, int32_t aDocId, int32_t aPageId, TBANTLIB_PAGEINFO* aInfo);
  int GetDocSize(int32_t aModule, int32_t aDocId, int32_t* aWidth, int32_t* aHeight) const;
  uint32_t GetStrokeCount(int32_t aModule, int32_t aDocId, int32_t aPageId);
  CAntPage* PageHandleByPageId(int32_t aModule, int32_t aDocId, int32_t aPageId);
  CAntPage* PageHandleByIndex(int32_t aModule, int32_t aDocId, uint32_t aIndex);
  // 1 only when the document is unknown; an index past the last page leaves aInfo as it was.
  int GetPageInfo(int32_t aModule, int32_t aDocId, uint32_t aIndex, TBANTLIB_PAGEINFO* aInfo);
  int PageInfoByHandle(const CAntPage* aPage, TBANTLIB_PAGEINFO* aInfo) const;
  int GetBgPicCount(int32_t aModule, int32_t aDocId, int32_t aPageId);
  const char* GetBgPic(int32_t aModule, int32_t aDocId, int32_t aPageId, uint32_t aIndex);
  const char* GetBgPicByStepId(int32_t aModule, int32_t aDocId, int32_t aPageId, int8_t aStep);
  // The calls on a page handle answer nothing for a handle whose page is gone.
  const CAntObjPdu* StrokeInfoWithPageHandle(const CAntPage* aPage, uint32_t aIndex) const;
  const TBANTLIB_WBBGPICINFO* PageWBBgPicByIdx(const CAntPage* aPage, uint32_t aIndex) const;
  uint32_t StrokeCountByHandle(const CAntPage* aPage) const;
  uint32_t WbPicCountByHandle(const CAntPage* aPage) const;
  std::optional<std::string> BgPicPathByHandle(const CAntPage* aPage, int8_t aStep) const;
  // Copies of a page's records in drawing order and of its whiteboard pictures in key order;
  // empty for a page that does not exist.
  std::vector<std::shared_ptr<const CAntObjPdu>> GetPageStrokes(int32_t aModule, int32_t aDocId, int32_t aPageId) const;
  std::vector<TBANTLIB_WBBGPICINFO> GetPageWbPictures(int32_t aModule, int32_t aDocId, int32_t aPageId) const;

  // ITBAntBusiness
  const std::string& GetLocalTempDirPath() const override { return m_strTempDirPath; }
  const CASInfo& GetASInfo() const override { return m_asInfo; }

  // The data exchange's callback for every update under the registered paths.
  static int32_t OnResourceUpdate(void* aUserData, uint32_t aHandle, int16_t aMsgType, uint32_t aValue1,
                                  uint32_t aValue2, void* aData);
  // An update that stood on the tree when this client joined passes the same rules as one made
  // while it was there.
  void OnRecvResourceUpdate_MeetingMgr(const sdemp_update_record& aUpdate);

  // ITbMeetingRoles
  bool IsPresenter(TBUserID aUid) override;
  bool MayAnnotate(TBUserID aUid) override;
  TBUserID GatewayUid() override { return GetGatewayUid(); }
  // The sharer a changed application-share record names, else the one of the share shown.
  TBUserID AppShareSharer(const sdemp_update_record& aUpdate) override;

 private:
  static constexpr const char* kRegisteredPaths[] = {"/AS", "/Ant", "/BGPIC", "/MeetingMgr/Info", "/GW/Req"};

  // Received updates.
  void HandleAnt(const sdemp_update_record& aUpdate);
  void HandleAntStroke(const CAntPathInfo& aPath, const sdemp_update_record& aUpdate);
  void HandleAntPageOrDoc(const CAntPathInfo& aPath);
  void HandleFromSdempPicPdu(const CAntPathInfo& aPath, const sdemp_update_record& aUpdate);
  void HandleBgpic(const sdemp_update_record& aUpdate);
  void HandleModuleInfo(const sdemp_update_record& aUpdate);
  void HandleModuleInfoAs(const sdemp_update_record& aUpdate);
  void HandleModuleInfoAsDeleted();
  void RemoveAppShareDocument(uint32_t aDocId);
  void HandleAsVideo(const sdemp_update_record& aUpdate);
  void OnAsVideoFrame(const sdemp_update_record& aUpdate);
  void SubscribeAsVideo(bool aOn);
  void HandleModuleInfoDs(const CAntModuleInfoPath& aPath, const sdemp_update_record& aUpdate);
  void HandleFromSdempBgpicReqComplete(CAntBgpicPathInfo& aPath, const sdemp_update_record& aUpdate);

  CAntModule* FindModule(int32_t aModuleType) const;
  // The page of a listed document; null otherwise.
  const CAntPage* FindPage(int32_t aModule, int32_t aDocId, int32_t aPageId) const;
  bool IsLivePage(const CAntPage* aPage) const;
  CAntModule* _CreateModule(int32_t aModuleType);
  // The module, document and page objects of the shown page; null (logged with aWhere) when one is missing.
  CAntPage* ShownPage(const char* aWhere, const char* aModuleText, const char* aDocText, const char* aPageText) const;
  void _DelPage(int32_t aModule, int32_t aDocId, int32_t aPageId);

  // 0 with the page PDU of the picture as a one-page document; -1 to -3 when it cannot be made.
  int _ConvertJPEG2NDF(const char* aPath, uint32_t aWidth, uint32_t aHeight, uint32_t aDocId, std::string& aPage);
  bool ShareLimitReached(const char* aWhere) const;
  // The id of the next document shared from here: the own uid and the next share index, never
  // that of a document still open, whatever index the meeting reported.
  uint32_t NextShareDocId();
  void RemoveDSInfo(uint32_t aDocId);

  // Document list, page list and the shown page.
  ModuleDocInfo* FindDocInfo(uint32_t aModule, uint32_t aDocId) const;
  ModuleDocInfo* _AddModuleDocInfo(uint32_t aModule, uint32_t aDocId, uint32_t aCurPage, const std::string& aName,
                                   int32_t aWidth, int32_t aHeight);
  ModuleDocInfo* _ModifyModuleDocInfo_AddPage(uint32_t aModule, uint32_t aDocId, uint32_t aPageId);
  void _DelModuleDocInfo(uint32_t aModule, uint32_t aDocId);
  void _DelModuleDocInfoPage(uint32_t aModule, uint32_t aDocId, uint32_t aPageId);
  void _SetPreSynchrInfo(const TBSYNCINFO& aInfo);
  int _SetCurShow(int32_t aModule, int32_t aDocId, int32_t aPageId, int8_t aStep, int8_t aForward);
  void _NotifyCurPage();
  void _FollowPresenter(uint16_t aAuthor, int32_t aModule, int32_t aDocId, int32_t aPageId);
  void RequestSync(const TBSYNCINFO& aInfo);
  TBSYNCINFO SyncRecord(int32_t aModule, int32_t aDocId, int32_t aPageId) const;
  void MoveAwayFromShownDocument();
  void AddPageKey(const PageKey& aKey);
  void RemovePageKey(const PageKey& aKey);
  void RemoveDocPageKeys(uint32_t aModule, uint32_t aDocId);
  int ShownKeyIndex() const;
  int ShowKey(const PageKey& aKey, int8_t aForward);

  mutable std::recursive_mutex m_storeMutex;
  std::unique_ptr<IAntDataTree> m_tree;
  uint16_t m_myUid;
  std::string m_strMyName;
  std::string m_strTempDirPath;
  uint16_t m_presenterUid = 0;
  int32_t m_bAntPermission = 0;
  int32_t m_bSynchr = 0;
  TBSYNCINFO m_preSynchrInfo;
  TBSYNCINFO m_mySyncInfo;
  CASInfo m_asInfo;
  int32_t m_bAsAntStatus = 0;
  std::list<CDSInfo> m_dsInfos;
  std::list<ModuleDocInfo> m_docInfos;
  std::vector<PageKey> m_pageList;
  std::vector<std::unique_ptr<CAntModule>> m_modules;
  int32_t m_bHasShownPage = 0;
  uint32_t m_nShareIndex = 0;
  uint32_t m_nWBPageIndex = 0;
  ITbAntSink* m_pSink = nullptr;
  const ITbConfCfg* m_pITbConfCfg = nullptr;
  IAntRoster* m_pRoster = nullptr;
  std::string m_strAsVideoPath;
  int32_t m_bAsVideoSubscribed = 0;
  int32_t m_bAsVideoPlay = 0;
  int32_t m_bScanerPlay = 0;
  int32_t m_bScanerSubscribed = 0;
  uint16_t m_scanerUid = 0;
  uint32_t m_nScanerChannel = 0;
  TBWriterRules m_writerRules;
  CAntNetwork m_network;
  CDSServerConvert m_serverConvert;
};
