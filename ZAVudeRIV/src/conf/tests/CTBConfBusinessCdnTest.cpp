// Publishing the meeting to a CDN: what the business object asks of the gateway for each form of
// the site's publishing address.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduCDNCall.h"
#include "ZAVudeRIV/src/conf/tests/ConfResourceDelivery.h"
#include "ZAVudeRIV/src/conf/tests/OfflineMeetingJoin.h"
#include "ZAVudeRIV/src/conf/tests/TreeRecordingEngine.h"

namespace cdn_publishing_test {

// The engine's writes to the data tree read back as text: "path action" and, for a publishing
// request, "host application stream"; taken since the last call.
class RecordingWritesEngine : public TreeRecordingEngine {
 public:
  std::vector<std::string> TakePublishingWrites() {
    std::vector<std::string> lines;
    for (const Write& write : writes) {
      std::string line = write.path + " " + std::to_string(write.action);
      if (!write.block.empty()) {
        std::vector<unsigned char> bytes(write.block.begin(), write.block.end());
        CTBMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        archive.Seek(0, 0);
        CTBPduCDNCall call;
        EXPECT_EQ(1, call.SerializeFromArchive(archive));
        line += " " + call.GetHost() + " " + call.GetApplication() + " " + call.GetStream();
      }
      lines.push_back(line);
    }
    writes.clear();
    return lines;
  }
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
        c.address ? std::string(",{\"CDNPublishURL\":\"") + c.address + "\"}" : std::string();
    offline_meeting::JoinWithoutNetwork(engine, 7, "k", {}, address);
    engine.writes.clear();
    EXPECT_EQ(c.writes.empty() ? 0 : 1, engine.CallCDNGateway());
    EXPECT_EQ(c.writes, engine.TakePublishingWrites());
    // Asked again while publishing, nothing more is written.
    engine.writes.clear();
    EXPECT_EQ(c.writes.empty() ? 0 : 1, engine.CallCDNGateway());
    EXPECT_TRUE(engine.writes.empty());
  }
}

// Ending the publishing deletes the request once; with none there is nothing to delete.
TEST(CTBConfBusinessCdnTest, EndingThePublishingDeletesTheRequestOnlyWhileItStands) {
  RecordingWritesEngine engine;
  offline_meeting::JoinWithoutNetwork(engine, 7, "k", {}, R"(,{"CDNPublishURL":"rtmp://cdnhost"})");
  engine.writes.clear();
  EXPECT_EQ(1, engine.CallCDNGatewayClose());
  EXPECT_TRUE(engine.writes.empty());
  ASSERT_EQ(1, engine.CallCDNGateway());
  engine.writes.clear();
  EXPECT_EQ(1, engine.CallCDNGatewayClose());
  EXPECT_EQ(std::vector<std::string>{"/MeetingMgr/CDN 2"}, engine.TakePublishingWrites());
}

// A publishing request that stands and is not this host's own (an attendee's address, a former
// host's) is replaced by the host's; once the host's stands, asking again writes nothing. A failed
// write is reported as one.
TEST(CTBConfBusinessCdnTest, APublishingRequestOfAnothersIsReplacedNotTakenForTheHostsOwn) {
  RecordingWritesEngine engine;
  offline_meeting::JoinWithoutNetwork(engine, 7, "k", {}, R"(,{"CDNPublishURL":"rtmp://cdnhost"})");
  constexpr uint16_t kAttendee = 9;
  CTBPduCDNCall elsewhere("elsewhere", "live", "1");
  engine.tree.insert("/MeetingMgr/CDN");
  DeliverConfResource(engine, 1, "/MeetingMgr/CDN", CTBMemArchive::BytesOf(elsewhere), 0, kAttendee);
  engine.writes.clear();
  engine.writeResult = 10008;
  EXPECT_EQ(0, engine.CallCDNGateway());
  engine.writes.clear();
  engine.writeResult = 0;
  EXPECT_EQ(1, engine.CallCDNGateway());
  EXPECT_EQ(std::vector<std::string>{"/MeetingMgr/CDN 3 cdnhost live 1"}, engine.TakePublishingWrites());
  EXPECT_EQ(1, engine.CallCDNGateway());
  EXPECT_TRUE(engine.writes.empty());

  // Another's request made after the host's is replaced in its turn; its end leaves none.
  DeliverConfResource(engine, 3, "/MeetingMgr/CDN", CTBMemArchive::BytesOf(elsewhere), 0, kAttendee);
  EXPECT_EQ(1, engine.CallCDNGateway());
  EXPECT_EQ(std::vector<std::string>{"/MeetingMgr/CDN 3 cdnhost live 1"}, engine.TakePublishingWrites());
  DeliverConfResource(engine, 2, "/MeetingMgr/CDN", {}, 0, kAttendee);
  engine.tree.erase("/MeetingMgr/CDN");
  EXPECT_EQ(1, engine.CallCDNGateway());
  EXPECT_EQ(std::vector<std::string>{"/MeetingMgr/CDN 1 cdnhost live 1"}, engine.TakePublishingWrites());
}

// A folder at the request's path (another's, with a node below it) takes no request: the host is
// told publishing did not start, and nothing is written, until the folder is gone.
TEST(CTBConfBusinessCdnTest, NoRequestIsReportedWrittenWhereAFolderStandsAtItsPath) {
  RecordingWritesEngine engine;
  offline_meeting::JoinWithoutNetwork(engine, 7, "k", {}, R"(,{"CDNPublishURL":"rtmp://cdnhost"})");
  engine.tree.insert("/MeetingMgr/CDN");
  engine.tree.insert("/MeetingMgr/CDN/x");
  engine.writes.clear();
  EXPECT_EQ(0, engine.CallCDNGateway());
  // The folder's own record at the path names no writer of a request either.
  char attendee[3] = {};
  EncodeUid(9, attendee, sizeof attendee);
  sdemp_update_record folder;
  folder.data_type = 1;
  folder.action = 1;
  folder.path = "/MeetingMgr/CDN";
  folder.uid.len = 2;
  folder.uid.data = attendee;
  CTBConfBusiness::OnConfMessage(&engine, 1, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &folder);
  EXPECT_EQ(0, engine.CallCDNGateway());
  EXPECT_TRUE(engine.writes.empty());

  engine.tree.clear();
  EXPECT_EQ(1, engine.CallCDNGateway());
  EXPECT_EQ(std::vector<std::string>{"/MeetingMgr/CDN 1 cdnhost live 1"}, engine.TakePublishingWrites());
}

}  // namespace cdn_publishing_test
