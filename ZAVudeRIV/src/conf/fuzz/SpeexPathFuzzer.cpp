// libFuzzer entry for received audio on its way into a play channel: any bytes as an RTP packet,
// most of them marked as Speex so that they reach the Speex decoder and the L16 repacking.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/media/ITbVoe.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbVoeSink.h"
#include "platform/network/fuzz/FuzzSupport.h"

namespace {

class DiscardingSink : public ITbVoeSink {
 public:
  void OnAudioRecordData(int, const uint8_t*, uint32_t) override {}
};

struct PlayChannel {
  DiscardingSink sink;
  std::unique_ptr<ITbVoe> voe;
  int channel = -1;

  PlayChannel() {
    QuietPlatformLog();
    voe = CreateTbVoe(&sink);
    if (!voe || !voe->CreatePlayChannel(channel)) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PlayChannel player;
  // A copy of the exact size, so that the address sanitizer sees any read past the end.
  std::vector<uint8_t> packet(data, data + size);
  constexpr uint8_t kSpeexPayloadType = 110;
  if (packet.size() >= 2 && (packet[0] & 0x01) == 0) packet[1] = static_cast<uint8_t>((packet[1] & 0x80) | kSpeexPayloadType);
  player.voe->ReveiceRTPPacket(player.channel, packet.empty() ? nullptr : packet.data(), static_cast<uint32_t>(packet.size()));
  return 0;
}
