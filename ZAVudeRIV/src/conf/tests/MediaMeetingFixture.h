#pragma once
// A business object in a meeting, fed with roster nodes and "/MeetingMgr" resources as the data
// exchange delivers them, without a network, and the media events its manager raises.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoPollingInfo.h"
#include "ZAVudeRIV/src/conf/tests/ConfResourceDelivery.h"
#include "ZAVudeRIV/src/conf/tests/OfflineMeetingJoin.h"

// Named: the tests of the folder are compiled in batches, and the business tests' helpers are
// of the same names.
namespace media_manager_test {

constexpr uint16_t kMe = 7;
constexpr uint32_t kOn = 0x420, kHostSubscribed = 0x800;

using offline_meeting::SeqID;

struct MediaEvents : ITbConfMobileMediaEvHandler {
  std::vector<std::string> lines;
  void TbConfMobileMediaEv_OnConfUserVideoEnabled(uint16_t aUid, uint32_t aChannel, uint8_t aDevType,
                                                  const char* aName, int32_t aPrimary, bool aIsGateway) override {
    lines.push_back("on " + std::to_string(aUid) + ":" + std::to_string(aChannel) + " dev" + std::to_string(aDevType) +
                    " " + aName + " primary" + std::to_string(aPrimary) + (aIsGateway ? " gateway" : ""));
  }
  void TbConfMobileMediaEv_OnConfUserVideoDisabled(uint16_t aUid, uint32_t aChannel, uint8_t, bool) override {
    lines.push_back("off " + std::to_string(aUid) + ":" + std::to_string(aChannel));
  }
  void TbConfMobileMediaEv_OnConfVideoScannerEnable(const CTBUserEx* aUser, uint32_t aChannel) override {
    lines.push_back("scanner on " + std::to_string(aUser->uid) + ":" + std::to_string(aChannel));
  }
  void TbConfMobileMediaEv_OnConfVideoScannerDisable(const CTBUserEx* aUser, uint32_t aChannel) override {
    lines.push_back("scanner off " + std::to_string(aUser->uid) + ":" + std::to_string(aChannel));
  }
  void TbConfMobileMediaEv_OnVideoSendUid(uint16_t aUid, uint32_t aChannel, bool aMaySend) override {
    lines.push_back("send " + std::to_string(aUid) + ":" + std::to_string(aChannel) + " " + std::to_string(aMaySend));
  }
  void TbConfMobileMediaEv_OnHostVideoPollStatus(bool aPolling) override {
    lines.push_back("polling " + std::to_string(aPolling));
  }
  void TbConfMobileMediaEv_OnCheckDownBitrate(uint32_t aKbps, const char* aSummary, uint32_t aSplit) override {
    lines.push_back("down " + std::to_string(aKbps) + " " + aSummary + " " + std::to_string(aSplit));
  }
  void TbConfMobileMediaEv_OnCheckUpBitrate(uint32_t aKbps, uint32_t aWidth, uint32_t aHeight) override {
    lines.push_back("up " + std::to_string(aKbps) + " " + std::to_string(aWidth) + "x" + std::to_string(aHeight));
  }
  void TbConfMobileMediaEv_OnDownStreamAlert(uint32_t aKbps, uint32_t aSplit) override {
    lines.push_back("alert " + std::to_string(aKbps) + " " + std::to_string(aSplit));
  }
  bool Has(const std::string& aLine) const { return std::find(lines.begin(), lines.end(), aLine) != lines.end(); }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// A participant's video channel as its roster node carries it; unnamed ones are "cam" and the id.
struct Channel {
  int32_t id;
  uint32_t status;
  uint8_t devType = 0;
  std::u16string name = {};
};

// A business object in a meeting, with the media events it raises.
class Meeting {
 public:
  Meeting() {
    offline_meeting::JoinWithoutNetwork(m_engine, kMe, "k");
    m_engine.SetMobileMediaEvHandler(&m_events);
  }

  void Update(uint8_t aAction, const std::string& aPath, const std::string& aBlock = {}) {
    DeliverConfResource(m_engine, aAction, aPath, aBlock);
  }

  // The participant's roster node, created first without channels; every participant may send
  // video.
  void Roster(uint16_t aUid, const std::vector<Channel>& aChannels) {
    const std::string path = "/roster/" + SeqID(aUid);
    CTBPduRoster pdu(aUid, 3, 0, 0x20, 0x2, u"user", "", "");
    if (!m_engine.GetUserByUid(aUid)) Update(1, path, CTBMemArchive::BytesOf(pdu));
    if (!aChannels.empty()) pdu.SetPrimaryChannelId(aChannels.front().id);
    for (const Channel& channel : aChannels) {
      CTBPduRosterChannel record;
      record.channel_id = static_cast<uint32_t>(channel.id);
      record.status = static_cast<int32_t>(channel.status);
      record.dev_type = channel.devType;
      record.name = channel.name.empty() ? u"cam" + std::u16string(1, char16_t(u'0' + channel.id)) : channel.name;
      pdu.AddChannel(record);
    }
    Update(3, path, CTBMemArchive::BytesOf(pdu));
  }

  void Role(const char* aRole, uint16_t aUid) { Update(3, std::string("/MeetingMgr/") + aRole, SeqID(aUid) + '\0'); }
  // The host's restriction and polling: written by the host, one off the stage when the case names
  // none.
  void Restrict(bool aOn) {
    EnsureHost();
    Update(aOn ? 1 : 2, "/MeetingMgr/VSubscribe");
  }
  void EnsureHost() {
    if (m_engine.GetHostUid()) return;
    Roster(kStageHost, {});
    Role("Host", kStageHost);
  }
  static constexpr uint16_t kStageHost = 99;

  void Polling(uint8_t aAction, const std::vector<std::pair<uint16_t, uint32_t>>& aPolled,
               const std::vector<std::pair<uint16_t, uint32_t>>& aSenders = {}) {
    CTBPduVideoPollingInfo pdu;
    for (const auto& [uid, channel] : aPolled) pdu.AddPollingItem({uid, channel});
    for (const auto& [uid, channel] : aSenders) pdu.AddSecondItem({uid, channel});
    EnsureHost();
    Update(aAction, "/MeetingMgr/PollVideo", CTBMemArchive::BytesOf(pdu));
  }

  std::vector<std::string> Offered() {
    std::vector<std::string> offered;
    for (const auto& video : media().GetOfferedVideos())
      offered.push_back(std::to_string(video.uid) + ":" + std::to_string(video.channel));
    std::sort(offered.begin(), offered.end());
    return offered;
  }

  CMobileAudioVideoMgr& media() { return m_engine.GetMediaMgr(); }

  MediaEvents m_events;
  CTBConfBusiness m_engine;
};


}  // namespace media_manager_test
