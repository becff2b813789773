#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "VoiceEngine/Transport.h"
#include "ZAVudeRIV/src/conf/engine/media/ISpeexDecoder.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbVoe.h"

namespace webrtc {
class VoiceEngine;
class VoEBase;
class VoECodec;
class VoENetwork;
class VoEAudioProcessing;
class VoEHardware;
}  // namespace webrtc

// The voice engine with an external transport: the record channel's packets go to the sink, and
// received Speex packets, which the engine's play channels are not given, are decoded here and
// passed on as two 10 ms L16 packets each.
class CTbVoe : public ITbVoe, public webrtc::Transport {
 public:
  explicit CTbVoe(ITbVoeSink* aSink);
  ~CTbVoe() override;
  CTbVoe(const CTbVoe&) = delete;
  CTbVoe& operator=(const CTbVoe&) = delete;

  bool IsUsable() const { return m_base != nullptr; }

  bool StartRecord(int aCodecIndex, int aBitrate) override;
  void StopRecord() override;
  bool CreatePlayChannel(int& aChannelId) override;
  void DestroyPlayChannel(int aChannelId) override;
  bool StartPlay(int aChannelId) override;
  void StopPlay(int aChannelId) override;
  bool SetAecmMode(bool aOn) override;
  void ReveiceRTPPacket(int aChannelId, const uint8_t* aPacket, uint32_t aLength) override;

  int SendPacket(const void* aData, size_t aLength) override;
  int SendRTCPPacket(const void* aData, size_t aLength) override;

 private:
  bool CreateWebRTCResources();
  void ReleaseWebRTCResources();
  void ConfigureAudioProcessing();
  bool FindRecordCodec(int aPayloadType);
  void ReceiveSpeexPacket(int aChannelId, const uint8_t* aPacket, uint32_t aLength);
  void PassToChannel(int aChannelId, const uint8_t* aPacket, uint32_t aLength);

  webrtc::VoiceEngine* m_engine = nullptr;
  webrtc::VoEBase* m_base = nullptr;
  webrtc::VoECodec* m_codec = nullptr;
  webrtc::VoENetwork* m_network = nullptr;
  webrtc::VoEAudioProcessing* m_audioProcessing = nullptr;
  webrtc::VoEHardware* m_hardware = nullptr;
  int m_recordChannel = -1;
  ITbVoeSink* m_sink = nullptr;
  uint32_t m_l16Timestamp = 0;
  uint16_t m_l16Sequence = 0;
  std::array<uint8_t, 2000> m_rtpBuffer{};
  std::unique_ptr<ISpeexDecoder> m_speexDecoder;
};
