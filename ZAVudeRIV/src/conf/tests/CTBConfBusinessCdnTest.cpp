// Publishing the meeting to a CDN: what the business object asks of the gateway for each form of
// the site's publishing address.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduCDNCall.h"
#include "ZAVudeRIV/src/conf/tests/OfflineMeetingJoin.h"

namespace cdn_publishing_test {

// The engine with its writes to the data tree read back as text instead of sent: "path action"
// and, for a publishing request, "host application stream".
class RecordingWritesEngine : public CTBConfBusiness {
 public:
  std::vector<std::string> writes;
  std::set<std::string> existing;

 protected:
  int _SendResourceUpdate(uint8_t, uint8_t aAction, uint8_t, const std::string& aPath, const std::string&, uint32_t,
                          uint32_t, uint32_t, const void* aBlock, uint32_t aBlockLength) override {
    std::string line = aPath + " " + std::to_string(aAction);
    if (aBlock && aBlockLength) {
      std::vector<unsigned char> bytes(static_cast<const unsigned char*>(aBlock),
                                       static_cast<const unsigned char*>(aBlock) + aBlockLength);
      CTBMemArchive archive(bytes.data(), aBlockLength, false);
      archive.Seek(0, 0);
      CTBPduCDNCall call;
      EXPECT_EQ(1, call.SerializeFromArchive(archive));
      line += " " + call.GetHost() + " " + call.GetApplication() + " " + call.GetStream();
    }
    writes.push_back(line);
    if (aAction == 1) existing.insert(aPath);
    if (aAction == 2) existing.erase(aPath);
    return 0;
  }
  bool PathExists(const std::string& aPath) override { return existing.count(aPath) != 0; }
};

// The meeting's id is 1: the stream of an address that names none.
TEST(CTBConfBusinessCdnTest, EachFormOfThePublishingAddressAsksTheGatewayForHostApplicationAndStream) {
  struct Case {
    const char* name;
    const char* address;  // nullptr: none configured
    std::vector<std::string> writes;
  };
  const Case cases[] = {
      {"full, with a second address", "rtmp://cdnhost/app/stream;rtmp://other/live/2",
       {"/MeetingMgr/CDN 1 cdnhost app stream"}},
      {"host only", "rtmp://cdnhost", {"/MeetingMgr/CDN 1 cdnhost live 1"}},
      {"host and application", "rtmp://cdnhost/app", {"/MeetingMgr/CDN 1 cdnhost app 1"}},
      {"without the scheme", "cdnhost/app/stream", {"/MeetingMgr/CDN 1 cdnhost app stream"}},
      // The first address is empty: the default host, which no setting names here.
      {"empty first address", ";rtmp://other/app/stream", {"/MeetingMgr/CDN 1  live 1"}},
      {"empty", "", {}},
      {"none", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWritesEngine engine;
    const std::string address =
        c.address ? std::string("{\"CDNPublishURL\":\"") + c.address + "\"}," : std::string();
    offline_meeting::JoinWithoutNetwork(engine, 7, "k", {}, address);
    engine.writes.clear();
    EXPECT_EQ(c.writes.empty() ? 0 : 1, engine.CallCDNGateway());
    EXPECT_EQ(c.writes, engine.writes);
    // Asked again while publishing, nothing more is written.
    engine.writes.clear();
    EXPECT_EQ(c.writes.empty() ? 0 : 1, engine.CallCDNGateway());
    EXPECT_TRUE(engine.writes.empty());
  }
}

// Ending the publishing deletes the request once; with none there is nothing to delete.
TEST(CTBConfBusinessCdnTest, EndingThePublishingDeletesTheRequestOnlyWhileItStands) {
  RecordingWritesEngine engine;
  offline_meeting::JoinWithoutNetwork(engine, 7, "k", {}, R"({"CDNPublishURL":"rtmp://cdnhost"},)");
  engine.writes.clear();
  EXPECT_EQ(1, engine.CallCDNGatewayClose());
  EXPECT_TRUE(engine.writes.empty());
  ASSERT_EQ(1, engine.CallCDNGateway());
  engine.writes.clear();
  EXPECT_EQ(1, engine.CallCDNGatewayClose());
  EXPECT_EQ(std::vector<std::string>{"/MeetingMgr/CDN 2"}, engine.writes);
}

}  // namespace cdn_publishing_test
