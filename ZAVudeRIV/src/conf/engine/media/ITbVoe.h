#pragma once

#include <cstdint>
#include <memory>

class ITbVoeSink;

// The conference's voice: one record channel whose packets go to a sink, and play channels fed
// with received RTP packets.
class ITbVoe {
 public:
  virtual ~ITbVoe() = default;
  // Codec index: 0 G.711 µ-law, 1 G.711 A-law, 2 payload type 103, 3 payload type 102. The
  // bitrate is only logged.
  virtual bool StartRecord(int aCodecIndex, int aBitrate) = 0;
  virtual void StopRecord() = 0;
  virtual bool CreatePlayChannel(int& aChannelId) = 0;
  virtual void DestroyPlayChannel(int aChannelId) = 0;
  virtual bool StartPlay(int aChannelId) = 0;
  virtual void StopPlay(int aChannelId) = 0;
  virtual bool SetAecmMode(bool aOn) = 0;
  virtual void ReveiceRTPPacket(int aChannelId, const uint8_t* aPacket, uint32_t aLength) = 0;
};

// Null when the sink is null or the voice engine cannot be set up. The sink must outlive the
// result.
std::unique_ptr<ITbVoe> CreateTbVoe(ITbVoeSink* aSink);
