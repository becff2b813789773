#pragma once
// The data exchange's end of one link to another conference node: a handshake (time sync, then
// both trees announced), the receive side that decodes and dispatches PDUs, and the send side
// that queues updates by priority and paces the data channel against audio.

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/network/RtDefines.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/sdemp/CDempIncomingStreamChannelMgr.h"
#include "platform/sdemp/CDempTreeForPeer.h"
#include "platform/sdemp/CSdempBatchWait.h"
#include "platform/sdemp/SdempData.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/smpn/ISmpnPeer.h"

class CDempConf;
class CSdempPdu;
class CSdempPduModifyRequest;
class CSdempPduSetBufferSize;

class CDempPeer : public ISmpnPeerSink, public CRtReferenceControlT<CRtMutexThread> {
 public:
  struct DocShareRequest {
    std::string path;
    bool ready = false;
    SdempDataPtr data;
  };

  CDempPeer(CDempConf* aConf, bool bUplink, uint64_t aUid, ISmpnPeer* aSessionPeer, uint32_t aMaxUploadRate);
  ~CDempPeer() override;

  uint8_t GetState() const { return m_state; }
  void SetState(uint8_t aState);
  void StartTimeSync();
  // The session admitted the remote side for this uid (a server's link to its client): it is the
  // link's uid for good, and a time sync naming another changes nothing.
  void AdmitUid(uint64_t aUid);
  // The conference lets the link go for a newer one on the same session peer: the link no longer
  // calls the conference and leaves the session peer open.
  void Detach();

  void OnPeerData(CRtMessageBlock& aData) override;
  int OnPeerSend(int aChannel) override;
  void OnPeerDisconnect(int aReason) override;

  // A link keeps at most this many paths turned off at its peer's word.
  static constexpr size_t kMaxTurnedOffPaths = 1024;
  // A client of a relay that reads nothing while more than this many bytes of PDUs wait for it
  // has fallen behind: it is let go at the next timer, and rejoins as after any loss of its link.
  static constexpr uint32_t kMaxQueuedCommandBytes = 16u << 20;
  // The reason a link let go for falling behind is closed with.
  static constexpr int kFellBehindReason = RT_ERROR_WOULD_BLOCK;

  bool IsPathTurnedOff(const std::string& aPath) const { return m_turnedOff.count(aPath) != 0; }
  size_t GetTurnedOffCount() const { return m_turnedOff.size(); }
  void TurnOffPath(const std::string& aPath);
  size_t TurnOnPath(const std::string& aPath);
  void RemoveStreamPath(const std::string& aPath, uint8_t aPriority);
  bool GetReportedValue(const std::string& aPath, uint32_t& aValue) const;

  void UpdateDocShareRequest(SdempData* aUpdate);
  bool MoveDocShareRequest2Front(const std::string& aPath);
  void RemoveDocShareRequestFromQueue(const std::string& aPath);
  void RemoveDocShareRequestFromQueue_i(const std::string& aPrefix);
  void ProcessDocShareRequestQueue();
  // A request of the peer's that is refused waits no more: what it asked after goes on.
  void WithdrawDocShareRequest(const std::string& aPath);
  void ClearBuffers(bool aDestroy);

  // Send side.
  void UpdateRequest(SdempData* aUpdate);
  int SendPdu(CSdempPdu& aPdu);
  int SendPdu(CRtMessageBlock* aChain);
  int TrySendData();
  int trySendDoc();
  int SendAudio();
  void OnTimer();
  void adjustDocSendRateDown();
  void adjustDocSendRateUp();
  void SetMaxBufferSize(CSdempPduSetBufferSize& aPdu);

  CDempConf* GetConf() const { return m_conf; }
  const std::string& GetConfId() const { return m_confId; }
  // The remote user id: the one its session was admitted for, else the one its time sync names.
  uint64_t GetPeerUid() const { return m_uid; }
  // The key the conference holds the link under and the requestor id of what it makes.
  uint64_t GetHandle() const { return m_handle; }
  bool IsUplink() const { return m_bUplink; }
  uint32_t GetUploadRate() const { return m_uploadRate; }
  size_t GetAudioQueueSize() const { return m_audioQueue.size(); }
  // How long the audio queue waited for the conference timer to send it.
  const CSdempBatchWait& GetAudioWait() const { return m_audioWait; }
  size_t GetCommandQueueSize() const { return m_commandQueue.size(); }
  uint64_t GetQueuedCommandBytes() const { return m_queuedCommandBytes; }
  bool HasFallenBehind() const { return m_fallenBehind; }
  uint32_t GetQueuedUpdateCount() const { return m_queuedCount; }
  const std::list<DocShareRequest>& GetDocRequests() const { return doc_request_queue_; }
  bool IsDocChannelIdle() const { return m_docChannelIdle; }
  CDempTreeForPeer& GetPriorityTree(uint8_t aPriority) { return *m_trees[aPriority]; }
  CDempTreeForPeer& GetMediaTree() { return *m_mediaTree; }
  uint16_t GetMaxDelay(uint8_t aPriority) const { return m_maxDelay[aPriority]; }
  uint16_t GetMinDelay(uint8_t aPriority) const { return m_minDelay[aPriority]; }
  int16_t GetClockOffset() const { return m_clockOffset; }
  uint32_t GetLastSecondReceived() const { return m_lastReceived; }
  uint32_t GetLastSecondReduced() const { return m_lastReduced; }
  uint32_t GetLastSecondSent() const { return m_lastSent; }
  uint32_t GetLastSecondDropped() const { return m_lastDropped; }
  void OnUpdateQueued() { ++m_queuedCount; }
  void OnUpdateUnqueued() { --m_queuedCount; }

 private:
  void AssertThread() const;
  void HandleRequest(CSdempPduModifyRequest& aPdu, int aKind);
  void CountDelay(const CSdempPduModifyRequest& aPdu);
  void Bookkeep(const SdempDataList& aUpdates);
  void OnTimeSync(uint16_t aTimeStamp, uint64_t aUid);
  void HandleSubscribe(CSdempPdu& aPdu);
  void AddDocShareRequest(const std::string& aPath, bool aUrgent);
  // Encodes a batch as a modify request: a new chain, or null when it cannot be encoded.
  CRtMessageBlock* EncodeBatch(uint16_t aTimeStamp, const SdempDataList& aBatch);
  int SendOn(CRtMessageBlock* aChain, int aChannel);
  // Queues a chain for the command channel, or lets it go and marks the link fallen behind when
  // it would take a relay's client past its bound; false when it was not queued.
  bool QueueCommand(CRtMessageBlock* aChain);
  void FallBehind();
  // Closes the session peer's link and ends this one as its loss would.
  void LetGo(int aReason);
  // Whether the peer's word to turn the path off is kept.
  bool MayTurnOff(const std::string& aPath) const;
  static uint16_t NowSeconds();

  uint32_t m_statTick = 0;
  uint32_t m_queuedCount = 0;
  uint32_t m_rateCheckTick = 0;
  std::set<std::string> m_turnedOff;
  int16_t m_clockOffset = 0;
  uint32_t m_delayTick = 0;
  uint16_t m_maxDelay[SDEMP_PRIORITY_COUNT] = {};
  uint16_t m_minDelay[SDEMP_PRIORITY_COUNT] = {};
  CDempIncomingStreamChannelMgr m_incoming;
  CDempConf* m_conf;
  bool m_bUplink;
  uint64_t m_uid;
  bool m_uidAdmitted = false;
  uint64_t m_handle;
  ISmpnPeer* m_sessionPeer;
  std::vector<std::pair<std::string, uint32_t>> m_reported;
  std::list<CRtMessageBlock*> m_commandQueue;
  uint64_t m_queuedCommandBytes = 0;
  bool m_fallenBehind = false;
  std::list<SdempDataPtr> m_audioQueue;
  CSdempBatchWait m_audioWait;
  CDempPeerNodePool m_pool;
  std::unique_ptr<CDempTreeForPeer> m_trees[SDEMP_PRIORITY_COUNT];
  CRtMessageBlock* m_send_treedata_buf[SDEMP_PRIORITY_COUNT] = {};
  uint8_t m_send_treedata_buf_type[SDEMP_PRIORITY_COUNT] = {};
  bool m_commandBlocked = false;
  uint8_t m_state = SDEMP_PEER_STATE_INIT;
  std::list<DocShareRequest> doc_request_queue_;
  bool m_docChannelIdle = true;
  std::vector<std::string> m_deletedPaths;
  uint32_t m_uploadRate;
  std::unique_ptr<CDempTreeForPeer> m_mediaTree;
  CRtMessageBlock* m_send_doc_buf = nullptr;
  bool m_dataBlocked = false;
  uint8_t data_type_ = 0;
  uint32_t m_audioDropped = 0;
  RT_THREAD_ID threadID_;
  uint32_t m_received = 0;
  uint32_t m_reduced = 0;
  uint32_t m_sent = 0;
  uint32_t m_dropped = 0;
  uint32_t m_lastReceived = 0;
  uint32_t m_lastReduced = 0;
  uint32_t m_lastSent = 0;
  uint32_t m_lastDropped = 0;
  uint32_t m_maxUploadRate;
  std::string m_confId;
};
