/*
 * Feeds updates into the tree of outgoing data for one peer and takes them out again batch by
 * batch, the way a sender would. Batch flattens what GetSendData returns into "path:bytes" texts,
 * so one comparison covers both order and content. The byte counters and Find then show what was
 * dropped, what is still queued and which nodes are gone. In each test the pool is declared before
 * the tree that uses it, so the tree is destroyed first.
 */
#include "platform/sdemp/CDempTreeForPeer.h"

#include <gtest/gtest.h>

#include "platform/sdemp/tests/SdempTestSupport.h"

namespace {

// Taking a batch consumes it, so the next call returns what follows. With nothing to send the list
// is empty and aStamp keeps the caller's value. An update without payload shows as its path and a
// bare colon, as in "/a:".
std::vector<std::string> Batch(CDempTreeForPeer& aTree, uint16_t* aStamp = nullptr) {
  SdempDataList list;
  uint16_t stamp = 0;
  uint8_t type = 0;
  std::vector<std::string> paths;
  if (!aTree.GetSendData(list, stamp, type)) return paths;
  for (auto& update : list) paths.push_back(update->path + ":" + Bytes(update->param_bs));
  if (aStamp) *aStamp = stamp;
  return paths;
}

TEST(CDempTreeForPeerTest, ParentsGoFirstAndEmptyBranchesAreFreed) {
  CDempPeerNodePool pool("CDempTreeForPeer");
  CDempTreeForPeer tree(pool, nullptr);
  tree.Add(MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/a/b", "1").Get());
  tree.Add(MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_MODIFY, "/a").Get());
  tree.Add(MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/a/b", "2").Get());
  EXPECT_EQ(std::vector<std::string>{"/a:"}, Batch(tree));
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::vector<std::string>{"/a/b:1", "/a/b:2"}), Batch(tree));
  EXPECT_TRUE(Batch(tree).empty());
  EXPECT_EQ(nullptr, tree.Find("/a"));
  EXPECT_EQ(0u, tree.GetBufferedBytes());
}

TEST(CDempTreeForPeerTest, DestroyDropsWhatIsQueuedBelow) {
  CDempPeerNodePool pool("CDempTreeForPeer");
  CDempTreeForPeer tree(pool, nullptr);
  tree.Add(MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/a/b", "123").Get());
  SdempDataPtr destroy = MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/a");
  // The stamp of a batch has 16 bits, so 0x10003 comes back as its low half, 3.
  destroy->in = 0x10003;
  tree.Add(destroy.Get());
  EXPECT_EQ(nullptr, tree.Find("/a/b"));
  EXPECT_EQ(3u, tree.GetDroppedBytes());
  uint16_t stamp = 0;
  EXPECT_EQ(std::vector<std::string>{"/a:"}, Batch(tree, &stamp));
  EXPECT_EQ(3, stamp);
}

TEST(CDempTreeForPeerTest, AudioAndVideoStayBounded) {
  CDempPeerNodePool pool("CDempTreeForPeer");
  CDempTreeForPeer tree(pool, nullptr);
  for (int i = 0; i < 46; ++i) tree.Add(MakeUpdate(SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_MODIFY, "/Audio/1", "a").Get());
  // One of 46 is left, so the queue was emptied on the way instead of growing with each frame.
  EXPECT_EQ(1u, tree.Find("/Audio/1")->GetQueuedCount());
  // A frame that reaches the limit drops what is queued and itself; a frame above the limit is kept.
  tree.Add(MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, "/v", std::string(1000, 'f')).Get());
  tree.Find("/v")->SetBufferLimit(1500);
  // 1000 bytes queued and 600 more make 1600, over the limit of 1500: Add returns 0 and the queue
  // ends up empty.
  EXPECT_EQ(0, tree.Add(MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, "/v", std::string(600, 'g')).Get()));
  EXPECT_TRUE(tree.Find("/v")->IsWaitingForKeyFrame());
  EXPECT_EQ(0u, tree.Find("/v")->GetQueuedCount());
  // This frame exceeds 1500 by itself, so no amount of dropping could make it fit; it is queued
  // although the node was waiting for a key frame.
  EXPECT_EQ(1, tree.Add(MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, "/v", std::string(2000, 'h')).Get()));
}

// A writer's whole value replaces that writer's modifies still queued since the last create or
// destroy: a peer that falls behind gets the value as it is. Another writer's modify, one telling of
// a kind of change, and what a create or destroy stands between, stay; a part of a value replaces
// nothing.
TEST(CDempTreeForPeerTest, AWritersWholeValueReplacesItsOwnQueuedModifies) {
  CDempPeerNodePool pool("CDempTreeForPeer");
  CDempTreeForPeer tree(pool, nullptr);
  // Every value written below is two bytes long except the empty one of the destroy, so the byte
  // counters are counts times two. A length of 0xFFFFFFFF marks a whole value, any other a part.
  const auto write = [&](uint8_t aAction, const std::string& aValue, const char* aWriter, uint32_t aKind = 0,
                         uint32_t aLength = 0xFFFFFFFFu) {
    SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_BINARY, aAction, "/v", aValue, aAction != SDEMP_ACTION_DESTROY);
    update->param_dw2 = aLength;
    update->param_dw3 = aKind;
    update->uid = aWriter;
    tree.Add(update.Get());
  };
  write(SDEMP_ACTION_CREATE, "c1", "A");
  write(SDEMP_ACTION_MODIFY, "a1", "A");
  write(SDEMP_ACTION_MODIFY, "b1", "B");
  write(SDEMP_ACTION_MODIFY, "k1", "A", 1);
  write(SDEMP_ACTION_MODIFY, "p1", "A", 0, 2);
  write(SDEMP_ACTION_MODIFY, "p2", "A", 0, 2);
  // Drops a1, p1 and p2: parts replace nothing themselves but are replaced by a whole value.
  write(SDEMP_ACTION_MODIFY, "a2", "A");
  write(SDEMP_ACTION_DESTROY, "", "A");
  write(SDEMP_ACTION_CREATE, "c2", "A");
  write(SDEMP_ACTION_MODIFY, "a3", "A");
  write(SDEMP_ACTION_MODIFY, "a4", "A");
  // Dropped are a1, p1, p2 and a3; c1, b1, k1, a2, c2 and a4 still hold bytes.
  EXPECT_EQ(4u * 2, tree.GetDroppedBytes());
  EXPECT_EQ(6u * 2, tree.GetBufferedBytes());
  EXPECT_EQ((std::vector<std::string>{"/v:c1", "/v:b1", "/v:k1", "/v:a2", "/v:", "/v:c2", "/v:a4"}), Batch(tree));
  EXPECT_EQ(0u, tree.GetBufferedBytes());
}

}  // namespace
