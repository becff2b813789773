#include "servers/conference/MediaGateway.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/network/RtMessageBlock.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/SdempUid.h"
#include "servers/tests/MeetingRecords.h"

// The gateway reads the requests clients write as hostile input: what it cannot read whole it
// refuses, and it never reads past a block's end.
namespace {

std::string Le16(uint16_t aValue) { return {char(aValue & 0xFF), char(aValue >> 8)}; }
std::string Le32(uint32_t aValue) { return Le16(aValue & 0xFFFF) + Le16(aValue >> 16); }
std::string Text8(const std::string& aText) { return char(aText.size()) + aText; }

std::string RecordRequest(uint8_t aKind, uint16_t aRequester) {
  return char(1) + Le16(1004) + char(aKind) + Le16(aRequester) + Le32(0) + std::string(64, '\0');
}
std::string CdnCall(const std::string& aHost, const std::string& aApplication, const std::string& aStream) {
  return char(1) + Le16(23001) + Text8(aHost) + Text8(aApplication) + Text8(aStream);
}
std::string TranscodingRequest(uint16_t aLevel) { return char(1) + Le16(1007) + Le16(aLevel); }
// A request of the mobile kinds, with the codec in its last byte: after the object value two
// empty texts, the request value and byte, two times, two values and an empty text.
std::string MobileRequest(uint8_t aKind, uint16_t aRequester, uint8_t aCodec) {
  return char(1) + Le16(1004) + char(aKind) + Le16(aRequester) + Le32(1) + Le16(0) + Le16(0) + Le32(0) + char(0) +
         std::string(40, '0') + Le16(0) + Le32(0) + Le16(0) + char(aCodec);
}
std::string MosaicRequest(uint16_t aLayout, uint16_t aMode) { return char(1) + Le16(1005) + Le16(aLayout) + Le16(aMode); }

// The host of the meetings the gateway serves here.
constexpr uint16_t kHost = 102;

// An update of the path from a client, with the block when there is one.
CRtAutoPtr<SdempData> Update(const std::string& aPath, uint8_t aAction, const std::string& aBlock = {},
                             uint16_t aWriter = kHost) {
  return meeting_records::Written(aWriter, aAction, aPath, aBlock);
}

// The host joins and names itself host, as the gateway hears it.
void HostJoins(MediaGateway& aGateway) {
  aGateway.OnConfUpdate(*Update(meeting_records::RosterPath(kHost), SDEMP_ACTION_CREATE,
                                meeting_records::RosterRecord(kHost, 0x1)));
  aGateway.OnConfUpdate(*Update("/MeetingMgr/Host", SDEMP_ACTION_CREATE, meeting_records::HostRecord(kHost)));
}

struct Case {
  const char* path;
  uint8_t action;
  std::string block;
  const char* line;
  uint16_t writer = kHost;
};

TEST(MediaGatewayTest, TakesWhatItCanReadWholeAndRefusesTheRest) {
  CRtAutoPtr<DempServerConf> conf(new DempServerConf("7-1", nullptr));
  MediaGateway gateway(*conf, 254);
  HostJoins(gateway);
  const std::string cdn = CdnCall("cdnhost", "app", "stream");
  char seqId[3] = {};
  EncodeUid(101, seqId, sizeof(seqId));
  const std::string mosaicPath = std::string("/GW/Req/VideoMixing/") + seqId, refusedMosaic = "refused " + mosaicPath;
  const std::vector<Case> cases = {
      {"/GW/Req/6", SDEMP_ACTION_CREATE, RecordRequest(6, 102), "record start 102"},
      {"/GW/Req/6", SDEMP_ACTION_DESTROY, "", "record stop"},
      // Recording and publishing are the host's: asked by another, or in another's name, they are
      // refused, and so is another's end of them.
      {"/GW/Req/6", SDEMP_ACTION_MODIFY, RecordRequest(6, 103), "refused /GW/Req/6"},
      {"/GW/Req/6", SDEMP_ACTION_CREATE, RecordRequest(6, 103), "refused /GW/Req/6", 103},
      {"/GW/Req/6", SDEMP_ACTION_CREATE, RecordRequest(6, 102), "refused /GW/Req/6", 103},
      {"/GW/Req/6", SDEMP_ACTION_DESTROY, "", "refused /GW/Req/6", 103},
      {"/GW/Req/6", SDEMP_ACTION_CREATE, RecordRequest(6, 102), "refused /GW/Req/6", 0},
      {"/MeetingMgr/CDN", SDEMP_ACTION_CREATE, cdn, "refused /MeetingMgr/CDN", 103},
      {"/MeetingMgr/CDN", SDEMP_ACTION_DESTROY, "", "refused /MeetingMgr/CDN", 103},
      {"/GW/Req/6", SDEMP_ACTION_CREATE, RecordRequest(2, 102), "refused /GW/Req/6"},
      {"/GW/Req/6", SDEMP_ACTION_CREATE, RecordRequest(6, 102).substr(0, 5), "refused /GW/Req/6"},
      {"/GW/Req/6", SDEMP_ACTION_CREATE, char(1) + Le16(23001) + RecordRequest(6, 102).substr(3), "refused /GW/Req/6"},
      {"/GW/Req/6", SDEMP_ACTION_CREATE, "", "refused /GW/Req/6"},
      {"/MeetingMgr/CDN", SDEMP_ACTION_CREATE, cdn, "cdn start cdnhost app stream"},
      {"/MeetingMgr/CDN", SDEMP_ACTION_DESTROY, "", "cdn stop"},
      // A text that claims more bytes than the block holds.
      {"/MeetingMgr/CDN", SDEMP_ACTION_CREATE, cdn.substr(0, cdn.size() - 1), "refused /MeetingMgr/CDN"},
      {"/MeetingMgr/CDN", SDEMP_ACTION_CREATE, char(1) + Le16(23001) + char(200) + "x", "refused /MeetingMgr/CDN"},
      {"/MeetingMgr/CDN", SDEMP_ACTION_CREATE, char(1) + Le16(1004) + Text8("h") + Text8("a") + Text8("s"),
       "refused /MeetingMgr/CDN"},
      {"/GW/Req/VideoTranscoding/102/101/1", SDEMP_ACTION_CREATE, TranscodingRequest(2), "transcode 102 101 1 2"},
      {"/GW/Req/VideoTranscoding/102/101/1", SDEMP_ACTION_MODIFY, TranscodingRequest(5), "transcode 102 101 1 5"},
      {"/GW/Req/VideoTranscoding/102/101/1", SDEMP_ACTION_CREATE, TranscodingRequest(2).substr(0, 4),
       "refused /GW/Req/VideoTranscoding/102/101/1"},
      {"/GW/Req/VideoTranscoding/102/101/1", SDEMP_ACTION_CREATE, char(1) + Le16(1004) + Le16(2),
       "refused /GW/Req/VideoTranscoding/102/101/1"},
      {"/GW/Req/VideoTranscoding/102/x/1", SDEMP_ACTION_CREATE, TranscodingRequest(2),
       "refused /GW/Req/VideoTranscoding/102/x/1"},
      // Below a request path stands no request, but what keeps the request out.
      {"/GW/Req/VideoTranscoding/102/101/1/9", SDEMP_ACTION_CREATE, TranscodingRequest(2),
       "removed /GW/Req/VideoTranscoding/102/101/1"},
      {"/GW/Req/2/101/1", SDEMP_ACTION_CREATE, MobileRequest(2, 101, 103), "mobile audio 101 103"},
      {"/GW/Req/2/101/1", SDEMP_ACTION_CREATE, MobileRequest(2, 102, 103), "refused /GW/Req/2/101/1"},
      {"/GW/Req/2/101/1", SDEMP_ACTION_CREATE, MobileRequest(5, 101, 103), "refused /GW/Req/2/101/1"},
      {"/GW/Req/2/101/1", SDEMP_ACTION_CREATE, MobileRequest(2, 101, 103).substr(0, 67), "refused /GW/Req/2/101/1"},
      {"/GW/Req/2/101/2", SDEMP_ACTION_CREATE, MobileRequest(2, 101, 103), "refused /GW/Req/2/101/2"},
      {"/GW/Req/5/101/1", SDEMP_ACTION_CREATE, MobileRequest(5, 101, 0), "mobile mosaic 101"},
      {"/GW/Req/5/x/1", SDEMP_ACTION_CREATE, MobileRequest(5, 101, 0), "refused /GW/Req/5/x/1"},
      {mosaicPath.c_str(), SDEMP_ACTION_CREATE, MosaicRequest(4, 2), "mosaic 101 4 2"},
      {mosaicPath.c_str(), SDEMP_ACTION_CREATE, MosaicRequest(4, 2).substr(0, 6), refusedMosaic.c_str()},
      // A conversion asked for in another user's name.
      {"/GW/Req/45/9", SDEMP_ACTION_CREATE, "", "refused /GW/Req/45/9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t before = gateway.Lines().size();
    gateway.OnConfUpdate(*Update(c.path, c.action, c.block, c.writer));
    ASSERT_EQ(before + 1, gateway.Lines().size());
    EXPECT_EQ(c.line, gateway.Lines().back());
  }
  // Updates of other paths are none of its business.
  CRtAutoPtr<SdempData> other(new SdempData);
  other->path = "/GW/Req/9/101/1";
  other->action = SDEMP_ACTION_CREATE;
  gateway.OnConfUpdate(*other);
  EXPECT_EQ(cases.size(), gateway.Lines().size());
}

// A codec the voice engine does not speak is passed over; the first it speaks stays the mix's.
TEST(MediaGatewayTest, MixesInTheFirstCodecOfTheEngineAskedOfIt) {
  CRtAutoPtr<DempServerConf> conf(new DempServerConf("7-1", nullptr));
  MediaGateway gateway(*conf, 254);
  gateway.OnConfUpdate(*Update("/GW/Req/2/101/1", SDEMP_ACTION_CREATE, MobileRequest(2, 101, 9)));
  gateway.OnConfUpdate(*Update("/GW/Req/2/102/1", SDEMP_ACTION_CREATE, MobileRequest(2, 102, 103)));
  gateway.OnConfUpdate(*Update("/GW/Req/2/103/1", SDEMP_ACTION_CREATE, MobileRequest(2, 103, 0)));
  for (const uint16_t uid : {101, 102}) {
    char seqId[3] = {};
    EncodeUid(uid, seqId, sizeof(seqId));
    gateway.OnConfUpdate(*Update(std::string("/Audio/") + seqId, SDEMP_ACTION_CREATE));
  }
  EXPECT_EQ((std::vector<std::string>{"mobile audio 101 9", "mobile audio 102 103", "mobile audio 103 0",
                                      "mixing 103 101 102"}),
            gateway.Lines());
}

}  // namespace
