#pragma once
// One conference as the data exchange sees it: its data tree, its outgoing stream channels,
// its peer links and its session. The conference client derives from it and supplies joining,
// leaving, the application callbacks and the handling of each kind of PDU.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtTimerWrapper.h"
#include "platform/sdemp/CDempOutgoingStreamChannelMgr.h"
#include "platform/sdemp/CDempTreeForConf.h"
#include "platform/sdemp/ISdempRecorder.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/SdempData.h"
#include "platform/smpn/ISmpnSession.h"

class CDempPeer;
class IMemFileCache;
class CSdempPdu;
class CSdempPduModifyRequest;
class CSdempPduSetBufferSize;
class CSdempPduDataSubscribe;

class CDempConf : public CRtReferenceControlT<CRtMutexThread>, public ISmpnSessionSink, public CRtTimerWrapperSink {
 public:
  struct BufferSizeRecord {
    uint64_t peer;
    uint32_t buffer_type;
    std::string path;
    uint32_t max;
  };
  // The buffer-size settings in force, one per path.
  using BufferSizeRecords = std::map<std::string, BufferSizeRecord>;
  // A peer's settings kept at most: one past it is refused.
  static constexpr size_t kMaxBufferSizeRecordsPerPeer = 256;
  using PeerMap = std::map<uint64_t, CRtAutoPtr<CDempPeer>>;

  // The session, when given, gets this conference as its sink. The block cache keeps the
  // content of shared documents; without one documents cannot be held.
  CDempConf(const std::string& aConfId, ISmpnSession* aSession, IMemFileCache* aCache);
  ~CDempConf() override;

  // Checks an update of the local application: 0 when it may be applied.
  static int CheckParam(CDempConf* aConf, SdempData& aUpdate);

  virtual void Close() = 0;
  virtual void OnPeerDisconnected(CDempPeer* aPeer, int16_t aReason) = 0;
  virtual void AddToNotifyList(int aMsgType, int aResult, const SdempDataList& aList);
  virtual void OnBufferFull(const std::string& aPath) = 0;
  virtual void OnDataSubscribe(CDempPeer* aPeer, CSdempPduDataSubscribe& aPdu) = 0;
  virtual CDempPeer* GetPeer(uint64_t aHandle);
  virtual void HandleMessageRequestPdu(CDempPeer* aPeer, SdempData* aUpdate) = 0;
  virtual void HandleServerPdu(uint64_t aPeerUid, CSdempPdu& aPdu) = 0;
  virtual void OnTimer();
  virtual const std::string& GetMyUid();
  virtual uint64_t GetUid() { return m_userId; }
  virtual void OnStreamCreated(SdempData* aUpdate, uint64_t aRequestorId);
  virtual void OnStreamDestroyed(const std::string& aPath, uint8_t aPriority);
  virtual int DumpHook(std::string& aText) { return 0; }
  virtual void HandlePeerRequestPdu(CDempPeer* aPeer, CSdempPduModifyRequest& aPdu) = 0;
  virtual void HandlePeerUpdate(CDempPeer* aPeer, SdempData* aUpdate) = 0;
  // Whether the peer's user may make the resource the update creates: a side that knows whose
  // resources its paths name refuses one made for another user.
  virtual bool PeerMayCreate(uint64_t aPeerUid, const SdempData& aUpdate) { return true; }
  // Whether the peer's user may change or remove what stands at the path, or make it anew: a side
  // that judges the meeting's roles keeps a role's node as its rightful writer left it.
  virtual bool PeerMayChange(uint64_t aPeerUid, const std::string& aPath) { return true; }
  // Whether the peer's user may have the content of the document at the path: a side that knows
  // whom a document is meant for hands it to no one else.
  virtual bool PeerMayFetch(uint64_t aPeerUid, const std::string& aPath) { return true; }
  // Whether the peer's user may be handed the update, in what goes back to it and in the tree it
  // gets on joining: a side that keeps a node for its own members hands it to no peer.
  virtual bool PeerMayHear(uint64_t aPeerUid, const SdempData& aUpdate) { return true; }
  // A peer asked for a document this side does not hold completely; the request waits on the node.
  virtual void OnDocShareRequestQueued(CDempPeer* aPeer, SdempData* aUpdate) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
  }

  void OnTimer(CRtTimerWrapper* aId) override { OnTimer(); }

  CDempPeer* GetResOwnerPeer(const std::string& aPath);
  void RemovePeer(uint64_t aHandle);
  void SendUpdates(CDempPeer* aPeer, const SdempDataList& aList);
  // Sends the peer the whole tree; false when the tree cannot be sent in one announcement.
  bool OnTimeSyncComplete(CDempPeer* aPeer);
  void HandleRequestPdu(CDempPeer* aPeer, int aKind, CSdempPduModifyRequest& aPdu);
  void ReportUpdatesToApp(const SdempDataList& aList);
  void MergeVedioData(SdempData* aUpdate);
  uint32_t CombineValue(const std::string& aPath, uint32_t aMode);

  // Keeps the setting of the path: true when it changed what stands. A path holds one setting, kept
  // under the peer that first made it; a bounded peer holds no more than its bound.
  bool SetBufferSizeRecord(uint64_t aPeer, uint32_t aBufferType, const std::string& aPath, uint32_t aMax,
                           bool aBounded = true);
  // A setting that came over the uplink was bounded where each participant made it: the uplink
  // speaks for them all and is not held to one participant's bound.
  void OnSetBufferSize(uint64_t aPeer, CSdempPduSetBufferSize& aPdu, bool aFromUplink = false);
  void RemoveBufferSizeRecords(const std::string& aPath);
  void RemovePeerBufferSizeRecords(uint64_t aPeer);

  void HandleDocSharePdu(CDempPeer* aPeer, SdempData* aUpdate);
  bool IsDocShareComplete(const std::string& aPath);
  void ProcessDocShareList1(CDempPeer* aTarget, SdempData* aUpdate, bool& aSend);
  void ProcessDocShareList2(CDempPeer* aTarget, SdempData* aUpdate, bool& aSend);

  void DumpNodeSize(std::string& aText);
  void DumpTree(std::string& aText);

  uint8_t GetState() const { return m_state; }
  void SetState(uint8_t aState) { m_state = aState; }
  const std::string& GetConfId() const { return m_confId; }
  // Seconds since 1970 when the conference was made.
  uint32_t GetCreationTime() const { return m_created; }
  CDempTreeForConf& GetTree() { return m_tree; }
  CDempOutgoingStreamChannelMgr& GetOutgoingChannels() { return m_outgoing; }
  PeerMap& GetPeers() { return m_peer_mgr; }
  const BufferSizeRecords& GetBufferSizeRecords() const { return m_bufferSizes; }
  IMemFileCache* GetBlockCache() const { return m_cache; }
  void SetRecorder(ISdempRecorder* aRecorder);
  ISdempRecorder* GetRecorder() const { return m_recorder.Get(); }
  size_t GetPendingFrameCount() const { return m_pendingFrames.size(); }

 protected:
  struct PendingFrame {
    SdempDataPtr pUpdate;
    uint32_t seq;
    uint16_t total_cnt;
    uint16_t next_expect_idx;
  };
  // One setting of the peer's less.
  void ForgetBufferSizeOf(uint64_t aPeer);
  void DropPendingFrames(uint8_t aDataType, const std::string& aPath, const std::string& aUid, bool aPrefix);
  void ProcessDocShareList(CDempPeer* aTarget, SdempData* aUpdate, bool& aSend, bool aLocal);

  uint8_t m_state = SDEMP_CONF_STATE_INIT;
  std::string m_confId;
  uint32_t m_siteId = 0;
  uint64_t m_userId = 0;
  PeerMap m_peer_mgr;
  CDempOutgoingStreamChannelMgr m_outgoing;
  CDempTreeForConf m_tree;
  std::string m_text;
  BufferSizeRecords m_bufferSizes;
  // How many of the settings each peer made.
  std::map<uint64_t, size_t> m_bufferSizeCounts;
  CRtAutoPtr<ISmpnSession> m_session;
  CRtAutoPtr<ISdempRecorder> m_recorder;
  uint32_t m_created = 0;
  CRtTimerWrapper m_timer;
  std::list<PendingFrame> m_pendingFrames;
  IMemFileCache* m_cache;
};
