/*
 * Feeds hand-made video fragments and buffer size settings to a test conference and checks what
 * becomes of them. A helper builds a fragment as a stream update with a packed head, and the
 * fixture reports the fragments one call at a time, so reassembly has to carry its state from call
 * to call. Finished frames are counted in the conference's notifications, while unfinished ones
 * show in its pending count.
 */
#include "platform/sdemp/CDempConf.h"

#include <gtest/gtest.h>

#include "platform/network/RtThreadManager.h"
#include "platform/sdemp/tests/SdempTestSupport.h"
#include "testing/PythonBytes.h"
#include "testing/conference/DempTestClient.h"

namespace {

// One fragment of a video frame: the 12-byte fragment head, then its share of the payload.
SdempDataPtr Fragment(uint32_t aTotal, uint16_t aCount, uint16_t aIndex, uint32_t aSeq, size_t aPayload) {
  // The '<' packs little-endian without padding, so the fields take 4 + 2 + 2 + 4 = 12 bytes.
  const std::string head = PythonBytes("struct.pack('<IHHI', " + std::to_string(aTotal) + ", " + std::to_string(aCount) +
                                       ", " + std::to_string(aIndex) + ", " + std::to_string(aSeq) + ")");
  SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, "/v", head + std::string(aPayload, 'f'));
  update->param_dw3 = SDEMP_UPDATE_FRAGMENT_BIT;
  update->uid = "AB";
  return update;
}

class CDempConfTest : public ::testing::Test {
 protected:
  void SetUp() override { CRtThreadManager::Instance(); }
  size_t Frames() const {
    size_t frames = 0;
    for (const auto& n : m_conf->m_notifications)
      if (n.update && n.update->path == "/v") ++frames;
    return frames;
  }
  void Feed(std::initializer_list<SdempDataPtr> aFragments) {
    for (const SdempDataPtr& fragment : aFragments) m_conf->ReportUpdatesToApp({fragment});
  }
  CRtAutoPtr<testkit::DempTestClient> m_conf{new testkit::DempTestClient("1-1", 5, nullptr)};
};

TEST_F(CDempConfTest, FragmentsInOrderMakeOneFrame) {
  // 8042 + 8042 + 3916 = 20000, so the third fragment completes the announced total.
  Feed({Fragment(20000, 3, 1, 7, 8042), Fragment(20000, 3, 2, 7, 8042), Fragment(20000, 3, 3, 7, 3916)});
  ASSERT_EQ(1u, Frames());
  const SdempDataPtr& frame = m_conf->m_notifications.back().update;
  // The three 12-byte heads are not part of the joined block, and the fragment bit is cleared, so
  // the application gets a plain frame.
  EXPECT_EQ(20000u, frame->GetBlockLength());
  EXPECT_EQ(0u, frame->param_dw3 & SDEMP_UPDATE_FRAGMENT_BIT);
  EXPECT_EQ(0u, m_conf->GetPendingFrameCount());
}

TEST_F(CDempConfTest, OutOfOrderOrMalformedFragmentsMakeNoFrame) {
  // Fragment 3 arrives where 2 is due. The late 2 does not repair the frame, which stays pending.
  Feed({Fragment(20000, 3, 1, 7, 8042), Fragment(20000, 3, 3, 7, 3916), Fragment(20000, 3, 2, 7, 8042)});
  EXPECT_EQ(0u, Frames());
  EXPECT_EQ(1u, m_conf->GetPendingFrameCount());
  // A newer frame replaces the pending one; a destroy of the stream drops it.
  Feed({Fragment(16085, 3, 1, 8, 8042)});
  // 16085 is one byte more than two payloads of 8042, the smallest total that needs three
  // fragments; the 16084 further down fits in two.
  EXPECT_EQ(1u, m_conf->GetPendingFrameCount());
  SdempDataPtr destroy = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_DESTROY, "/v");
  destroy->uid = "AB";
  m_conf->ReportUpdatesToApp({destroy});
  EXPECT_EQ(0u, m_conf->GetPendingFrameCount());
  // One fragment only, a total that fits fewer fragments, and a head that is not there start nothing.
  Feed({Fragment(100, 1, 1, 9, 100), Fragment(16084, 3, 1, 10, 8042)});
  // Five bytes are too few for the 12-byte head.
  SdempDataPtr bare = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, "/v", "short");
  bare->param_dw3 = SDEMP_UPDATE_FRAGMENT_BIT;
  m_conf->ReportUpdatesToApp({bare});
  EXPECT_EQ(0u, m_conf->GetPendingFrameCount());
}

TEST_F(CDempConfTest, BufferSizeSettingChangesOnlyOnADifferentMax) {
  EXPECT_TRUE(m_conf->SetBufferSizeRecord(3, 5, "/v", 100));
  EXPECT_FALSE(m_conf->SetBufferSizeRecord(4, 5, "/v", 100));
  EXPECT_TRUE(m_conf->SetBufferSizeRecord(4, 5, "/v", 200));
  // The record stays with peer 3, which made it, even after peer 4 changed the max, so removing
  // peer 3's records empties the map.
  EXPECT_EQ(3u, m_conf->GetBufferSizeRecords().at("/v").peer);
  m_conf->RemovePeerBufferSizeRecords(3);
  EXPECT_TRUE(m_conf->GetBufferSizeRecords().empty());
}

}  // namespace
