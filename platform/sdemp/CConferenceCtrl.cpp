/*
 * Routes conference operations to the one worker thread that Initialize bound, and finds each
 * conference in m_storage by its id. A method called elsewhere wraps the call in an event, Carry
 * hands that to the worker's queue, and the same method or a private twin then runs there. Calls
 * that wait may pass the caller's pointers; posted ones must own what they carry, and their later
 * result does not reach the caller. Initialize must come first, or carried calls end with
 * RT_ERROR_NOT_INITIALIZED.
 */
#include "platform/sdemp/CConferenceCtrl.h"

#include <cstdio>

#include "platform/filecache/CMemFileCache.h"
#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/sdemp/CJoinEvent.h"
#include "platform/sdemp/CModifyEvent.h"
#include "platform/sdemp/SdempData.h"
#include "platform/smpn/ServerPort.h"
#include "platform/smpn/SmpnClientDumpSession.h"

namespace {
constexpr uint32_t kCacheMB = 16;
constexpr uint32_t kLargeCacheMB = 128;
constexpr uint32_t kDiskUnitKB = 64;
constexpr int kPassiveMode = 1;
constexpr int kPrivateFolderMode = 2;
constexpr int kLargeCacheMode = 3;
}  // namespace

CConferenceCtrl::CConferenceCtrl() { RT_LOG_DEBUG("[Sdemp]" << "CConferenceCtrl"); }

CConferenceCtrl::~CConferenceCtrl() { RT_LOG_DEBUG("[Sdemp]" << "~CConferenceCtrl"); }

RtResult CConferenceCtrl::Initialize(int aMode) {
  CRtThread* worker = CRtThreadManager::Instance()->GetCurrentThread();
  // Conferences keep timers and sessions on their worker: only a thread of the platform can be it.
  RT_ASSERTE_RETURN(worker, RT_ERROR_NULL_POINTER);
  m_active.store(aMode != kPassiveMode);
  // The id goes in before the pointer: OnWorker and WorkerQueue test m_worker first and then read
  // the id, so a thread that sees the new worker also sees its id.
  m_workerId.store(worker->GetThreadId());
  m_worker.store(worker);
  std::string folder;
  // Mode 3 raises only the memory, to 128 MB; mode 2 changes only the folder and stays at 16 MB.
  uint32_t memoryMB = kCacheMB;
  if (aMode == kLargeCacheMode) memoryMB = kLargeCacheMB;
  // A folder of this process's own, under the app's home.
  if (aMode == kPrivateFolderMode) folder = CMemFileCache::ProcessDataDir();
  if (aMode == 0) SetSmallDataSendBuffer(true);
  return CRtSingletonT<CMemFileCacheThreadProxy>::Instance()->Initialize(folder, memoryMB, kDiskUnitKB, false);
}

RtResult CConferenceCtrl::Release() {
  // Off the worker the call waits, so the conferences are dropped by the time it returns with
  // success; without a worker it ends in RT_ERROR_NOT_INITIALIZED and clears nothing.
  if (!OnWorker())
    return Carry(new Function::MemFunctor0<CConferenceCtrl*, RtResult (CConferenceCtrl::*)()>(
        this, &CConferenceCtrl::Release));
  RT_LOG_INFO("[Sdemp]" << "CConferenceCtrl::Release");
  CSmpnClientDumpSession::Instance()->Stop();
  m_storage.Clear();
  m_worker.store(nullptr);
  // Ends passive mode: conf_modify with well-formed arguments now reports SDEMP_ERROR_NOT_JOINED
  // instead of RT_OK.
  m_active.store(true);
  CRtSingletonT<CMemFileCacheThreadProxy>::Instance()->UnInitialize();
  return RT_OK;
}

RtResult CConferenceCtrl::JoinConference(const CRtString& aServers, sdemp_callback aCallback, void* aUserData,
                                         uint32_t aSiteId, const CRtString& aSiteName, uint32_t aConfId,
                                         uint32_t aUserId, uint32_t aReserved, const CRtString& aUnused,
                                         const CRtString& aKey, int aFlag) {
  if (!OnWorker())
    return Carry(new CJoinEvent(this, {aServers, aCallback, aUserData, aSiteId, aSiteName, aConfId, aUserId, aReserved,
                                       aUnused, aKey, aFlag}));
  char keyText[32];
  // Only the upper 16 bits of the site id count: 0x00050001 with conference 7 gives "5-7". The
  // longest text, 5 + 1 + 10 characters and the closing zero, fits the 32 bytes.
  std::snprintf(keyText, sizeof(keyText), "%u-%u", aSiteId >> 16, aConfId);
  bool created = false;
  CRtAutoPtr<sdemp_conference_client> client = m_storage.FindOrCreate(aConfId, created, CRtString(keyText));
  if (created) {
    client->SetOwner(this);
  } else {
    RT_LOG_WARN("[Sdemp]" << "CConferenceCtrl::JoinConference, conference found id=" << aConfId
                          << " this=" << static_cast<void*>(this));
  }
  // A conference under way refuses the join: it keeps the callback it has.
  if (created || client->GetState() == SDEMP_CONF_STATE_INIT) client->SetCallback(aCallback, aUserData);
  const int ret = client->Join(aServers, aSiteId, aSiteName, aUserId, aReserved, aKey, aFlag);
  // Only an entry this join made goes with its failure: a conference that was there before lives
  // on, reachable through its handle until it is left or shut down.
  if (ret != 0 && created) m_storage.Remove(aConfId);
  return ret;
}

RtResult CConferenceCtrl::ReJoinConference(uint32_t aId) {
  // The carried call enters this same method again; OnWorker is then true and the work below runs.
  if (!OnWorker())
    return Carry(Function::Bind(this, &CConferenceCtrl::ReJoinConference, aId));
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) return NotFound("ReJoinConference", aId);
  return client->Rejoin();
}

RtResult CConferenceCtrl::get_option(uint32_t aId, int aOption, uint32_t* aValue, void* aReserved) {
  // aValue is the caller's own variable but is handed to the worker; this works only because Carry
  // waits here.
  if (!OnWorker()) return Carry(Function::Bind(this, &CConferenceCtrl::get_option, aId, aOption, aValue, aReserved));
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) {
    RT_LOG_ERROR("[Sdemp]" << "sdemp_get_option, conference not found, handle=" << aId);
    return SDEMP_ERROR_INVALID_ARGUMENT;
  }
  return client->GetOption(aOption, aValue);
}

RtResult CConferenceCtrl::check_path(uint32_t aId, const CRtString& aPath) {
  if (!OnWorker()) return Carry(Function::Bind(this, &CConferenceCtrl::check_path, aId, aPath));
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) return NotFound("check_path", aId);
  return client->CheckPath(aPath);
}

RtResult CConferenceCtrl::conf_modify(uint32_t aId, uint32_t aCount, const sdemp_data* aRecords) {
  // Passive mode answers success before looking at the arguments.
  if (!m_active.load()) return RT_OK;
  if (aCount == 0 || !aRecords) return RT_ERROR_INVALID_ARG;
  // The event takes a 16-bit count: 65536 would be cut to 0 by the cast below.
  if (aCount > kMaxModifyRecords) {
    RT_LOG_ERROR("[Sdemp]" << "CConferenceCtrl::conf_modify, too many records, count=" << aCount);
    return RT_ERROR_INVALID_ARG;
  }
  if (!m_worker.load()) {
    RT_LOG_ERROR("[Sdemp]" << "CConferenceCtrl::conf_modify, conference shutdown, invalid operation!"
                           << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_NOT_JOINED;
  }
  if (!RecordsAreWhole(aCount, aRecords)) return SDEMP_ERROR_INVALID_ARGUMENT;
  if (OnWorker()) return Modify(aId, aCount, aRecords);
  auto* event = new CModifyEvent(this, aId, static_cast<uint16_t>(aCount), aRecords);
  // The event has not been handed over yet, so it must be ended here; once given to Carry it is no
  // longer this method's to touch.
  if (!event->HasRecords()) {
    event->OnEventDone();
    return RT_ERROR_OUT_OF_MEMORY;
  }
  return Carry(event, false);
}

bool CConferenceCtrl::RecordsAreWhole(uint32_t aCount, const sdemp_data* aRecords) {
  for (uint32_t i = 0; i < aCount; ++i) {
    const sdemp_data& record = aRecords[i];
    // A zero length may come with a null pointer; a length of 4 with null may not, and one such
    // record refuses the whole batch.
    if ((record.uid.len && !record.uid.data) || (record.param_bs.len && !record.param_bs.data)) {
      RT_LOG_ERROR("[Sdemp]" << "CConferenceCtrl::conf_modify, a length without its bytes, record=" << i);
      return false;
    }
  }
  return true;
}

RtResult CConferenceCtrl::Modify(uint32_t aId, uint32_t aCount, const sdemp_data* aRecords) {
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) return NotFound("conf_modify", aId);
  SdempDataList updates;
  updates.reserve(aCount);
  for (uint32_t i = 0; i < aCount; ++i) updates.emplace_back(new SdempData(aRecords[i]));
  return client->Modify(updates);
}

RtResult CConferenceCtrl::send_to_peer(uint32_t aId, const CRtString& aPath, uint32_t aFlags, CRtMessageBlock* aBlock) {
  // From here the chain is freed on every path: the last copy of the pointer runs this deleter,
  // whether the block was sent, the id is unknown or the queue refused. A shared_ptr made from a
  // null pointer and a deleter still calls the deleter, hence the test.
  MessageBlockPtr block(aBlock, [](CRtMessageBlock* aChain) {
    if (aChain) aChain->DestroyChained();
  });
  if (OnWorker()) return SendToPeer(aId, aPath, aFlags, block);
  return Carry(Function::Bind(this, &CConferenceCtrl::SendToPeer, aId, aPath, aFlags, block), false);
}

RtResult CConferenceCtrl::SendToPeer(uint32_t aId, const CRtString& aPath, uint32_t aFlags, MessageBlockPtr aBlock) {
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) return NotFound("send_to_peer", aId);
  return client->SendToPeer(aPath, aFlags, aBlock.get());
}

RtResult CConferenceCtrl::conf_register(uint32_t aId, const CRtString& aPath, sdemp_callback aCallback,
                                        void* aUserData) {
  // Looked up before the thread check, so an unknown id is refused without a trip to the worker.
  // The carried call looks again, as the conference may have gone meanwhile.
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) return NotFound("conf_register", aId);
  if (!OnWorker())
    return Carry(Function::Bind(this, &CConferenceCtrl::conf_register, aId, aPath, aCallback, aUserData));
  return client->Register(aPath, aCallback, aUserData);
}

RtResult CConferenceCtrl::conf_set_buffer_size(uint32_t aId, uint8_t aPriority, const CRtString& aPath,
                                               uint32_t aSize) {
  if (!OnWorker())
    return Carry(Function::Bind(this, &CConferenceCtrl::conf_set_buffer_size, aId, aPriority, aPath, aSize));
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) return NotFound("conf_set_buffer_size", aId);
  return client->SetBufferSize(aPriority, aPath, aSize);
}

RtResult CConferenceCtrl::conf_data_subscribe(uint32_t aId, const CRtString& aPath, uint8_t aSwitch) {
  // Refused on the calling thread, before anything is queued; a path of exactly
  // SDEMP_MAX_PATH_LENGTH still passes.
  if (aPath.empty() || aPath == "/" || aPath.size() > SDEMP_MAX_PATH_LENGTH) return RT_ERROR_INVALID_ARG;
  if (!OnWorker()) return Carry(Function::Bind(this, &CConferenceCtrl::conf_data_subscribe, aId, aPath, aSwitch));
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) return NotFound("conf_data_subscribe", aId);
  return client->DataSubscribe(aPath, aSwitch);
}

RtResult CConferenceCtrl::conf_action_log(uint32_t aId, const CRtString& aLogType, const CRtString& aAction,
                                          const CRtString& aActionInfo) {
  if (!OnWorker())
    return Carry(Function::Bind(this, &CConferenceCtrl::conf_action_log, aId, aLogType, aAction, aActionInfo));
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) return NotFound("conf_action_log", aId);
  return client->ActionLog(aLogType, aAction, aActionInfo);
}

RtResult CConferenceCtrl::conf_db_query(uint32_t aId, uint32_t aQueryId, const CRtString& aQuery) {
  if (!OnWorker()) return Carry(Function::Bind(this, &CConferenceCtrl::conf_db_query, aId, aQueryId, aQuery));
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) return NotFound("conf_db_query", aId);
  return client->DbQuery(aQueryId, aQuery);
}

RtResult CConferenceCtrl::conf_leave(uint32_t aId, int aReason) {
  if (OnWorker()) return Leave(aId, aReason);
  // Posted, so success means queued and not yet left; an unknown id then shows up only in the log.
  return Carry(Function::Bind(this, &CConferenceCtrl::Leave, aId, aReason), false);
}

RtResult CConferenceCtrl::Leave(uint32_t aId, int aReason) {
  RT_LOG_INFO("[Sdemp]" << "CConferenceCtrl::conf_leave, confid=" << aId << ", reason=" << (aReason ? "close" : "leave"));
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) return NotFound("conf_leave", aId);
  // Close comes first, while the entry is still in the table. With reason 0 the entry is removed
  // in this same call; with reason 1 it stays until RemoveConference, unless the mode is passive.
  client->Close(aReason);
  // Every reason up to 0 leaves at once (the client treats it so): its entry goes with it. A
  // closing conference stays reachable until its close finishes and it removes itself.
  if (aReason <= 0 || !m_active.load()) {
    const bool found = m_storage.Remove(aId);
    RT_ASSERTE(found);
  }
  return RT_OK;
}

RtResult CConferenceCtrl::check_data(uint32_t aId, int aAudio) {
  if (!m_active.load()) return RT_OK;
  CRtAutoPtr<sdemp_conference_client> client = m_storage.Find(aId);
  if (!client) {
    RT_LOG_ERROR("[Sdemp]" << "CConferenceCtrl::check_data, not found conference " << aId);
    return RT_ERROR_INVALID_ARG;
  }
  client->CheckNotification(aAudio);
  return RT_OK;
}

void CConferenceCtrl::check_all_data() {
  if (!m_active.load()) return;
  // Walks a copy, so a callback that joins or leaves changes the table and not the list in hand.
  for (auto& [id, client] : m_storage.Copy()) client->CheckNotification(0);
}

void CConferenceCtrl::RemoveConference(uint32_t aConfId) { m_storage.Remove(aConfId); }

bool CConferenceCtrl::OnWorker() const {
  // Without a worker this is false on every thread, and a call that goes on to Carry gets the
  // reason there.
  return m_worker.load() && CRtThreadManager::IsEqualCurrentThread(m_workerId.load());
}

IRtEventQueue* CConferenceCtrl::WorkerQueue(RtResult& aWhyNot) const {
  // Set ahead of each exit, and left at RT_ERROR_NULL_POINTER even on success: it has a meaning
  // only when the returned queue is null.
  aWhyNot = RT_ERROR_NOT_INITIALIZED;
  if (!m_worker.load()) return nullptr;
  aWhyNot = RT_ERROR_NULL_POINTER;
  // Looked up by id instead of through m_worker, whose thread may have ended.
  CRtThread* thread = CRtThreadManager::Instance()->GetThreadById(m_workerId.load());
  return thread ? thread->GetEventQueue() : nullptr;
}

RtResult CConferenceCtrl::Carry(IRtEvent* aCarrier, bool aWait) {
  RtResult whyNot = RT_OK;
  IRtEventQueue* queue = WorkerQueue(whyNot);
  if (!queue) {
    aCarrier->OnEventDone();
    return whyNot;
  }
  // SendEvent gives the operation's own result, PostEvent only that of queueing.
  return aWait ? queue->SendEvent(aCarrier) : queue->PostEvent(aCarrier);
}

RtResult CConferenceCtrl::NotFound(const char* aOperation, uint32_t aId) {
  RT_LOG_ERROR("[Sdemp]" << "CConferenceCtrl::" << aOperation << ", not found conference " << aId);
  return RT_ERROR_INVALID_ARG;
}
