#pragma once
// The one object behind the sdemp functions: the table of joined conferences, the worker thread
// every conference lives on, the block cache's start and stop, and the status page's pages.
// Operations called on another thread than the worker are carried there: most wait for the
// result, modify, send to peer and leave are posted. Notifications are delivered on the caller's
// thread, never under the table's lock.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/network/RtDefines.h"
#include "platform/network/RtFunctor.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtString.h"
#include "platform/sdemp/CConferenceStorage.h"
#include "platform/sdemp/ISdempConferenceOwner.h"
#include "platform/sdemp/sdemp_conference_client.h"
#include "platform/sdemp/sdemp_data.h"
#include "platform/sdemp/sdemp_types.h"
#include "platform/smpn/ISmpnDumpSession.h"

class CRtThread;
class IRtEventQueue;

class CConferenceCtrl : public ISmpnDumpSessionSink, public ISdempConferenceOwner {
 public:
  // Refused before anything is carried: a record count above this (a modify event carries 16 bits).
  static constexpr uint32_t kMaxModifyRecords = 65535;

  CConferenceCtrl();
  ~CConferenceCtrl() override;

  // Binds the controller to the calling thread and starts the block cache for the mode.
  RtResult Initialize(int aMode);
  // Drops every conference (they are not left), unbinds the worker and stops the block cache.
  RtResult Release();
  RtResult JoinConference(const CRtString& aServers, sdemp_callback aCallback, void* aUserData, uint32_t aSiteId,
                          const CRtString& aSiteName, uint32_t aConfId, uint32_t aUserId, uint32_t aReserved,
                          const CRtString& aUnused, const CRtString& aKey, int aFlag);
  RtResult ReJoinConference(uint32_t aId);
  RtResult get_option(uint32_t aId, int aOption, uint32_t* aValue, void* aReserved);
  RtResult check_path(uint32_t aId, const CRtString& aPath);
  RtResult conf_modify(uint32_t aId, uint32_t aCount, const sdemp_data* aRecords);
  // Takes the chain: it is destroyed once sent, or when it cannot be.
  RtResult send_to_peer(uint32_t aId, const CRtString& aPath, uint32_t aFlags, CRtMessageBlock* aBlock);
  RtResult conf_register(uint32_t aId, const CRtString& aPath, sdemp_callback aCallback, void* aUserData);
  RtResult conf_set_buffer_size(uint32_t aId, uint8_t aPriority, const CRtString& aPath, uint32_t aSize);
  RtResult conf_data_subscribe(uint32_t aId, const CRtString& aPath, uint8_t aSwitch);
  RtResult conf_action_log(uint32_t aId, const CRtString& aLogType, const CRtString& aAction,
                           const CRtString& aActionInfo);
  RtResult conf_db_query(uint32_t aId, uint32_t aQueryId, const CRtString& aQuery);
  RtResult conf_leave(uint32_t aId, int aReason);
  RtResult check_data(uint32_t aId, int aAudio);
  void check_all_data();

  // A conference whose close finished, or that the server ended.
  void RemoveConference(uint32_t aConfId) override;

  void OnDumpStat(CRtString& aHtml) override;
  void OnDumpSdempTree(CRtString& aHtml, const CRtString& aName) override;
  void OnDumpSdempTable(CRtString& aHtml, const CRtString& aName) override {}
  void OnDumpSdempConn(CRtString& aHtml, const CRtString& aParam, uint32_t aNumber) override {}

  CRtThread* GetWorker() const { return m_worker.load(); }

 private:
  using MessageBlockPtr = std::shared_ptr<CRtMessageBlock>;

  bool OnWorker() const;
  // The worker's queue, or null (10005) when its thread is gone.
  IRtEventQueue* WorkerQueue(RtResult& aWhyNot) const;
  // Hands the carrier to the worker and waits for its result, or only posts it; a carrier that
  // cannot be handed over is destroyed, and the result says why (10002, 10005).
  RtResult Carry(IRtEvent* aCarrier, bool aWait = true);
  RtResult Dump(CRtString* aHtml, const CRtString* aName);
  // Logs the unknown conference of an operation and gives 10008.
  RtResult NotFound(const char* aOperation, uint32_t aId);
  // False (logged) when a record gives a length without its bytes.
  static bool RecordsAreWhole(uint32_t aCount, const sdemp_data* aRecords);
  RtResult Modify(uint32_t aId, uint32_t aCount, const sdemp_data* aRecords);
  RtResult SendToPeer(uint32_t aId, const CRtString& aPath, uint32_t aFlags, MessageBlockPtr aBlock);
  RtResult Leave(uint32_t aId, int aReason);
  void AppendMeetingList(CRtString& aHtml);
  void AppendTree(CRtString& aHtml, const CRtString& aName);

  CConferenceStorage<uint32_t, sdemp_conference_client> m_storage;
  // Passive only between an init in mode 1 and its shutdown: before the first init and after a
  // shutdown every call meets the checks of an active library without a worker.
  std::atomic<bool> m_active{true};
  std::atomic<CRtThread*> m_worker{nullptr};
  std::atomic<RT_THREAD_ID> m_workerId{};
};
