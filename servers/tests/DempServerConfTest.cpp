#include "servers/conference/DempServerConf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtThreadManager.h"
#include "platform/sdemp/CDempOutgoingStreamChannelMgr.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduTimeSync.h"
#include "platform/sdemp/SdempUid.h"
#include "servers/conference/MediaGateway.h"
#include "servers/tests/MeetingRecords.h"
#include "platform/sdemp/tests/FakeSessionPeer.h"
#include "platform/sdemp/tests/SdempTestSupport.h"

// The conference server's relay between its clients, each behind a session peer that records
// what it is given.
namespace {

constexpr uint8_t kOwned = 2, kAudioPriority = 1, kDecidedHere = SDEMP_ATTRIB_TOP_PROCESS;
constexpr uint64_t kSpeaker = 101, kListener = 102;

std::string SeqId(uint64_t aUid) {
  char id[3] = {};
  EncodeUid(static_cast<uint32_t>(aUid), id, sizeof id);
  return id;
}

// The speaker's audio stream, named by its user id as clients name theirs.
std::string SpeakerStream() { return "/Audio/" + SeqId(kSpeaker); }

// A resource of the path as a client writes it, owned or shared.
SdempDataPtr Resource(uint8_t aAction, const std::string& aPath, uint8_t aAttrib, const std::string& aValue = "v") {
  SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_BINARY, aAction, aPath, aValue, aAction != SDEMP_ACTION_DESTROY);
  if (aAction == SDEMP_ACTION_DESTROY) update->SetBlock(nullptr);
  update->attrib = aAttrib;
  return update;
}

bool Heard(const FakeSessionPeer& aSession, const std::string& aPath) {
  for (const std::string& pdu : aSession.m_sent[0])
    if (pdu.find(aPath) != std::string::npos) return true;
  return false;
}

// What the server takes and relays, as its own side sees it: "ACTION PATH".
class RelayedUpdates : public DempServerConf::UpdateObserver {
 public:
  void OnConfUpdate(const SdempData& aUpdate) override {
    seen.push_back(std::to_string(aUpdate.action) + " " + aUpdate.path);
  }
  std::vector<std::string> seen;
};

class DempServerConfTest : public ::testing::Test {
 protected:
  void SetUp() override { CRtThreadManager::Instance(); }
  void TearDown() override {
    for (FakeSessionPeer* session : {&m_speakerSession, &m_listenerSession, &m_thirdSession})
      if (session->m_sink) session->m_sink->OnPeerDisconnect(0);
    m_conf = nullptr;
    if (m_cacheOpen) m_cache.UnInitialize();
  }

  // A conference that holds documents, in a cache of the test's home.
  void HoldDocuments() {
    ASSERT_EQ(RT_OK, m_cache.Initialize(std::string(std::getenv("HOME")) + "/cache", 8, 16, false));
    m_cacheOpen = true;
    m_conf = new DempServerConf("7-1", &m_cache);
  }

  // A client that has synchronised its clock and announced itself, so its link is open.
  CDempPeer* Join(FakeSessionPeer& aSession, uint64_t aUid) {
    CDempPeer* peer = m_conf->AddClient(&aSession, aUid);
    Deliver(*peer, CSdempPduTimeSyncRequest(1, aUid));
    Deliver(*peer, CSdempPduPeerRequest(SdempDataList{}, nullptr));
    aSession.m_sent[0].clear();
    return peer;
  }

  static SdempDataPtr Audio(uint8_t aAction, const std::string& aPacket = {}) {
    SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_AUDIO, aAction, SpeakerStream(), aPacket);
    update->attrib = kOwned;
    update->priority = kAudioPriority;
    return update;
  }

  CMemFileCacheThreadProxy m_cache;
  bool m_cacheOpen = false;
  CRtAutoPtr<DempServerConf> m_conf{new DempServerConf("7-1", nullptr)};
  FakeSessionPeer m_speakerSession, m_listenerSession, m_thirdSession;
};

// The speaker's client already waited for its conference timer to send the packets: the server
// hands them on as they come, where a second wait would add up to that timer's period again.
TEST_F(DempServerConfTest, AudioReachesItsListenersAsItComes) {
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  CDempPeer* listener = Join(m_listenerSession, kListener);
  ASSERT_EQ(SDEMP_PEER_STATE_OPEN, speaker->GetState());
  ASSERT_EQ(SDEMP_PEER_STATE_OPEN, listener->GetState());
  // The speaker's client names its stream by a channel number, as clients do.
  CDempOutgoingStreamChannelMgr channels;
  const SdempDataPtr stream = Audio(SDEMP_ACTION_CREATE);
  channels.AddStreamChannel(*stream);
  Deliver(*speaker, CSdempPduModifyRequest(0, {stream}, &channels));
  Deliver(*listener, CSdempPduDataSubscribe(0, SpeakerStream()));
  m_listenerSession.m_sent[0].clear();

  Deliver(*speaker, CSdempPduModifyRequest(0, {Audio(SDEMP_ACTION_MODIFY, "first packet"),
                                              Audio(SDEMP_ACTION_MODIFY, "second packet")}, &channels));
  std::string heard;
  for (const std::string& pdu : m_listenerSession.m_sent[0]) heard += pdu;
  EXPECT_NE(std::string::npos, heard.find("first packet"));
  EXPECT_NE(std::string::npos, heard.find("second packet"));
  EXPECT_EQ(0u, listener->GetAudioQueueSize());
  // The speaker does not hear himself.
  for (const std::string& pdu : m_speakerSession.m_sent[0]) EXPECT_EQ(std::string::npos, pdu.find("first packet"));
}

// A client makes only what is its own or nobody's: another participant's roster record, camera,
// roll-call answer, gateway request or shared document, and the gateway's own resources, are
// refused and reach nobody; its own, and what belongs to nobody, are taken and relayed.
TEST_F(DempServerConfTest, AClientMakesOnlyItsOwnResourcesOrNobodys) {
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  Join(m_listenerSession, kListener);
  const std::string mine = std::to_string(kSpeaker), theirs = std::to_string(kListener);
  const struct {
    std::string path;
    bool taken;
  } cases[] = {
      {"/roster/" + SeqId(kListener), false},
      {"/roster/" + SeqId(kSpeaker), true},
      {"/Audio/" + SeqId(kListener), false},
      {"/Video/" + theirs + "/1/0", false},
      {"/Video/" + mine + "/1/0", true},
      {"/Video/ctrl/" + theirs + "/1/1", false},
      {"/MeetingMgr/CallRoll/" + theirs, false},
      {"/MeetingMgr/CallRoll/" + theirs + "_" + theirs, false},
      {"/MeetingMgr/CallRoll/" + theirs + "_" + mine, true},
      {"/GW/GW_GUID", false},
      {"/GW/A/ALL/ISAC", false},
      {"/GW/VideoTranscoding/" + theirs + "/1/2", false},
      {"/GW/Req/2/" + theirs + "/1", false},
      {"/GW/Req/VideoTranscoding/" + theirs + "/" + mine + "/1", false},
      {"/GW/Req/VideoTranscoding/" + mine + "/" + theirs + "/1", true},
      {"/GW/Req/VideoMixing/" + SeqId(kListener), false},
      {"/GW/Req/4" + theirs + "/5", false},
      {"/GW/Req/6", true},
      {"/DS/" + std::to_string(kListener << 16 | 1), false},
      {"/BGPIC/DS/" + std::to_string(kListener << 16 | 1) + "/200", false},
      {"/MeetingMgr/Info/DS/" + std::to_string(kListener << 16 | 1), false},
      {"/MeetingMgr/Info/DS/" + std::to_string(kSpeaker << 16 | 1), true},
      {"/MeetingMgr/Info/DS/DocId", true},
      {"/AS/" + theirs + "/1/VIDEO0", false},
      {"/MeetingMgr/Host", true},
      {"/Video/x/1/0", true},
      {"/MsgData/" + theirs + "/" + mine + "_1", false},
      {"/MsgData/" + theirs + "/Counter", false},
      {"/MsgData/" + mine + "/" + theirs + "_1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    m_listenerSession.m_sent[0].clear();
    Deliver(*speaker, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, c.path, kOwned)}, nullptr));
    EXPECT_EQ(c.taken, m_conf->GetTree().Find(c.path) != nullptr);
    EXPECT_EQ(c.taken, Heard(m_listenerSession, c.path));
  }
}

// A large message's content is asked of its sender, and handed out once it holds it, only for its
// receiver (or its sender): a third participant's request goes nowhere.
TEST_F(DempServerConfTest, ALargeMessagesContentGoesOnlyToItsReceiver) {
  HoldDocuments();
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  CDempPeer* listener = Join(m_listenerSession, kListener);
  CDempPeer* third = Join(m_thirdSession, kListener + 1);
  const std::string path = "/MsgData/" + std::to_string(kSpeaker) + "/" + std::to_string(kListener) + "_1";
  const std::string content = "for the listener alone";
  SdempDataPtr create = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_CREATE, path);
  create->attrib = kOwned;
  create->param_dw = static_cast<uint32_t>(content.size());
  Deliver(*speaker, CSdempPduModifyRequest(0, {create}, nullptr));
  ASSERT_NE(nullptr, m_conf->GetTree().Find(path));
  const auto request = [&](CDempPeer& aWho) {
    SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST, path);
    update->attrib = kOwned;
    Deliver(aWho, CSdempPduModifyRequest(0, {update}, nullptr));
  };
  const auto heardContent = [&](const FakeSessionPeer& aSession) {
    for (const auto& channel : aSession.m_sent)
      for (const std::string& pdu : channel)
        if (pdu.find(content) != std::string::npos) return true;
    return false;
  };

  m_speakerSession.m_sent[0].clear();
  request(*third);
  EXPECT_FALSE(Heard(m_speakerSession, path)) << "the sender is not asked for the third's sake";
  EXPECT_TRUE(third->GetDocRequests().empty()) << "nor does the third's next request wait behind it";
  request(*listener);
  EXPECT_TRUE(Heard(m_speakerSession, path));
  SdempDataPtr data = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_DATA, path, content);
  data->attrib = kOwned;
  Deliver(*speaker, CSdempPduModifyRequest(0, {data}, nullptr));
  ASSERT_TRUE(m_conf->IsDocShareComplete(path));
  EXPECT_TRUE(heardContent(m_listenerSession));
  // Held now, it is still not handed to the third.
  request(*third);
  EXPECT_FALSE(heardContent(m_thirdSession));
}

// The gateway's copy of a message to a participant it serves goes to the server's side alone: no
// other client has it relayed, handed back when it makes the node anew, or in its tree on joining.
TEST_F(DempServerConfTest, TheGatewaysCopyOfAMessageGoesToTheServersSideAlone) {
  RelayedUpdates relayed;
  m_conf->SetUpdateObserver(&relayed);
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  CDempPeer* listener = Join(m_listenerSession, kListener);
  const std::string copy = "/MeetingMgr/MsgData", content = "for the room system";
  Deliver(*speaker, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, copy, 0, "no message yet")}, nullptr));
  SdempDataPtr message = Resource(SDEMP_ACTION_MODIFY, copy, 0, content);
  message->param_dw2 = 0xFFFFFFFFu;
  Deliver(*speaker, CSdempPduModifyRequest(0, {message}, nullptr));
  EXPECT_EQ((std::vector<std::string>{"1 " + copy, "3 " + copy}), relayed.seen);
  Deliver(*listener, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, copy, 0, "anew")}, nullptr));
  CDempPeer* third = m_conf->AddClient(&m_thirdSession, kListener + 1);
  Deliver(*third, CSdempPduTimeSyncRequest(1, kListener + 1));
  Deliver(*third, CSdempPduPeerRequest(SdempDataList{}, nullptr));
  ASSERT_EQ(SDEMP_PEER_STATE_OPEN, third->GetState());
  for (const FakeSessionPeer* session : {&m_listenerSession, &m_thirdSession})
    for (const auto& channel : session->m_sent)
      for (const std::string& pdu : channel) EXPECT_EQ(std::string::npos, pdu.find(content));
}

// An owned resource stays its owner's: another client's create of it is refused rather than
// taking it over, and its change or delete is refused too.
TEST_F(DempServerConfTest, AnOwnedResourceIsNeverTakenOver) {
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  CDempPeer* listener = Join(m_listenerSession, kListener);
  const std::string path = "/MeetingMgr/Owned";
  Deliver(*listener, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, path, kOwned, "listener's")}, nullptr));
  for (const uint8_t action : {SDEMP_ACTION_CREATE, SDEMP_ACTION_MODIFY, SDEMP_ACTION_DESTROY})
    Deliver(*speaker, CSdempPduModifyRequest(0, {Resource(action, path, kOwned, "speaker's")}, nullptr));
  const CDempResourceForConf* node = m_conf->GetTree().Find(path);
  ASSERT_NE(nullptr, node);
  EXPECT_EQ(SeqId(kListener), node->GetOwnerUid());
  EXPECT_EQ(listener->GetHandle(), node->GetRequestorId());
  EXPECT_EQ("listener's", Bytes(node->GetBinaryValue()));
}

// The gateway's presence and its mixes are its own: no client changes, removes or takes them, and
// they go when the gateway does.
TEST_F(DempServerConfTest, TheGatewaysResourcesAreItsOwn) {
  MediaGateway gateway(*m_conf, 254);
  gateway.Connect();
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  for (const uint8_t attrib : {uint8_t(0), kOwned})
    for (const uint8_t action : {SDEMP_ACTION_MODIFY, SDEMP_ACTION_DESTROY, SDEMP_ACTION_CREATE})
      Deliver(*speaker, CSdempPduModifyRequest(0, {Resource(action, "/GW/GW_GUID", attrib)}, nullptr));
  const CDempResourceForConf* presence = m_conf->GetTree().Find("/GW/GW_GUID");
  ASSERT_NE(nullptr, presence);
  EXPECT_EQ(SeqId(254), presence->GetOwnerUid());
  EXPECT_EQ(kOwned, presence->GetAttrib() & SDEMP_ATTRIB_OWNER_MASK);
  gateway.Disconnect();
  EXPECT_EQ(nullptr, m_conf->GetTree().Find("/GW/GW_GUID"));
}

// A shared value names whoever set it last, so that one who joins later judges it by that writer.
TEST_F(DempServerConfTest, ASharedValueNamesItsLastWriter) {
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  CDempPeer* listener = Join(m_listenerSession, kListener);
  const std::string path = "/MeetingMgr/Presenter";
  Deliver(*speaker, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, path, 0, "first")}, nullptr));
  ASSERT_NE(nullptr, m_conf->GetTree().Find(path));
  EXPECT_EQ(SeqId(kSpeaker), m_conf->GetTree().Find(path)->GetOwnerUid());
  SdempDataPtr change = Resource(SDEMP_ACTION_MODIFY, path, 0, "second");
  change->param_dw2 = 0xFFFFFFFFu;
  Deliver(*listener, CSdempPduModifyRequest(0, {change}, nullptr));
  EXPECT_EQ("second", Bytes(m_conf->GetTree().Find(path)->GetBinaryValue()));
  EXPECT_EQ(SeqId(kListener), m_conf->GetTree().Find(path)->GetOwnerUid());
}

// A message sent on a resource reaches its owner naming its true sender, whatever sender the
// message itself claims.
TEST_F(DempServerConfTest, AMessageNamesItsTrueSender) {
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  CDempPeer* listener = Join(m_listenerSession, kListener);
  const std::string path = "/MsgData/" + std::to_string(kListener);
  Deliver(*listener, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, path, kOwned)}, nullptr));
  m_listenerSession.m_sent[0].clear();
  const auto message = [&](uint64_t aSender) {
    SdempDataPtr update = Resource(SDEMP_ACTION_MESSAGE, path, 0, "acknowledged");
    update->uid = SeqId(aSender);
    return update;
  };
  Deliver(*speaker, CSdempPduModifyRequest(0, {message(kListener + 1)}, nullptr));
  std::string heard;
  for (const std::string& pdu : m_listenerSession.m_sent[0]) heard += pdu;
  EXPECT_NE(std::string::npos, heard.find(Serialized(*message(kSpeaker)))) << "the owner is told who sent it";
  EXPECT_EQ(std::string::npos, heard.find(Serialized(*message(kListener + 1)))) << "the claimed sender is not passed on";
}

// A client's removal of a folder takes only what is its own to remove: another's roster record and
// a role another named stay on the server's tree, the others hear the destroy of each node that
// went and nothing of the folder, and the remover hears back what went and what stayed. A folder
// that holds nobody's own nodes goes whole, as one destroy.
TEST_F(DempServerConfTest, AFolderRemovalTakesOnlyWhatIsTheRemoversOwn) {
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  CDempPeer* listener = Join(m_listenerSession, kListener);
  const std::string speakers = "/roster/" + SeqId(kSpeaker), listeners = "/roster/" + SeqId(kListener);
  Deliver(*speaker, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, speakers, kOwned),
                                              Resource(SDEMP_ACTION_CREATE, "/MeetingMgr/Note", 0)}, nullptr));
  Deliver(*listener, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, listeners, kOwned),
                                               Resource(SDEMP_ACTION_CREATE, "/DS/5/1", 0)}, nullptr));
  Deliver(*listener, CSdempPduModifyRequest(
                         0, {Resource(SDEMP_ACTION_CREATE, "/MeetingMgr/Presenter", SDEMP_ATTRIB_TOP_PROCESS)}, nullptr));
  RelayedUpdates relayed;
  m_conf->SetUpdateObserver(&relayed);
  m_speakerSession.m_sent[0].clear();

  for (const char* folder : {"/roster", "/MeetingMgr", "/DS/5"})
    Deliver(*speaker, CSdempPduModifyRequest(
                          0, {MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, folder)}, nullptr));
  m_conf->SetUpdateObserver(nullptr);
  EXPECT_EQ((std::vector<std::string>{"2 " + speakers, "2 /MeetingMgr/Note", "2 /DS/5"}), relayed.seen);
  const CDempTreeForConf& tree = m_conf->GetTree();
  for (const std::string& path : {listeners, std::string("/roster"), std::string("/MeetingMgr/Presenter")})
    EXPECT_NE(nullptr, tree.Find(path)) << path;
  for (const std::string& path : {speakers, std::string("/MeetingMgr/Note"), std::string("/DS/5")})
    EXPECT_EQ(nullptr, tree.Find(path)) << path;
  for (const std::string& path : {listeners, std::string("/MeetingMgr/Presenter")})
    EXPECT_TRUE(Heard(m_speakerSession, path)) << path;
  // What went, too: the remover may have taken a node another made there since its own removal.
  EXPECT_TRUE(Heard(m_speakerSession, "/MeetingMgr/Note"));
}

// A role's node (the host, the presenter, the application share's sponsor, at any path the clients
// read as one) is changed only by the host, or by anyone while no host is in the roster: another
// client's make, change or removal of one, its removal of the folder they stand in, and a former
// host's once she knows she is no longer host, leave the server's tree as it was for those who
// join later, and reach nobody.
TEST_F(DempServerConfTest, ARoleIsTheHostsToNameOrAnyonesWhileNoHostIsThere) {
  namespace records = meeting_records;
  CDempPeer* ann = Join(m_speakerSession, kSpeaker);
  CDempPeer* ben = Join(m_listenerSession, kListener);
  CDempPeer* rog = Join(m_thirdSession, kListener + 1);
  const auto write = [](CDempPeer& aWriter, uint8_t aAction, const std::string& aPath, const std::string& aBlock,
                        uint8_t aAttrib = kDecidedHere) {
    SdempDataPtr update = Resource(aAction, aPath, aAttrib, aBlock);
    update->param_dw2 = 0xFFFFFFFFu;
    Deliver(aWriter, CSdempPduModifyRequest(0, {update}, nullptr));
  };
  const auto value = [this](const std::string& aPath) {
    const CDempResourceForConf* node = m_conf->GetTree().Find(aPath);
    return node ? Bytes(node->GetBinaryValue()) : std::string("none");
  };
  const std::string annNamed = records::HostRecord(kSpeaker), rogNamed = records::HostRecord(kListener + 1);
  write(*ann, SDEMP_ACTION_CREATE, records::RosterPath(kSpeaker), records::RosterRecord(kSpeaker, 0x1), kOwned);
  write(*ben, SDEMP_ACTION_CREATE, records::RosterPath(kListener), records::RosterRecord(kListener, 0), kOwned);
  for (const char* role : {"/MeetingMgr/Host", "/MeetingMgr/Presenter", "/MeetingMgr/ASSponsor"})
    write(*ann, SDEMP_ACTION_CREATE, role, annNamed);
  ASSERT_EQ(annNamed, value("/MeetingMgr/ASSponsor"));
  m_speakerSession.m_sent[0].clear();

  const struct {
    uint8_t type;
    uint8_t action;
    const char* path;
  } forged[] = {
      {SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/MeetingMgr/Host"},
      {SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/MeetingMgr/Presenter"},
      {SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/MeetingMgr\\ASSponsor"},
      {SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, "/MeetingMgr/Host"},
      {SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, "/MeetingMgr\\Presenter"},
      {SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/MeetingMgr/HostX"},
      {SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/MeetingMgr/PresenterX/y"},
      {SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/MeetingMgr"},
  };
  for (const auto& f : forged) {
    SCOPED_TRACE(f.path);
    SdempDataPtr update = f.type == SDEMP_DATA_TYPE_FOLDER ? MakeUpdate(f.type, f.action, f.path)
                                                           : Resource(f.action, f.path, kDecidedHere, rogNamed);
    if (f.action == SDEMP_ACTION_DESTROY) update->SetBlock(nullptr);
    update->param_dw2 = 0xFFFFFFFFu;
    Deliver(*rog, CSdempPduModifyRequest(0, {update}, nullptr));
    for (const char* role : {"/MeetingMgr/Host", "/MeetingMgr/Presenter", "/MeetingMgr/ASSponsor"})
      EXPECT_EQ(annNamed, value(role)) << role;
    for (const char* made : {"/MeetingMgr/HostX", "/MeetingMgr/PresenterX/y"})
      EXPECT_EQ(nullptr, m_conf->GetTree().Find(made)) << made;
    EXPECT_FALSE(Heard(m_speakerSession, "MeetingMgr"));
  }

  // Ann hands the host's role to ben, and her record says she knows: her removal of the folder
  // leaves the presenter she named, and ben names another.
  write(*ann, SDEMP_ACTION_MODIFY, "/MeetingMgr/Host", records::HostRecord(kListener));
  write(*ann, SDEMP_ACTION_MODIFY, records::RosterPath(kSpeaker), records::RosterRecord(kSpeaker, 0), kOwned);
  Deliver(*ann, CSdempPduModifyRequest(0, {MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/MeetingMgr")},
                                       nullptr));
  EXPECT_EQ(annNamed, value("/MeetingMgr/Presenter"));
  write(*ben, SDEMP_ACTION_MODIFY, "/MeetingMgr/Presenter", records::HostRecord(kListener));
  EXPECT_EQ(records::HostRecord(kListener), value("/MeetingMgr/Presenter"));

  // Ben leaves: with no host in the roster, anyone names one.
  m_listenerSession.m_sink->OnPeerDisconnect(0);
  m_listenerSession.m_sink = nullptr;
  write(*rog, SDEMP_ACTION_MODIFY, "/MeetingMgr/Host", rogNamed);
  EXPECT_EQ(rogNamed, value("/MeetingMgr/Host"));
}

// A create the server refuses leaves nothing it made: neither its node nor the folders it had to
// make on the way, where an empty folder would stand in the way of the node of another type that
// belongs there, for the rest of the meeting and in every later joiner's tree. Refused as a role's
// change without the right, as another's resource, as a node its announcer should not hold, as a
// node of the server's own, and for a name too long on the way.
TEST_F(DempServerConfTest, ARefusedCreateLeavesNoFolderItMade) {
  namespace records = meeting_records;
  CDempPeer* ann = Join(m_speakerSession, kSpeaker);
  Join(m_listenerSession, kListener);
  CDempPeer* rog = Join(m_thirdSession, kListener + 1);
  const auto write = [](CDempPeer& aWriter, const std::string& aPath, const std::string& aBlock, uint8_t aAttrib) {
    Deliver(aWriter, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, aPath, aAttrib, aBlock)}, nullptr));
  };
  // Ann is in the roster as host, and names herself host and presenter.
  write(*ann, records::RosterPath(kSpeaker), records::RosterRecord(kSpeaker, 0x1), kOwned);
  for (const char* role : {"/MeetingMgr/Host", "/MeetingMgr/Presenter"})
    write(*ann, role, records::HostRecord(kSpeaker), kDecidedHere);
  const CDempTreeForConf& tree = m_conf->GetTree();
  ASSERT_NE(nullptr, tree.Find("/MeetingMgr/Presenter"));
  const std::string rogNamed = records::HostRecord(kListener + 1);

  const struct {
    const char* what;
    SdempDataPtr update;
    bool announced;
    const char* gone;
  } cases[] = {
      {"under a role's node", Resource(SDEMP_ACTION_CREATE, "/MeetingMgr/ASSponsor/x", kDecidedHere, rogNamed), false,
       "/MeetingMgr/ASSponsor"},
      {"under a longer name of a role's node, shared", Resource(SDEMP_ACTION_CREATE, "/MeetingMgr/HostX/y/z", 0, rogNamed),
       false, "/MeetingMgr/HostX"},
      {"another's camera", Resource(SDEMP_ACTION_CREATE, "/Video/" + std::to_string(kListener) + "/1/0", kOwned), false,
       "/Video"},
      {"what its announcer should not hold", Resource(SDEMP_ACTION_CREATE, "/shared/a/b", 0), true, "/shared"},
      {"a node of the server's own", Resource(SDEMP_ACTION_CREATE, "/kept/a/b", SDEMP_ATTRIB_SERVER_OWNED), false,
       "/kept"},
      {"a name too long on the way", Resource(SDEMP_ACTION_CREATE, "/made/" + std::string(101, 'n') + "/x", 0), false,
       "/made"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t nodes = tree.GetNodeCount();
    if (c.announced)
      Deliver(*rog, CSdempPduPeerRequest(SdempDataList{c.update}, nullptr));
    else
      Deliver(*rog, CSdempPduModifyRequest(0, {c.update}, nullptr));
    EXPECT_EQ(nullptr, tree.Find(c.gone));
    EXPECT_EQ(nodes, tree.GetNodeCount());
  }

  // The host names the sponsor where the rogue tried to make a folder, and the others hear it.
  m_listenerSession.m_sent[0].clear();
  write(*ann, "/MeetingMgr/ASSponsor", records::HostRecord(kListener), kDecidedHere);
  const CDempResourceForConf* sponsor = tree.Find("/MeetingMgr/ASSponsor");
  ASSERT_NE(nullptr, sponsor);
  EXPECT_EQ(SDEMP_DATA_TYPE_BINARY, sponsor->GetDataType());
  EXPECT_EQ(records::HostRecord(kListener), Bytes(sponsor->GetBinaryValue()));
  EXPECT_TRUE(Heard(m_listenerSession, "/MeetingMgr/ASSponsor"));
}

// A folder's removal, and a create that had to make anew folders another removed, may have crossed
// another client's create in that folder, or its removal: the server hands them back to their
// writer too, so that its tree ends as the server's. The removal that comes back takes with it what
// its writer made there since, so the remover's later creates at or under the folder, of any type
// and after a narrowed removal too, go back after it, and its removals there. Another's create or
// removal in a folder that stands, a create in new folders elsewhere and an owned node's create go
// to the others alone.
TEST_F(DempServerConfTest, AChangeThatMayHaveCrossedAnotherGoesBackToItsWriter) {
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  CDempPeer* listener = Join(m_listenerSession, kListener);
  const auto removal = [](const char* aFolder) {
    return MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, aFolder);
  };
  // A folder that holds a node of each: the speaker's removal of it takes only his.
  Deliver(*listener, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, "/held/listeners", kOwned)}, nullptr));
  Deliver(*speaker, CSdempPduModifyRequest(0, {Resource(SDEMP_ACTION_CREATE, "/held/speakers", 0)}, nullptr));
  const struct {
    const char* what;
    bool byListener;
    SdempDataPtr update;
    bool back;
  } cases[] = {
      {"a create in new folders", false, Resource(SDEMP_ACTION_CREATE, "/shared/a/first", 0), false},
      {"a folder's removal", false, removal("/shared"), true},
      {"a create in new folders elsewhere", false, Resource(SDEMP_ACTION_CREATE, "/sharedmore/a/first", 0), false},
      {"a create that makes a removed folder anew", false, Resource(SDEMP_ACTION_CREATE, "/shared/a/second", 0), true},
      {"the remover's create in a folder that stands again", false, Resource(SDEMP_ACTION_CREATE, "/shared/a/third", 0),
       true},
      {"another's create in a folder that stands", true, Resource(SDEMP_ACTION_CREATE, "/shared/a/fourth", 0), false},
      {"another's removal of a value there", true, Resource(SDEMP_ACTION_DESTROY, "/shared/a/fourth", 0), false},
      {"the remover's removal of a value there", false, Resource(SDEMP_ACTION_DESTROY, "/shared/a/third", 0), true},
      {"a value's removal elsewhere", false, Resource(SDEMP_ACTION_DESTROY, "/sharedmore/a/first", 0), false},
      {"the folder's removal again", false, removal("/shared"), true},
      {"a folder's create at the removed folder's path", false,
       MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/shared"), true},
      {"a list's create there", false, MakeUpdate(SDEMP_DATA_TYPE_LIST, SDEMP_ACTION_CREATE, "/shared/l/1"), true},
      {"a value's create there", false, Resource(SDEMP_ACTION_CREATE, "/shared/v", 0), true},
      {"an owned create there", false, Resource(SDEMP_ACTION_CREATE, "/shared/o/1", kOwned), false},
      {"a removal narrowed to what is the remover's", false, removal("/held"), true},
      {"a create in the folder that stayed", false, Resource(SDEMP_ACTION_CREATE, "/held/again", 0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSessionPeer& writer = c.byListener ? m_listenerSession : m_speakerSession;
    FakeSessionPeer& other = c.byListener ? m_speakerSession : m_listenerSession;
    writer.m_sent[0].clear();
    other.m_sent[0].clear();
    Deliver(c.byListener ? *listener : *speaker, CSdempPduModifyRequest(0, {c.update}, nullptr));
    EXPECT_TRUE(Heard(other, c.update->path));
    EXPECT_EQ(c.back, Heard(writer, c.update->path));
  }
}

// What a client makes at or below a request path without being a request, in any shape and
// whoever owns it, and anything but a folder where requests stand, the gateway removes: a request
// can be made there again.
TEST_F(DempServerConfTest, TheGatewayRemovesWhatStandsAtOrBelowARequestPath) {
  MediaGateway gateway(*m_conf, 254);
  gateway.Connect();
  CDempPeer* speaker = Join(m_speakerSession, kSpeaker);
  const std::string mobileAudio = "/GW/Req/2/" + std::to_string(kSpeaker) + "/1";
  const std::string mobileMosaic = "/GW/Req/5/" + std::to_string(kSpeaker) + "/1";
  const std::string conversion = "/GW/Req/4" + std::to_string(kSpeaker) + "/77";
  struct Case {
    const char* name;
    SdempDataPtr update;
    std::string gone;
    std::string line;
  };
  const Case cases[] = {
      {"a leaf at the folder requests stand in", Resource(SDEMP_ACTION_CREATE, "/GW/Req", 0), "/GW/Req",
       "removed /GW/Req"},
      {"below the recording request", Resource(SDEMP_ACTION_CREATE, "/GW/Req/6/x", 0), "/GW/Req/6",
       "removed /GW/Req/6"},
      {"a folder at it", MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/GW/Req/6"), "/GW/Req/6",
       "removed /GW/Req/6"},
      {"an owned request of another than the host", Resource(SDEMP_ACTION_CREATE, "/GW/Req/6", kOwned), "/GW/Req/6",
       "refused /GW/Req/6"},
      {"owned, two below the publishing request", Resource(SDEMP_ACTION_CREATE, "/MeetingMgr/CDN/x/y", kOwned),
       "/MeetingMgr/CDN", "removed /MeetingMgr/CDN"},
      {"below its maker's own mobile audio request", Resource(SDEMP_ACTION_CREATE, mobileAudio + "/x", kOwned),
       mobileAudio, "removed " + mobileAudio},
      {"below its maker's own mosaic request", Resource(SDEMP_ACTION_CREATE, mobileMosaic + "/x", kOwned),
       mobileMosaic, "removed " + mobileMosaic},
      {"below its maker's own conversion request", Resource(SDEMP_ACTION_CREATE, conversion + "/x", kOwned),
       conversion, "removed " + conversion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deliver(*speaker, CSdempPduModifyRequest(0, {c.update}, nullptr));
    EXPECT_EQ(nullptr, m_conf->GetTree().Find(c.gone));
    ASSERT_FALSE(gateway.Lines().empty());
    EXPECT_EQ(c.line, gateway.Lines().back());
  }
  gateway.Disconnect();
}

}  // namespace
