#include "servers/conference/DempConferenceServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtThreadManager.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduTimeSync.h"
#include "platform/smpn/SmpnClientConnect.h"
#include "platform/smpn/SmpnSessionData.h"
#include "servers/conference/MediaGateway.h"
#include "servers/conference/ParticipantKey.h"
#include "servers/tests/MeetingRecords.h"
#include "servers/tests/RecordingConnection.h"

// The conference's data-exchange server behind its session server, whose client transports are
// recording stand-ins: a client is the uid its key admitted, whatever its own PDUs name.
// Named after the file: the tests are compiled together in batches.
namespace demp_conference_server_test {

using meeting_records::SeqIdOf;

constexpr const char* kSecret = "meeting-secret";
constexpr uint16_t kHost = 101, kOther = 102, kRogue = 103, kReceiver = 104, kGateway = 254;
constexpr uint8_t kOwned = SDEMP_ATTRIB_OWNED;

// Each update the conference takes, as "PATH WRITER".
class TakenUpdates : public DempServerConf::UpdateObserver {
 public:
  void OnConfUpdate(const SdempData& aUpdate) override {
    m_taken.push_back(aUpdate.path + " " + std::to_string(MeetingHostWatch::WriterOf(aUpdate)));
  }
  std::vector<std::string> m_taken;
};

class DempConferenceServerTest : public testing::Test {
 protected:
  void SetUp() override {
    CRtThreadManager::Instance();
    ASSERT_EQ(RT_OK, m_cache.Initialize(std::string(std::getenv("HOME")) + "/cache", 8, 16, false));
    m_session.AdmitOnlyKeysOf(kSecret);
    m_server = std::make_unique<DempConferenceServer>("7-1", &m_cache);
    m_server->Attach(m_session);
  }
  void TearDown() override {
    GetConf().SetUpdateObserver(nullptr);
    m_gateway.reset();
    m_server.reset();
    m_session.Stop();
    m_cache.UnInitialize();
  }

  DempServerConf& GetConf() { return m_server->GetConf(); }

  // A data-exchange PDU as the client's link sends it, in session data on its transport.
  template <class Pdu>
  void Send(RecordingConnection* aTransport, Pdu aPdu) {
    CRtMessageBlock block(aPdu.GetLength());
    ASSERT_EQ(RT_OK, aPdu.Encode(block));
    CRtMessageBlock* chain = block.DuplicateChained();
    if (CRtMessageBlock* linked = block.Disjoint(block.GetTopLevelLength())) linked->DestroyChained();
    DeliverToServer(m_session, aTransport, CSmpnSessionData(chain));
    chain->DestroyChained();
  }
  void Send(RecordingConnection* aTransport, const SdempDataPtr& aUpdate) {
    Send(aTransport, CSdempPduModifyRequest(0, {aUpdate}, nullptr));
  }

  // A client connected with the key the site handed the uid, whose time sync names aNamed; its
  // link is open once it has announced its tree.
  RecordingConnection* Join(uint16_t aUid, uint16_t aNamed, const SdempDataList& aTree = {}) {
    CRtAutoPtr<RecordingConnection> transport(new RecordingConnection);
    m_transports.push_back(transport);
    DeliverToServer(m_session, transport.Get(),
                    CSmpnClientConnect("7-1", aUid, 0, ParticipantKey::Of(kSecret, aUid), 4, 327, 0));
    Send(transport.Get(), CSdempPduTimeSyncRequest(1, aNamed));
    Send(transport.Get(), CSdempPduPeerRequest(aTree, nullptr));
    return transport.Get();
  }

  static bool Heard(const RecordingConnection& aTransport, const std::string& aBytes) {
    for (const std::string& pdu : aTransport.m_sent)
      if (pdu.find(aBytes) != std::string::npos) return true;
    return false;
  }

  CMemFileCacheThreadProxy m_cache;
  SessionServer m_session;
  std::unique_ptr<DempConferenceServer> m_server;
  std::unique_ptr<MediaGateway> m_gateway;
  std::vector<CRtAutoPtr<RecordingConnection>> m_transports;
};

// A second client of a participant, admitted under its own uid with its own key, names the host,
// the receiver of a large message and the gateway in its time syncs, at the handshake and after:
// it removes the host's roster record, names itself host, asks for the receiver's large message
// and removes the gateway's presence. Its link stays the uid its key admitted, so none of it is
// taken in another's name: the records stand, the host record stays as the host wrote it, and the
// content never reaches it.
TEST_F(DempConferenceServerTest, AClientIsTheUidItsKeyAdmittedWhateverItsTimeSyncNames) {
  m_gateway = std::make_unique<MediaGateway>(GetConf(), kGateway);
  m_gateway->Connect();
  const std::string hostsRecord = meeting_records::RosterPath(kHost);
  const std::string largeMessage = "/MsgData/" + std::to_string(kHost) + "/" + std::to_string(kReceiver) + "_1";
  const std::string content(4125, 'q');
  SdempDataPtr roster = meeting_records::Written(0, SDEMP_ACTION_CREATE, hostsRecord,
                                                 meeting_records::RosterRecord(kHost, 0x1));
  roster->attrib = kOwned;
  SdempDataPtr hostNamed = meeting_records::Written(0, SDEMP_ACTION_CREATE, "/MeetingMgr/Host",
                                                    meeting_records::HostRecord(kHost));
  SdempDataPtr message = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_CREATE, largeMessage);
  message->attrib = kOwned;
  message->param_dw = static_cast<uint32_t>(content.size());
  RecordingConnection* host = Join(kHost, kHost, {roster, hostNamed, message});
  SdempDataPtr data = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_DATA, largeMessage, content);
  data->attrib = kOwned;
  Send(host, data);
  ASSERT_TRUE(GetConf().IsDocShareComplete(largeMessage));
  Join(kOther, kOther);
  TakenUpdates taken;
  GetConf().SetUpdateObserver(&taken);

  RecordingConnection* rogue = Join(kRogue, kHost);
  SdempDataPtr removal = meeting_records::Written(0, SDEMP_ACTION_DESTROY, hostsRecord);
  removal->attrib = kOwned;
  SdempDataPtr forgedHost =
      meeting_records::Written(kHost, SDEMP_ACTION_MODIFY, "/MeetingMgr/Host", meeting_records::HostRecord(kRogue));
  forgedHost->param_dw2 = 0xFFFFFFFFu;
  SdempDataPtr fetch = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST, largeMessage);
  fetch->attrib = kOwned;
  SdempDataPtr presenceGone = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, "/GW/GW_GUID");
  presenceGone->attrib = kOwned;
  struct Attempt {
    uint16_t named;
    SdempDataPtr update;
  };
  for (const Attempt& attempt : {Attempt{kHost, removal}, Attempt{kHost, forgedHost}, Attempt{kReceiver, fetch},
                                 Attempt{kGateway, presenceGone}}) {
    SCOPED_TRACE(attempt.update->path);
    Send(rogue, CSdempPduTimeSyncRequest(1, attempt.named));
    Send(rogue, attempt.update);
  }

  std::multiset<uint64_t> links;
  for (const auto& [handle, link] : GetConf().GetPeers()) links.insert(link->GetPeerUid());
  EXPECT_EQ((std::multiset<uint64_t>{kHost, kOther, kRogue}), links);
  const CDempTreeForConf& tree = GetConf().GetTree();
  ASSERT_NE(nullptr, tree.Find(hostsRecord));
  EXPECT_EQ(SeqIdOf(kHost), tree.Find(hostsRecord)->GetOwnerUid());
  ASSERT_NE(nullptr, tree.Find("/GW/GW_GUID"));
  EXPECT_EQ(SeqIdOf(kGateway), tree.Find("/GW/GW_GUID")->GetOwnerUid());
  // The host is in the roster: the rogue's host record is refused, and the host's stands as she wrote it.
  const CDempResourceForConf* hostRecord = tree.Find("/MeetingMgr/Host");
  ASSERT_NE(nullptr, hostRecord);
  EXPECT_EQ(meeting_records::HostRecord(kHost), Bytes(hostRecord->GetBinaryValue()));
  EXPECT_EQ(SeqIdOf(kHost), hostRecord->GetOwnerUid());
  for (const std::string& update : taken.m_taken) {
    EXPECT_EQ(std::string::npos, update.find(" " + std::to_string(kHost))) << update;
    EXPECT_EQ(std::string::npos, update.find(" " + std::to_string(kGateway))) << update;
  }
  EXPECT_FALSE(Heard(*rogue, content));
}

}  // namespace demp_conference_server_test
