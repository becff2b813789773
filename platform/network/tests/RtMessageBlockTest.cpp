/*
 * Exercises CRtMessageBlock, a buffer with read and write positions that can be linked into
 * chains. Constructed blocks stay with their creator, while duplicates live on the heap and are
 * freed through DestroyChained or ReclaimGarbage. The tests build chains of duplicates, move their
 * positions, split them and compare the remaining text. Misuse shows up as an error code, a null
 * result or a higher count of failed assertions.
 */
#include "platform/network/RtMessageBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "platform/network/RtLog.h"

namespace {
class RtMessageBlockTest : public testing::Test {
 protected:
  // A heap block holding the text, as duplicates are, so chains of them free with DestroyChained.
  static CRtMessageBlock* Duplicate(const std::string& text) {
    // The block only wraps the text and must not free it. Duplicating such a block copies the
    // bytes, so the result may outlive both the block and the text.
    CRtMessageBlock block(static_cast<uint32_t>(text.size()), text.data(), CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(text.size()));
    return block.DuplicateTopLevel();
  }

  // The caller owns the chain and has to destroy it. An empty list gives null.
  static CRtMessageBlock* Chain(const std::vector<std::string>& texts) {
    CRtMessageBlock* head = nullptr;
    for (const std::string& text : texts) {
      CRtMessageBlock* block = Duplicate(text);
      if (head) {
        head->Append(block);
      } else {
        head = block;
      }
    }
    return head;
  }

  // Lists the unread text block by block, with empty blocks as "", so the borders between blocks
  // can be checked too. A null chain gives an empty list.
  static std::vector<std::string> Blocks(const CRtMessageBlock* chain) {
    std::vector<std::string> texts;
    for (; chain; chain = chain->GetNext()) texts.emplace_back(chain->GetTopLevelReadPtr(), chain->GetTopLevelLength());
    return texts;
  }

  // Takes the log lines that the provoked assertions write.
  LogSandbox m_box;
};
}  // namespace

TEST_F(RtMessageBlockTest, WrapsCallerBytesAndWritesOnlyIntoItsOwnSpace) {
  char bytes[8] = "abcdefg";
  CRtMessageBlock wrapped(8, bytes, CRtMessageBlock::DONT_DELETE | CRtMessageBlock::WRITE_LOCKED, 3);
  // WRITE_LOCKED was passed in as well but is not kept in the flags.
  EXPECT_EQ(uint32_t(CRtMessageBlock::DONT_DELETE), wrapped.GetFlag());
  EXPECT_EQ(bytes, wrapped.GetTopLevelReadPtr());
  EXPECT_EQ(3u, wrapped.GetTopLevelLength());
  EXPECT_EQ(5u, wrapped.GetTopLevelSpace());

  CRtMessageBlock block(40);
  std::string hundred(100, 'x');
  uint32_t written = 0;
  // The write takes the 40 bytes that fit and reports the rest as missing; it neither grows the
  // block nor refuses the whole text.
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, block.Write(hundred.data(), 100, &written));
  EXPECT_EQ(40u, written);
  EXPECT_EQ(0u, block.GetTopLevelSpace());
  EXPECT_EQ(RT_OK, block.Write(nullptr, 0));

  uint64_t asserts = RtGetAssertFailedCount();
  // Moving past a limit is refused as a whole: 41 with 40 readable bytes, then 1 with no space
  // left. Neither position changes, as the length below shows.
  EXPECT_EQ(RT_ERROR_NOT_AVAILABLE, block.AdvanceTopLevelReadPtr(41));
  EXPECT_EQ(RT_ERROR_NOT_AVAILABLE, block.AdvanceTopLevelWritePtr(1));
  EXPECT_EQ(asserts + 2, RtGetAssertFailedCount());
  EXPECT_EQ(40u, block.GetTopLevelLength());

  // A block of size 0 has no buffer at all, and its duplicate must cope with the null pointer.
  CRtMessageBlock empty(0);
  EXPECT_EQ(nullptr, empty.GetTopLevelReadPtr());
  EXPECT_EQ(0u, empty.GetChainedLength());
  CRtMessageBlock* copy = empty.DuplicateTopLevel();
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(nullptr, copy->GetTopLevelReadPtr());
  EXPECT_EQ(0u, copy->GetTopLevelSpace());
  copy->DestroyChained();
}

TEST_F(RtMessageBlockTest, ReadsAlongTheChainAndReportsShortReads) {
  CRtMessageBlock* chain = Chain({"ab", "", "cde", "f"});
  char out[16] = {};
  uint32_t read = 0;
  // Four bytes are "ab" and "cd", read across the empty block between them. With false as the last
  // argument the read positions stay where they are.
  EXPECT_EQ(RT_OK, chain->Read(out, 4, &read, false));
  EXPECT_EQ("abcd", std::string(out, read));
  EXPECT_EQ(6u, chain->GetChainedLength());  // a peek moves nothing

  // Ten bytes are wanted and six exist: the six are delivered and consumed, and the result reports
  // the shortfall.
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, chain->Read(out, 10, &read, true));
  EXPECT_EQ(6u, read);
  EXPECT_EQ("abcdef", std::string(out, read));
  for (const std::string& text : Blocks(chain)) EXPECT_EQ("", text);

  // An advance by 0 succeeds without writing to the output, so 77 survives.
  uint32_t advanced = 77;
  EXPECT_EQ(RT_OK, chain->AdvanceChainedReadPtr(0, &advanced));
  EXPECT_EQ(77u, advanced);
  chain->DestroyChained();
}

TEST_F(RtMessageBlockTest, DuplicatesCopyCallerBytesButShareDataBlocks) {
  CRtMessageBlock* copyOfCaller = nullptr;
  {
    std::string bytes = "caller";
    CRtMessageBlock wrapped(6, bytes.data(), CRtMessageBlock::DONT_DELETE, 6);
    // The duplicate starts at the read position, so "caller" without its first two bytes gives
    // "ller".
    wrapped.AdvanceTopLevelReadPtr(2);
    copyOfCaller = wrapped.DuplicateTopLevel();
    // Overwriting the source and leaving its scope shows that the duplicate has its own copy.
    bytes.assign("XXXXXX");
  }
  EXPECT_EQ("ller", copyOfCaller->FlattenChained());
  EXPECT_EQ(uint32_t(CRtMessageBlock::DUPLICATED), copyOfCaller->GetFlag());

  CRtMessageBlock owner(8);
  owner.Write("1234", 4);
  CRtMessageBlock* shared = owner.DuplicateTopLevel();
  // Changes the last written byte, "4", through the owner. The duplicate shows "1239" because both
  // use the same data block.
  owner.GetTopLevelWritePtr()[-1] = '9';
  EXPECT_EQ("1239", shared->FlattenChained());
  EXPECT_EQ(4u, shared->GetTopLevelSpace());

  // From here the shared block belongs to the chain and is freed together with it.
  copyOfCaller->Append(shared);
  CRtMessageBlock* whole = copyOfCaller->DuplicateChained();
  EXPECT_TRUE(whole->IsEqual(copyOfCaller));
  EXPECT_EQ((std::vector<std::string>{"ller", "1239"}), Blocks(whole));
  whole->DestroyChained();
  copyOfCaller->DestroyChained();
}

TEST_F(RtMessageBlockTest, DestroyChainedFreesOnlyDuplicates) {
  // The head is on the stack, so DestroyChained must not free it. It reports one failed assertion
  // and leaves the bytes of the head readable.
  CRtMessageBlock head(4);
  head.Write("head", 4);
  head.Append(Chain({"one", "two"}));
  uint64_t asserts = RtGetAssertFailedCount();
  head.DestroyChained();  // the two duplicates are freed; the leak checker sees any left over
  EXPECT_EQ(asserts + 1, RtGetAssertFailedCount());
  EXPECT_EQ("head", std::string(head.GetTopLevelReadPtr(), 4));
}

TEST_F(RtMessageBlockTest, DisjointSplitsAtTheGivenOffset) {
  struct Case {
    uint32_t start;
    std::vector<std::string> head;
    std::vector<std::string> tail;
  } cases[] = {
      {6, {"ab", "cd", "ef"}, {}},                  // at the very end: no tail, the chain stays whole
      {2, {"ab"}, {"cd", "ef"}},                    // at a block boundary
      {3, {"ab", "c"}, {"d", "ef"}},                // inside a block
      {0, {""}, {"ab", "cd", "ef"}},                // before the first byte
  };
  for (const Case& c : cases) {
    // Disjoint changes the chain, so each case builds a new one of six bytes. Offset 3 falls
    // inside "cd": "c" stays in the head and "d" starts the tail.
    CRtMessageBlock* chain = Chain({"ab", "cd", "ef"});
    CRtMessageBlock* second = chain->GetNext();
    CRtMessageBlock* tail = chain->Disjoint(c.start);
    EXPECT_EQ(c.head, Blocks(chain)) << c.start;
    EXPECT_EQ(c.tail, Blocks(tail)) << c.start;
    if (c.start == 2) {
      EXPECT_EQ(second, tail);  // duplicates are handed over without a copy
    }
    // After the split, head and tail are separate chains and are freed one by one.
    if (tail) tail->DestroyChained();
    chain->DestroyChained();
  }
  CRtMessageBlock* chain = Chain({"ab"});
  // Offset 3 lies beyond the two bytes present: the result is null, as at the exact end, and the
  // chain stays as it was.
  EXPECT_EQ(nullptr, chain->Disjoint(3));
  EXPECT_EQ(2u, chain->GetChainedLength());
  chain->DestroyChained();
}

TEST_F(RtMessageBlockTest, DisjointDuplicatesConstructedBlocksOfTheTail) {
  CRtMessageBlock first(4);
  first.Write("ab", 2);
  CRtMessageBlock second(4);
  second.Write("cd", 2);
  first.Append(&second);
  // The second block is on the stack, while the caller frees the tail with DestroyChained. The
  // tail therefore gets a duplicate, and the original is unlinked from the chain.
  CRtMessageBlock* tail = first.Disjoint(2);
  ASSERT_NE(nullptr, tail);
  EXPECT_NE(&second, tail);
  EXPECT_EQ(nullptr, second.GetNext());
  EXPECT_EQ(nullptr, first.GetNext());
  EXPECT_EQ("cd", tail->FlattenChained());
  tail->DestroyChained();
}

TEST_F(RtMessageBlockTest, RewindRefillAndReclaim) {
  CRtMessageBlock* chain = Chain({"abc", "de", "fgh"});
  chain->SaveChainedReadPtr();
  chain->AdvanceChainedReadPtr(4);
  // With true the chain returns to the saved read position, so the four consumed bytes are
  // readable again.
  chain->RewindChained(true);
  EXPECT_EQ("abcdefgh", chain->FlattenChained());

  // With false the blocks are emptied for refilling: nothing is left to read, but the space is
  // free again.
  chain->RewindChained(false);
  EXPECT_EQ((std::vector<std::string>{"", "", ""}), Blocks(chain));
  uint32_t advanced = 0;
  // Four bytes fill "abc" and one byte of the second block. The next advance finds 1 + 3 bytes of
  // space, so only 4 of the 10 are granted.
  EXPECT_EQ(RT_OK, chain->AdvanceChainedWritePtr(4, &advanced));
  EXPECT_EQ(4u, advanced);
  EXPECT_EQ("abcd", chain->FlattenChained());  // the bytes stayed in place
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, chain->AdvanceChainedWritePtr(10, &advanced));
  EXPECT_EQ(4u, advanced);

  chain->AdvanceChainedReadPtr(1);
  uint64_t asserts = RtGetAssertFailedCount();
  // The chain is full and one byte has already been read: the advance grants nothing and counts as
  // a failed assertion.
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, chain->AdvanceChainedWritePtr(1, &advanced));
  EXPECT_EQ(0u, advanced);
  EXPECT_EQ(asserts + 1, RtGetAssertFailedCount());

  // Together with the byte read before, six are consumed: "abc", "de" and the "f" of the last
  // block. Go on only with the pointer returned below, since the old head has been freed.
  chain->AdvanceChainedReadPtr(5);
  CRtMessageBlock* rest = chain->ReclaimGarbage();  // frees the two emptied duplicates
  ASSERT_NE(nullptr, rest);
  EXPECT_EQ("gh", rest->FlattenChained());
  rest->AdvanceChainedReadPtr(2);
  // Once the last block is empty it is freed as well; null means there is nothing left to destroy.
  EXPECT_EQ(nullptr, rest->ReclaimGarbage());
}

TEST_F(RtMessageBlockTest, AppendRefusesBlocksThatWouldCloseACycle) {
  CRtMessageBlock* chain = Chain({"a", "b", "c"});
  uint64_t asserts = RtGetAssertFailedCount();
  // The block is already in the chain. Linking it again, or linking the head behind the last
  // block, would make walks along the chain endless, so both calls are refused with an assertion.
  chain->Append(chain->GetNext());
  CRtMessageBlock* last = chain->GetNext()->GetNext();
  last->Append(chain);
  EXPECT_EQ(asserts + 2, RtGetAssertFailedCount());
  EXPECT_EQ(3u, chain->GetChainedLength());
  chain->DestroyChained();
}

TEST_F(RtMessageBlockTest, FillIovSkipsEmptyBlocksAndStopsAtTheMaximum) {
  CRtMessageBlock* chain = Chain({"ab", "", "cde", "f", "gh"});
  iovec iov[2];
  uint32_t total = 0;
  CRtMessageBlock* rest = nullptr;
  // Two entries take "ab" and "cde", 5 bytes; the empty block uses up no entry. The rest points at
  // the first block not covered, which still belongs to the chain and is not destroyed separately.
  EXPECT_EQ(2, chain->FillIov(iov, 2, total, rest));
  EXPECT_EQ(5u, total);
  EXPECT_EQ("ab", std::string(static_cast<char*>(iov[0].iov_base), iov[0].iov_len));
  EXPECT_EQ("cde", std::string(static_cast<char*>(iov[1].iov_base), iov[1].iov_len));
  ASSERT_NE(nullptr, rest);
  EXPECT_EQ("fgh", rest->FlattenChained());
  iovec all[8];
  // With room to spare, the four blocks that hold text are listed and the rest is null.
  EXPECT_EQ(4, chain->FillIov(all, 8, total, rest));
  EXPECT_EQ(8u, total);
  EXPECT_EQ(nullptr, rest);
  chain->DestroyChained();
}

TEST_F(RtMessageBlockTest, StatisticsCountConstructedAndDestroyedBlocks) {
  // The counters cover all blocks made so far, other tests included, so only the difference
  // between two readings is compared.
  auto counts = [] {
    unsigned constructed = 0;
    unsigned destroyed = 0;
    std::sscanf(CRtMessageBlock::GetBlockStatistics().c_str(), " [msgblock c-%u d-%u]", &constructed, &destroyed);
    return std::make_pair(constructed, destroyed);
  };
  auto before = counts();
  { CRtMessageBlock block(4); }
  auto after = counts();
  EXPECT_EQ(before.first + 1, after.first);
  EXPECT_EQ(before.second + 1, after.second);
}
