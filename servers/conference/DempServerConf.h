#pragma once
// The data-exchange side of the loopback conference server: one conference whose peers are the
// clients that join it (uplink off). It answers their time sync and announcements, relays each
// accepted update to the other clients, passes document requests to the document's owner and
// releases what a departing client owned. It keeps the meeting's roles as the clients judge them,
// so that what stands for one who joins later is what the clients there took.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/sdemp/CDempConf.h"
#include "platform/sdemp/CDempPeer.h"
#include "servers/conference/MeetingHostWatch.h"
#include "servers/conference/ParticipantNodeBudget.h"

class DempServerConf : public CDempConf {
 public:
  // Told of each update the conference took from a client, once the other clients have it.
  class UpdateObserver {
   public:
    virtual ~UpdateObserver() = default;
    virtual void OnConfUpdate(const SdempData& aUpdate) = 0;
    // A client's message for a resource of the server's side; aSender is the client's user id
    // as the server knows it.
    virtual void OnConfMessage(uint16_t aSender, const SdempData& aMessage) {}
  };

  DempServerConf(const std::string& aConfId, IMemFileCache* aCache);

  // One observer at a time; null for none.
  void SetUpdateObserver(UpdateObserver* aObserver) { m_observer = aObserver; }
  // An update made by a member of the server's side: the clients take it like one from a client,
  // and no client's departure removes what it made.
  void Publish(SdempData* aUpdate);
  // A member of the server's side wants a client's stream: it is turned on at the client that
  // sends it. False when nobody sends it.
  bool TurnOnStream(const std::string& aPath);
  // A message from the server's side to one client, on a resource of that client's; false when
  // no open client has that user id.
  bool SendMessage(uint64_t aToUid, const std::string& aPath, const std::string& aBytes, uint16_t aFromUid);

  // A client that joined through the session peer, as the user the session server admitted it for:
  // every judge of what it writes reads that uid, never one the client names. The handle names it
  // in the tree.
  CDempPeer* AddClient(ISmpnPeer* aPeer, uint64_t aUid);
  size_t GetClientCount() const { return m_peer_mgr.size(); }
  // Puts the user's client out of the conference; false when no open client has that user id.
  bool KickOut(uint64_t aUserId, uint32_t aReason);
  // The reason a meeting closed by one of its clients ends with ("meeting is closed").
  static constexpr uint32_t kMeetingClosedReason = 40024;
  // Ends the meeting for every open client.
  void CloseMeeting(uint32_t aReason);
  // The reason a join whose answer cannot carry the meeting's tree ends with: the tree holds more
  // than a join can take.
  static constexpr uint32_t kJoinTreeTooLargeReason = SDEMP_ERROR_PATH_COUNT;
  // The nodes each participant made, within their bounds.
  const ParticipantNodeBudget& GetNodeBudget() const { return m_budget; }

  void Close() override {}
  void OnPeerDisconnected(CDempPeer* aPeer, int16_t aReason) override;
  void AddToNotifyList(int, int, const SdempDataList&) override {}
  void OnBufferFull(const std::string& aPath) override {}
  void OnDataSubscribe(CDempPeer* aPeer, CSdempPduDataSubscribe& aPdu) override;
  void HandleMessageRequestPdu(CDempPeer* aPeer, SdempData* aUpdate) override;
  // A client that deletes the conference closes the meeting for everyone; a message a client
  // gives the server goes on to the participant it names, or to every other participant.
  void HandleServerPdu(uint64_t aPeerUid, CSdempPdu& aPdu) override;
  void HandlePeerRequestPdu(CDempPeer* aPeer, CSdempPduModifyRequest& aPdu) override;
  void HandlePeerUpdate(CDempPeer* aPeer, SdempData* aUpdate) override;
  void OnDocShareRequestQueued(CDempPeer* aPeer, SdempData* aUpdate) override;
  // A client makes only resources of its own user or of nobody (PerUserPaths).
  bool PeerMayCreate(uint64_t aPeerUid, const SdempData& aUpdate) override;
  // A role's node is changed by the host alone, or by anyone while no host is in the roster.
  bool PeerMayChange(uint64_t aPeerUid, const std::string& aPath) override;
  // A large message's content goes to its sender and its receiver alone (PerUserPaths).
  bool PeerMayFetch(uint64_t aPeerUid, const std::string& aPath) override;
  // The gateway's copy of messages goes to the server's side alone (PerUserPaths), never to a
  // client: not relayed, not answered back, not in a joiner's tree.
  bool PeerMayHear(uint64_t aPeerUid, const SdempData& aUpdate) override;
  void OnSessionJoin(int, uint32_t) override {}
  void OnSessionLeft(int) override {}
  void OnPeerJoin(uint64_t, bool, ISmpnPeer*, const std::string&, uint32_t) override {}

 private:
  uint64_t HandleOf(CDempPeer* aPeer) const;
  void Relay(CDempPeer* aFrom, const SdempDataList& aUpdates);
  void Observe(const SdempDataList& aUpdates);
  void RelayClientMessage(uint64_t aSenderUid, const CRtMessageBlock* aPayload);
  // The updates whose creates the client's budget admits; each refused create's removal goes to
  // aRefusals, for the client to take back what it made.
  SdempDataList WithinBudget(CDempPeer* aPeer, const SdempDataList& aUpdates, SdempDataList& aRefusals);
  // Tells a joiner the meeting is closed to it, with the reason, where no link would open.
  void EndJoin(CDempPeer* aPeer, uint32_t aReason);

  uint64_t m_nextHandle = 1;
  UpdateObserver* m_observer = nullptr;
  // The host, followed through what the conference took.
  MeetingHostWatch m_roles;
  // The clients that asked for each audio stream, by handle: its packets go to them alone.
  std::map<std::string, std::set<uint64_t>> m_audioListeners;
  ParticipantNodeBudget m_budget;
};
