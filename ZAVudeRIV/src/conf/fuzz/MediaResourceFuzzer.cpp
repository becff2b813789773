// libFuzzer entry for the media manager's readers of received media resources: any record on the
// audio, mixed-audio, video, mixed-video and gateway paths, and any video frame header, must be
// taken or dropped without reading past what it holds.
//
// Input: one byte choosing the path's callback, one the action, one the length of the writer's
// uid text (at most 3), one the path's length; then the path, the uid text and the data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "platform/network/fuzz/FuzzSupport.h"
#include "platform/sdemp/SdempDefines.h"

namespace {

// The manager over a tree where every resource is there to subscribe.
class FuzzedMgr : public CMobileAudioVideoMgr {
 public:
  using CMobileAudioVideoMgr::CMobileAudioVideoMgr;

 protected:
  int SubscribeDataPath(const std::string&, bool) override { return 0; }
  bool PathExists(const std::string&) const override { return true; }
};

CTBConfBusiness& Owner() {
  static CTBConfBusiness* owner = [] {
    QuietPlatformLog();
    auto* business = new CTBConfBusiness;
    business->GetConfCfg()->SetClientType(3);
    return business;
  }();
  return *owner;
}

const sdemp_callback kCallbacks[] = {&CMobileAudioVideoMgr::OnAudioMessage, &CMobileAudioVideoMgr::OnAudioMixerMessage,
                                     &CMobileAudioVideoMgr::OnVideoMessage, &CMobileAudioVideoMgr::OnVideoMixingMessage,
                                     &CMobileAudioVideoMgr::OnGatewayMessage};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const sdemp_callback callback = kCallbacks[data[0] % std::size(kCallbacks)];
  const uint8_t action = data[1];
  const size_t uidLength = data[2] % 4, pathLength = data[3];
  if (size < 4 + pathLength + uidLength) return 0;
  const std::string path(reinterpret_cast<const char*>(data + 4), pathLength);
  // Exact-size copies, so that the address sanitizer sees any read past their ends.
  const std::vector<char> uid(data + 4 + pathLength, data + 4 + pathLength + uidLength);
  const std::vector<uint8_t> block(data + 4 + pathLength + uidLength, data + size);

  // A participant's camera offered and watched, so that frames reach the header readers.
  FuzzedMgr mgr(&Owner());
  CTBUserEx user;
  user.uid = 20;
  ROSTER_VIDEO_STATUS_EX camera;
  camera.channel_id = 1;
  camera.status = 0x420;
  user.vecVideo.push_back(camera);
  mgr._OnUserVideoEnabled(user, 1);
  mgr.SubscribeVideo(20, 1, 0);
  mgr.ReqMobileAudio(103);

  sdemp_update_record record;
  record.data_type = SDEMP_DATA_TYPE_AUDIO;
  record.action = action;
  record.path = path.c_str();
  record.uid.len = static_cast<uint8_t>(uid.size());
  record.uid.data = uid.empty() ? nullptr : uid.data();
  record.param_bs.len = static_cast<uint32_t>(block.size());
  record.param_bs.data = block.empty() ? nullptr : reinterpret_cast<const char*>(block.data());
  callback(&mgr, 1, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &record);

  VideoStreamHeader header;
  const uint8_t* payload = nullptr;
  if (header.Unpack(block.data(), static_cast<uint32_t>(block.size()), payload) && payload &&
      payload + header.payloadLength > block.data() + block.size())
    __builtin_trap();
  if (header.UnpackLegacy(block.data(), static_cast<uint32_t>(block.size()), payload) &&
      payload + header.payloadLength != block.data() + block.size())
    __builtin_trap();
  return 0;
}
