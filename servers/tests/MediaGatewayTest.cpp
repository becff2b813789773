#include "servers/conference/MediaGateway.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/network/RtMessageBlock.h"
#include "platform/sdemp/SdempDefines.h"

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

struct Case {
  const char* path;
  uint8_t action;
  std::string block;
  const char* line;
};

TEST(MediaGatewayTest, TakesWhatItCanReadWholeAndRefusesTheRest) {
  CRtAutoPtr<DempServerConf> conf(new DempServerConf("7-1", nullptr));
  MediaGateway gateway(*conf, 254);
  const std::string cdn = CdnCall("cdnhost", "app", "stream");
  const std::vector<Case> cases = {
      {"/GW/Req/6", SDEMP_ACTION_CREATE, RecordRequest(6, 102), "record start 102"},
      {"/GW/Req/6", SDEMP_ACTION_MODIFY, RecordRequest(6, 103), "record start 103"},
      {"/GW/Req/6", SDEMP_ACTION_DESTROY, "", "record stop"},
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
      {"/GW/Req/VideoTranscoding/102/101/1/9", SDEMP_ACTION_CREATE, TranscodingRequest(2),
       "refused /GW/Req/VideoTranscoding/102/101/1/9"},
      // A conversion asked for in another user's name (the update names no writer).
      {"/GW/Req/45/9", SDEMP_ACTION_CREATE, "", "refused /GW/Req/45/9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CRtAutoPtr<SdempData> update(new SdempData);
    update->path = c.path;
    update->data_type = SDEMP_DATA_TYPE_BINARY;
    update->action = c.action;
    if (!c.block.empty()) {
      CRtMessageBlock block(static_cast<uint32_t>(c.block.size()));
      block.Write(c.block.data(), static_cast<uint32_t>(c.block.size()));
      update->SetBlock(&block);
    }
    const size_t before = gateway.Lines().size();
    gateway.OnConfUpdate(*update);
    ASSERT_EQ(before + 1, gateway.Lines().size());
    EXPECT_EQ(c.line, gateway.Lines().back());
  }
  // Updates of other paths are none of its business.
  CRtAutoPtr<SdempData> other(new SdempData);
  other->path = "/GW/Req/2/101/1";
  other->action = SDEMP_ACTION_CREATE;
  gateway.OnConfUpdate(*other);
  EXPECT_EQ(cases.size(), gateway.Lines().size());
}

}  // namespace
