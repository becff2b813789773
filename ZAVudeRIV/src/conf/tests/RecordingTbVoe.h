#pragma once
// A voice engine wrapper that writes down what it is asked, for the audio module's tests. Play
// channel ids count up from 10; the recorded packets are sent by calling record().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/media/ITbVoe.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbVoeSink.h"

struct VoeCalls {
  std::vector<std::string> calls;
  std::vector<std::vector<uint8_t>> received;
  ITbVoeSink* sink = nullptr;
  bool recording = false;
  int refusedChannels = 0;  // play channels to refuse before creating again

  // A packet from the capture thread, as the engine would hand it over.
  void record(const std::vector<uint8_t>& aPacket) {
    if (recording) sink->OnAudioRecordData(0, aPacket.data(), static_cast<uint32_t>(aPacket.size()));
  }
};

class RecordingTbVoe : public ITbVoe {
 public:
  RecordingTbVoe(ITbVoeSink* aSink, std::shared_ptr<VoeCalls> aCalls) : m_calls(std::move(aCalls)) {
    m_calls->sink = aSink;
  }
  ~RecordingTbVoe() override { m_calls->calls.push_back("released"); }

  bool StartRecord(int aCodecIndex, int aBitrate) override {
    log("StartRecord " + std::to_string(aCodecIndex) + " " + std::to_string(aBitrate));
    m_calls->recording = true;
    return true;
  }
  void StopRecord() override {
    log("StopRecord");
    m_calls->recording = false;
  }
  bool CreatePlayChannel(int& aChannelId) override {
    if (m_calls->refusedChannels > 0) {
      --m_calls->refusedChannels;
      log("CreatePlayChannel refused");
      return false;
    }
    aChannelId = m_nextChannel++;
    log("CreatePlayChannel " + std::to_string(aChannelId));
    return true;
  }
  void DestroyPlayChannel(int aChannelId) override { log("DestroyPlayChannel " + std::to_string(aChannelId)); }
  bool StartPlay(int aChannelId) override {
    log("StartPlay " + std::to_string(aChannelId));
    return true;
  }
  void StopPlay(int aChannelId) override { log("StopPlay " + std::to_string(aChannelId)); }
  bool SetAecmMode(bool aOn) override {
    log(aOn ? "SetAecmMode on" : "SetAecmMode off");
    return true;
  }
  void ReveiceRTPPacket(int aChannelId, const uint8_t* aPacket, uint32_t aLength) override {
    log("ReveiceRTPPacket " + std::to_string(aChannelId));
    m_calls->received.emplace_back(aPacket, aPacket + aLength);
  }

 private:
  void log(const std::string& aCall) { m_calls->calls.push_back(aCall); }

  std::shared_ptr<VoeCalls> m_calls;
  int m_nextChannel = 10;
};
