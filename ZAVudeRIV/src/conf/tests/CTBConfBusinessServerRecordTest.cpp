// Asking the gateway to record the meeting: the request is written where nothing stands, and the
// caller is told of a write that could not be taken.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBGWReqPdu.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/tests/OfflineMeetingJoin.h"
#include "ZAVudeRIV/src/conf/tests/TreeRecordingEngine.h"

namespace server_record_test {

// Joined to a conference of the data exchange, as far as the request is concerned.
class InConferenceEngine : public TreeRecordingEngine {
 public:
  uint32_t GetConfHandle() override { return 1; }
};

TEST(CTBConfBusinessServerRecordTest, TheRequestIsReportedSentOnlyWhenItsWriteCanBeTaken) {
  struct Case {
    const char* name;
    std::set<std::string> standing;
    int writeResult;
    int result;  // 0 sent, 1 failed
    bool written;
  };
  const Case cases[] = {
      {"nothing stands", {}, 0, 0, true},
      {"the write fails", {}, 10008, 1, true},
      {"a request stands", {"/GW/Req/6"}, 0, 1, false},
      {"a folder stands, with a node below", {"/GW/Req/6", "/GW/Req/6/x"}, 0, 1, false},
  };
  // Out of any conference, nothing is asked.
  TreeRecordingEngine alone;
  EXPECT_EQ(1, alone.RequestServerRecord());
  EXPECT_TRUE(alone.writes.empty());

  CTBGWReqPdu sixForSeven(6, 7, 0);
  const std::string request = CTBMemArchive::BytesOf(sixForSeven);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InConferenceEngine engine;
    offline_meeting::JoinWithoutNetwork(engine, 7, "k");
    engine.tree = c.standing;
    engine.writeResult = c.writeResult;
    engine.writes.clear();
    EXPECT_EQ(c.result, engine.RequestServerRecord());
    ASSERT_EQ(c.written ? 1u : 0u, engine.writes.size());
    if (!c.written) continue;
    EXPECT_EQ("/GW/Req/6", engine.writes[0].path);
    EXPECT_EQ(1, engine.writes[0].action);
    EXPECT_EQ(request, engine.writes[0].block);
  }
}

}  // namespace server_record_test
