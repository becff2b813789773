/*
 * Checks the rules by which a conference tree accepts, refuses or answers updates. Apply() and
 * Announce() both go through HandleUpdateRequest, which changes the tree and sorts its results
 * into lists: updates to forward, notifications for the application, answers for the requestor
 * and, with an announcement, documents to ask for. The requestor handle tells the local
 * application (0) from a peer, and the uplink flag tells whether the update comes from above; what
 * is allowed depends on both. The tests then compare the lists with the state of the tree. Some
 * also cover the page dump, a peer that leaves, and what is announced after a conflict.
 */
#include "platform/sdemp/CDempTreeForConf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <map>

#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CSdempPduTimeSync.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/tests/FakeSessionPeer.h"
#include "platform/sdemp/tests/SdempTestSupport.h"
#include "platform/network/RtThreadManager.h"
#include "testing/conference/DempTestClient.h"

namespace {

class CDempTreeForConfTest : public ::testing::Test {
 protected:
  void SetUp() override { CRtThreadManager::Instance(); }
  // Applies updates as if they came from the peer (0: the local application).
  int Apply(const SdempDataList& aList, uint64_t aRequestor = 0, bool aUplink = false, bool* aOk = nullptr) {
    // Emptied first, so that a test sees the results of its last call only.
    m_forward.clear();
    m_notify.clear();
    m_sendback.clear();
    // The false before the list marks these as ordinary updates and not a full announcement. With
    // null for the last list no document requests are collected, so a test that wants them has to
    // use Announce().
    const bool ok = m_conf->GetTree().HandleUpdateRequest(m_conf.Get(), aRequestor, aUplink, false, aList, m_forward,
                                                          m_notify, m_sendback, nullptr);
    if (aOk) *aOk = ok;
    // The tests read this count as accepted or not. A 0 does not always mean a refusal: creating a
    // folder that already exists with the same parameter forwards nothing either.
    return static_cast<int>(m_forward.size());
  }
  // Applies a peer's full announcement of its tree, as when its link comes up.
  int Announce(const SdempDataList& aList, uint64_t aRequestor, bool aUplink) {
    m_forward.clear();
    m_notify.clear();
    m_sendback.clear();
    m_docRequests.clear();
    m_conf->GetTree().HandleUpdateRequest(m_conf.Get(), aRequestor, aUplink, true, aList, m_forward, m_notify,
                                          m_sendback, &m_docRequests);
    return static_cast<int>(m_forward.size());
  }
  CDempTreeForConf& Tree() { return m_conf->GetTree(); }
  void AddDownlinkPeers(std::initializer_list<uint64_t> aHandles) {
    // A std::map does not move its elements when it grows, so the session addresses handed to
    // earlier peers stay valid while later handles are added.
    for (const uint64_t handle : aHandles)
      m_conf->GetPeers()[handle] = new CDempPeer(m_conf.Get(), false, handle, &m_sessions[handle], 10240);
  }
  void TearDown() override {
    // A test may already have released the conference itself, as the one that replaces it with a
    // conference using a local cache does.
    if (m_conf) m_conf->GetPeers().clear();
  }

  // Declared before m_conf and so destroyed after it, because the peers held by the conference
  // point to these sessions.
  std::map<uint64_t, FakeSessionPeer> m_sessions;
  CRtAutoPtr<testkit::DempTestClient> m_conf{new testkit::DempTestClient("1-1", 5, nullptr)};
  SdempDataList m_forward, m_notify, m_sendback, m_docRequests;
};

TEST_F(CDempTreeForConfTest, CreatesParentsAndBoundsFolderNames) {
  EXPECT_EQ(1, Apply({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/a/b/c", "x")}));
  // The nodes are a, b and c; the root is not counted.
  EXPECT_EQ(3u, Tree().GetNodeCount());
  EXPECT_EQ(SDEMP_DATA_TYPE_FOLDER, Tree().Find("/a/b")->GetDataType());
  // A folder name may have 100 characters: 101 refuses the whole create, including the x below it,
  // while 100 passes.
  EXPECT_EQ(0, Apply({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/" + std::string(101, 'n') + "/x")}));
  EXPECT_EQ(1, Apply({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/" + std::string(100, 'n') + "/x")}));
  EXPECT_EQ(0, Apply({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/a/b/c/d", "x")}));  // c is no folder
  EXPECT_EQ(1, Apply({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/a")}));
  // Destroying /a took b and c with it. What is left is the folder with the 100-character name and
  // its x.
  EXPECT_EQ(2u, Tree().GetNodeCount());
  EXPECT_EQ(nullptr, Tree().Find("/a/b/c"));
}

// The offset travels in param_dw and the length of the replaced part in param_dw2. A length of
// 0xFFFFFFFF means up to the end: offset 2 with "WX" turns "abcdef" into "abWX" and drops the
// tail, while offset 2 with length 2 replaces just "cd" and gives "abWXef". An offset of
// 0xFFFFFFFF appends.
TEST_F(CDempTreeForConfTest, BinaryModifiesFollowOffsetAndLength) {
  struct Case {
    // The refused cases leave the value untouched: offset 4 with length 3 would end at 7 in a
    // value of 6 bytes, a length of 0 replaces nothing, and offset 6 already lies past the last
    // byte.
    uint32_t offset, length;
    std::string block, after;
    bool accepted;
  } cases[] = {
      {2, 0xFFFFFFFF, "WXYZ", "abWXYZ", true},  {2, 0xFFFFFFFF, "WX", "abWX", true},
      {2, 2, "WX", "abWXef", true},             {0, 0xFFFFFFFF, "new", "new", true},
      {0xFFFFFFFF, 0xFFFFFFFF, "gh", "abcdefgh", true}, {4, 3, "xyz", "abcdef", false},
      {0, 0, "x", "abcdef", false},             {6, 0xFFFFFFFF, "x", "abcdef", false},
  };
  for (const Case& c : cases) {
    // Starts each case from the same six bytes, whatever the case before left; in the first round
    // there is nothing to destroy yet.
    Apply({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, "/v")});
    Apply({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/v", "abcdef")});
    SdempDataPtr modify = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/v", c.block);
    modify->param_dw = c.offset;
    modify->param_dw2 = c.length;
    EXPECT_EQ(c.accepted ? 1 : 0, Apply({modify})) << c.offset << "/" << c.length;
    EXPECT_EQ(c.after, Bytes(Tree().Find("/v")->GetBinaryValue())) << c.offset << "/" << c.length;
  }
}

TEST_F(CDempTreeForConfTest, FolderConflictsAndOwnedCreatesAreSentBack) {
  FakeSessionPeer session;
  m_conf->GetPeers()[9] = new CDempPeer(m_conf.Get(), false, 9, &session, 10240);
  SdempDataPtr folder = MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/f");
  folder->param_dw = 7;
  Apply({folder});
  SdempDataPtr same = MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/f");
  same->param_dw = 7;
  // The same path with the same parameter is no conflict, so the create is neither forwarded nor
  // answered.
  EXPECT_EQ(0, Apply({same}, 9));
  EXPECT_TRUE(m_sendback.empty());
  SdempDataPtr other = MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/f");
  other->param_dw = 8;
  bool ok = true;
  // With parameter 8 against the 7 held here, the call reports failure and the peer is sent a
  // modify with this side's 7, so that both ends agree again.
  Apply({other}, 9, false, &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(1u, m_sendback.size());
  EXPECT_EQ(SDEMP_ACTION_MODIFY, m_sendback[0]->action);
  EXPECT_EQ(7u, m_sendback[0]->param_dw);

  // Two owners of one path: the smaller uid keeps it and the other hears a destroy.
  SdempDataPtr mine = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/o", "1");
  mine->attrib = SDEMP_ATTRIB_OWNED;
  mine->uid = "AA";
  Apply({mine}, 0, true);
  SdempDataPtr theirs = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/o", "2");
  theirs->attrib = SDEMP_ATTRIB_OWNED;
  theirs->uid = "BB";
  // Comes in as from the uplink, because a downlink peer may write only in the name of its own
  // user, as DownlinkPeerActsOnlyForItsOwnUser checks.
  Apply({theirs}, 9, true);
  EXPECT_EQ("AA", Tree().Find("/o")->GetOwnerUid());
  ASSERT_EQ(1u, m_sendback.size());
  // A binary create is answered with this side's value, in the name of the writer that holds it.
  EXPECT_EQ(SDEMP_ACTION_MODIFY, m_sendback[0]->action);
  EXPECT_EQ("1", Bytes(m_sendback[0]->param_bs));
  EXPECT_EQ("AA", m_sendback[0]->uid);
  // The peer points to the local session, which is gone before TearDown() runs, so it has to be
  // released here.
  m_conf->GetPeers().clear();
}

TEST_F(CDempTreeForConfTest, MinMaxCombinesOwnAndReportedValues) {
  SdempDataPtr create = MakeUpdate(SDEMP_DATA_TYPE_MINMAX, SDEMP_ACTION_CREATE, "/m");
  create->param_dw2 = 1;
  create->attrib = SDEMP_ATTRIB_OWNED;
  Apply({create});
  SdempDataPtr report = MakeUpdate(SDEMP_DATA_TYPE_MINMAX, SDEMP_ACTION_REPORT, "/m");
  report->param_dw3 = 7;
  Apply({report});
  EXPECT_EQ(7u, Tree().Find("/m")->GetParamDw3());
  // Both reports come from the local application, so there is a single reporter and the node
  // follows it from 7 to 5.
  report->param_dw3 = 5;
  Apply({report});
  EXPECT_EQ(5u, Tree().Find("/m")->GetParamDw3());
}

TEST_F(CDempTreeForConfTest, RootCannotBeDestroyedOrChangedByAnybody) {
  Apply({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/keep", "x")});
  // Covers the local application and a peer, each from below and from above. None may remove the
  // root, and the single node counted is /keep.
  for (uint64_t requestor : {0ull, 9ull}) {
    for (bool uplink : {false, true}) {
      bool ok = true;
      EXPECT_EQ(0, Apply({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/")}, requestor, uplink, &ok));
      EXPECT_FALSE(ok);
      EXPECT_NE(nullptr, Tree().Find("/keep"));
      EXPECT_EQ(1u, Tree().GetNodeCount());
    }
  }
}

TEST_F(CDempTreeForConfTest, DownlinkPeerActsOnlyForItsOwnUser) {
  // The server side: a client peer whose time sync named user 7.
  FakeSessionPeer session;
  CRtAutoPtr<CDempPeer> peer(new CDempPeer(m_conf.Get(), false, 3, &session, 10240));
  m_conf->GetPeers()[3] = peer;
  // The uid arrives with the time sync, which is part of the handshake, so the link is put into
  // that state before the request is delivered.
  peer->SetState(SDEMP_PEER_STATE_HAND_SHAKING);
  Deliver(*peer, CSdempPduTimeSyncRequest(1, 7));
  // An encoded uid takes at most two characters here, and the third leaves room for the terminator
  // that the assignment to a string below relies on.
  char seven[3] = {}, eight[3] = {};
  EncodeUid(7, seven, 3);
  EncodeUid(8, eight, 3);
  SdempDataPtr own = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/o/7", "x");
  own->attrib = SDEMP_ATTRIB_OWNED;
  own->uid = seven;
  EXPECT_EQ(1, Apply({own}, 3));
  // Creating, modifying or destroying in another user's name is refused.
  SdempDataPtr forged = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/o/8", "x");
  forged->attrib = SDEMP_ATTRIB_OWNED;
  forged->uid = eight;
  EXPECT_EQ(0, Apply({forged}, 3));
  EXPECT_EQ(nullptr, Tree().Find("/o/8"));
  SdempDataPtr mine = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/o/local", "x");
  mine->attrib = SDEMP_ATTRIB_OWNED;
  mine->uid = eight;
  // The local application may create a node in user 8's name; the limit to one's own user applies
  // to the downlink peer, whose destroy of this node is refused below.
  Apply({mine});
  SdempDataPtr destroy = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, "/o/local");
  destroy->attrib = SDEMP_ATTRIB_OWNED;
  destroy->uid = eight;
  EXPECT_EQ(0, Apply({destroy}, 3));
  EXPECT_NE(nullptr, Tree().Find("/o/local"));
  // Leaving releases what the peer owned and keeps what it shared.
  Apply({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/shared", "x")}, 3);
  SdempDataList destroyed;
  Tree().OnPeerLeft(3, destroyed);
  // Only /o/7 is reported as destroyed, so /shared and user 8's /o/local were left alone.
  ASSERT_EQ(1u, destroyed.size());
  EXPECT_EQ("/o/7", destroyed[0]->path);
  EXPECT_EQ(nullptr, Tree().Find("/o/7"));
  ASSERT_NE(nullptr, Tree().Find("/shared"));
  // The shared node passes to this side: its requestor is now 0 and no longer the handle of the
  // peer that left.
  EXPECT_EQ(0u, Tree().Find("/shared")->GetRequestorId());
  m_conf->GetPeers().clear();
}

TEST_F(CDempTreeForConfTest, DocumentContentIsTakenOnlyFromItsOwner) {
  CMemFileCacheThreadProxy cache;
  ASSERT_EQ(RT_OK, cache.Initialize(std::string(std::getenv("HOME")) + "/cache", 8, 16, false));
  // A conference of its own, with a cache for document content, so the tree is called directly and
  // not through Apply(), which works on m_conf.
  CRtAutoPtr<testkit::DempTestClient> server(new testkit::DempTestClient("1-1", 1, &cache));
  FakeSessionPeer sessions[2];
  CDempPeer* owner = new CDempPeer(server.Get(), false, 3, &sessions[0], 10240);
  CDempPeer* other = new CDempPeer(server.Get(), false, 4, &sessions[1], 10240);
  server->GetPeers()[3] = owner;
  server->GetPeers()[4] = other;
  SdempDataPtr create = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_CREATE, "/DS/d");
  // The size of the document. Both blocks below have four bytes, so a single accepted block
  // completes it.
  create->param_dw = 4;
  SdempDataList forward, notify, sendback;
  // The create names no uid and has no owned attribute; it is the requestor, peer 3, that makes
  // this link the document's owner.
  server->GetTree().HandleUpdateRequest(server.Get(), 3, false, false, {create}, forward, notify, sendback, nullptr);
  ASSERT_EQ(1u, forward.size());
  SdempDataPtr forged = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_DATA, "/DS/d", "evil");
  // This block has the full length, so the document would count as complete if the data of peer 4
  // were taken.
  server->HandleDocSharePdu(other, forged.Get());
  EXPECT_FALSE(server->IsDocShareComplete("/DS/d"));
  SdempDataPtr real = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_DATA, "/DS/d", "good");
  server->HandleDocSharePdu(owner, real.Get());
  EXPECT_TRUE(server->IsDocShareComplete("/DS/d"));
  server->GetPeers().clear();
  // The conference was given the cache's address, so it is released before the cache is shut down.
  server = nullptr;
  cache.UnInitialize();
}

// The tree page shows what participants named (paths, uids) as text, never as markup of the page.
TEST_F(CDempTreeForConfTest, PageEscapesWhatParticipantsNamed) {
  // The slash inside the closing tag also separates path parts, so this makes a folder
  // "<script>x<", a folder "script>" and the value "a&b".
  SdempDataPtr value = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/<script>x</script>/a&b", "x");
  SdempDataPtr stream = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_CREATE, "/v/\"><img>", "desc");
  stream->uid = "<'";
  // The tree takes such names as they are; it is the dump that has to turn them into text.
  EXPECT_EQ(2, Apply({value, stream}));
  std::string page;
  m_conf->DumpTree(page);
  // The search covers the whole page, so the dump's own markup must not contain these sequences
  // either, for example a tag that ends in a quoted attribute.
  for (const char* markup : {"<script>", "</script>", "<img>", "\">", "<'", "a&b"})
    EXPECT_EQ(std::string::npos, page.find(markup)) << markup;
  // The ampersand has to be escaped once and not again in the entities already written, or "&lt;"
  // would come out as "&amp;lt;" and the match would fail.
  EXPECT_NE(std::string::npos, page.find("/&lt;script&gt;x&lt;/script&gt;/a&amp;b -- "));
  EXPECT_NE(std::string::npos, page.find("path=/v/&quot;&gt;&lt;img&gt;, uid=&lt;&#39;,"));
}

TEST_F(CDempTreeForConfTest, PageTextGrowsWithTheTree) {
  // The names have more than 200 characters, which a value node may have; the limit of 100 checked
  // above concerns folder names.
  for (int i = 0; i < 50; ++i) Apply({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/d/" + std::string(200, 'p') + std::to_string(i), "x")});
  std::string page;
  m_conf->DumpTree(page);
  // 50 values and their folder /d make 51 nodes.
  EXPECT_NE(std::string::npos, page.find("Total size of whole tree=51<br><br>"));
  EXPECT_GT(page.size(), 50u * 200u);
}

// The server returns one of this side's own nodes, as after a rejoin: an unchanged one is taken as
// it is; a stale one is answered with a destroy and this side's content, and one this side removed
// meanwhile with a destroy alone, so that nothing removed here lives on at the server. Nothing of it
// reaches the tree or the application.
TEST_F(CDempTreeForConfTest, OwnNodesAPeerReturnsAreAnsweredWithThisSidesContent) {
  const std::string mine = m_conf->GetMyUid();
  struct Case {
    const char* name;
    uint8_t type;  // a video node keeps its parameter, a value node its block only
    bool removedHere;
    uint8_t action;
    std::string block;
    uint32_t param;
    bool answered;
  };
  const Case cases[] = {
      {"as this side holds it", SDEMP_DATA_TYPE_BINARY, false, SDEMP_ACTION_CREATE, "now", 0, false},
      {"with a stale value", SDEMP_DATA_TYPE_BINARY, false, SDEMP_ACTION_CREATE, "old", 0, true},
      {"removed here meanwhile", SDEMP_DATA_TYPE_BINARY, true, SDEMP_ACTION_CREATE, "now", 0, true},
      {"as a change", SDEMP_DATA_TYPE_BINARY, false, SDEMP_ACTION_MODIFY, "old", 0, false},
      {"a stream as this side holds it", SDEMP_DATA_TYPE_VIDEO, false, SDEMP_ACTION_CREATE, "now", 4, false},
      {"a stream with a stale parameter", SDEMP_DATA_TYPE_VIDEO, false, SDEMP_ACTION_CREATE, "now", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool video = c.type == SDEMP_DATA_TYPE_VIDEO;
    const std::string path = video ? "/Video/5/1/0" : "/roster/" + mine;
    // Builds an update of the current case's node as its owner, this side's own user, would write
    // it; the last argument becomes the update's count in "in".
    auto owned = [&](uint8_t aAction, const std::string& aBlock, uint32_t aParam, uint32_t aIn) {
      SdempDataPtr update = MakeUpdate(c.type, aAction, path, aBlock);
      update->attrib = SDEMP_ATTRIB_OWNED;
      update->uid = mine;
      update->param_dw = aParam;
      update->in = aIn;
      return update;
    };
    // Matches what the node reports later: a video node keeps the 4, a value node shows 0.
    const uint32_t held = video ? 4 : 0;
    // Removes what an earlier case left on the same path, so that the create below is not an
    // update of an old node.
    Apply({owned(SDEMP_ACTION_DESTROY, "", 0, 1)});
    Apply({owned(SDEMP_ACTION_CREATE, "now", held, 1)});
    if (c.removedHere) Apply({owned(SDEMP_ACTION_DESTROY, "", 0, 1)});
    // Taken after a possible removal, so the comparison below shows that the returned node was not
    // brought back.
    const uint32_t nodes = Tree().GetNodeCount();

    // Comes from peer 9 as the uplink, with a count of 20 that is ahead of the 1 used here. The
    // higher count alone must not make this side take over the returned content.
    EXPECT_EQ(0, Apply({owned(c.action, c.block, c.param, 20)}, 9, true));
    EXPECT_TRUE(m_notify.empty());
    EXPECT_EQ(nodes, Tree().GetNodeCount());
    const CDempResourceForConf* node = Tree().Find(path);
    ASSERT_EQ(c.removedHere, node == nullptr);
    if (node) {
      EXPECT_EQ("now", Bytes(node->GetBinaryValue()));
      EXPECT_EQ(held, node->GetParamDw());
    }
    // Covers a return equal to what is held, and also a stale modify: it is ignored without an
    // answer, as only a create is put right.
    if (!c.answered) {
      EXPECT_TRUE(m_sendback.empty());
      continue;
    }
    // A removed node gets the destroy alone, while one still held gets the destroy followed by its
    // create. The order matters, as the destroy would otherwise remove the content just sent.
    ASSERT_EQ(c.removedHere ? 1u : 2u, m_sendback.size());
    const SdempData& destroy = *m_sendback[0];
    EXPECT_EQ(SDEMP_ACTION_DESTROY, destroy.action);
    EXPECT_EQ(path, destroy.path);
    EXPECT_EQ(mine, destroy.uid);
    // The answers are counted on from the returned 20 and not from this side's own 1: the destroy
    // gets 21 and the create 23, so both come after what the server holds.
    EXPECT_EQ(21u, destroy.in);
    EXPECT_EQ(0u, destroy.param_dw);
    EXPECT_EQ(nullptr, destroy.param_bs);
    if (c.removedHere) continue;
    const SdempData& create = *m_sendback[1];
    EXPECT_EQ(SDEMP_ACTION_CREATE, create.action);
    EXPECT_EQ(SDEMP_ATTRIB_OWNED, create.attrib);
    EXPECT_EQ(23u, create.in);
    EXPECT_EQ(held, create.param_dw);
    EXPECT_EQ("now", Bytes(create.param_bs));
  }
}

// A peer that comes back announces again the shared nodes it holds: one this side no longer holds
// was removed meanwhile and is answered with its destroy, unless this side hears it from its uplink;
// an owned one is the peer's own to announce.
TEST_F(CDempTreeForConfTest, AReannouncedSharedNodeThisSideNoLongerHoldsIsAnsweredWithItsDestroy) {
  AddDownlinkPeers({3});
  struct Case {
    const char* name;
    bool owned, held, uplink, removed;
  };
  const Case cases[] = {
      {"shared, removed here", false, false, false, true},
      {"shared, held here", false, true, false, false},
      {"shared, from the uplink", false, false, true, false},
      {"owned by its announcer", true, false, false, false},
  };
  char three[3] = {};
  EncodeUid(3, three, sizeof three);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A path of its own for each case, so nothing has to be cleared between them.
    const std::string path = std::string("/r/") + c.name;
    if (c.held) Apply({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, path, "v")});
    SdempDataPtr again = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, path, "v");
    // The bit shares the field with the count, here 5, and marks this one record as announced
    // again.
    again->in = SDEMP_IN_REANNOUNCED_BIT | 5;
    if (c.owned) {
      again->attrib = SDEMP_ATTRIB_OWNED;
      again->uid = three;
    }
    // Goes through Apply() and not Announce(): the bit on the record is what gives the destroy
    // here, without the flag for a full announcement.
    Apply({again}, 3, c.uplink);
    if (c.removed) {
      ASSERT_EQ(1u, m_sendback.size());
      EXPECT_EQ(SDEMP_ACTION_DESTROY, m_sendback[0]->action);
      EXPECT_EQ(path, m_sendback[0]->path);
      EXPECT_EQ(nullptr, m_sendback[0]->param_bs);
      EXPECT_EQ(nullptr, Tree().Find(path));
      // The node was already gone here, so there is nothing to pass on; only the announcer has to
      // hear of it.
      EXPECT_TRUE(m_forward.empty());
    } else {
      EXPECT_TRUE(m_sendback.empty());
      EXPECT_NE(nullptr, Tree().Find(path));
    }
  }
}

// A downlink's announcement may bring a shared node this side never had: it stands only when the
// announcer is the presenter's own link; another's is answered with its destroy and not kept. Without
// a presenter, or without the presenter's roster node, nobody can be told apart and it stands.
TEST_F(CDempTreeForConfTest, ANewSharedNodeInADownlinksAnnouncementStandsOnlyFromThePresentersLink) {
  AddDownlinkPeers({3, 4});
  struct Case {
    const char* name;
    bool presenter, roster;
    uint64_t announcer;
    bool stands;
  };
  const Case cases[] = {
      {"from the presenter's link", true, true, 3, true},
      {"from another link", true, true, 4, false},
      {"without a presenter", false, true, 4, true},
      {"without the presenter's roster node", true, false, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share their paths, so the three folders are removed with all they hold before each
    // one.
    Apply({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/MeetingMgr")});
    Apply({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/roster")});
    Apply({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/Ant")});
    // The length is given because the value includes the terminating zero, which a plain string
    // constant would lose.
    const std::string presenterId("pq\0", 3);
    if (c.presenter)
      Apply({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/MeetingMgr/Presenter", presenterId)});
    // Written through link 3, the roster node ties user "pq" to that link. This is what tells the
    // presenter's own link from link 4.
    if (c.roster) Apply({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/roster/pq", "r")}, 3);
    SdempDataPtr page = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/Ant/page", "stroke");
    // The page names the presenter as its writer in every case, also when it comes over link 4.
    // The name in the update therefore does not decide, only the link it came through.
    page->uid = "pq";
    page->in = 7;
    EXPECT_EQ(c.stands ? 1 : 0, Announce({page}, c.announcer, false));
    EXPECT_EQ(c.stands, Tree().Find("/Ant/page") != nullptr);
    if (c.stands) {
      EXPECT_TRUE(m_sendback.empty());
      continue;
    }
    ASSERT_EQ(1u, m_sendback.size());
    EXPECT_EQ(SDEMP_ACTION_DESTROY, m_sendback[0]->action);
    EXPECT_EQ("/Ant/page", m_sendback[0]->path);
    // One above the announced 7, so the destroy comes after the create it answers.
    EXPECT_EQ(8u, m_sendback[0]->in);
  }
}

// A document announced by a peer that this side does not hold yet is asked for at once, from the
// first byte, of the writer the announcement names.
TEST_F(CDempTreeForConfTest, AnAnnouncedDocumentThisSideDoesNotHoldYetIsAskedForAtOnce) {
  CMemFileCacheThreadProxy cache;
  ASSERT_EQ(RT_OK, cache.Initialize(std::string(std::getenv("HOME")) + "/cache", 8, 16, false));
  // Replaces the fixture's conference by one that has a cache to keep documents in.
  m_conf = new testkit::DempTestClient("1-1", 5, &cache);
  SdempDataPtr document = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_CREATE, "/DS/d");
  document->param_dw = 4;
  document->uid = "pq";
  // The announcement is forwarded as usual, and the request for the content is collected in a list
  // of its own.
  EXPECT_EQ(1, Announce({document}, 9, true));
  ASSERT_EQ(1u, m_docRequests.size());
  const SdempData& request = *m_docRequests[0];
  EXPECT_EQ(SDEMP_DATA_TYPE_DOC_SHARE, request.data_type);
  EXPECT_EQ(SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST, request.action);
  EXPECT_EQ("/DS/d", request.path);
  EXPECT_EQ("pq", request.uid);
  EXPECT_EQ(4, request.priority);
  // The position to start from; 0 asks for the document from its beginning.
  EXPECT_EQ(0u, request.param_dw3);
  // Released before the local cache is shut down. TearDown() runs later and has to find a null
  // pointer here.
  m_conf = nullptr;
  cache.UnInitialize();
}

// A stream announced by a second owner loses to this side's and is answered with a destroy; this
// side's node is then announced afresh, a destroy before its create, once, also where touched nodes
// are skipped.
TEST_F(CDempTreeForConfTest, AStreamThatWonAConflictIsAnnouncedAfreshOnce) {
  auto stream = [](const std::string& aOwner, uint32_t aParam, const std::string& aBlock) {
    SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_CREATE, "/v", aBlock);
    update->attrib = SDEMP_ATTRIB_OWNED;
    update->uid = aOwner;
    update->param_dw = aParam;
    return update;
  };
  Apply({stream("AA", 1, "a")}, 0, true);
  // Both streams are owned, and "AA" is the smaller uid, so this side's node stays.
  Apply({stream("BB", 2, "b")}, 9, true);
  ASSERT_EQ(1u, m_sendback.size());
  // For a stream the loser hears a destroy, while a binary value in the same conflict is answered
  // with a modify that carries the winning content.
  EXPECT_EQ(SDEMP_ACTION_DESTROY, m_sendback[0]->action);
  EXPECT_EQ("AA", Tree().Find("/v")->GetOwnerUid());
  // Collects the actions that an announcement of the tree would hold for /v, in their order.
  auto announced = [&] {
    SdempDataList list;
    Tree().AddToRequestPdu(list, true, 0, false);
    std::vector<int> actions;
    for (const SdempDataPtr& record : list)
      if (record->path == "/v") actions.push_back(record->action);
    return actions;
  };
  EXPECT_EQ((std::vector<int>{SDEMP_ACTION_DESTROY, SDEMP_ACTION_CREATE}), announced());
  // Building the first list used up the mark left by the conflict, so AddToRequestPdu is not a
  // mere read: a second call gives a plain create.
  EXPECT_EQ(std::vector<int>{SDEMP_ACTION_CREATE}, announced());
}

}  // namespace
