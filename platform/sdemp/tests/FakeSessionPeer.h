#pragma once
// A session peer that keeps what is sent on each channel and can refuse a channel.

#include <string>
#include <vector>

#include "platform/network/RtMessageBlock.h"
#include "platform/smpn/ISmpnPeer.h"

class FakeSessionPeer : public ISmpnPeer {
 public:
  uint32_t AddReference() override { return ++m_count; }
  uint32_t ReleaseReference() override { return --m_count; }
  void SendMessage(CRtMessageBlock& aData) override { m_messages.push_back(aData.FlattenChained()); }
  void SetSink(ISmpnPeerSink* aSink) override { m_sink = aSink; }
  int SendData(CRtMessageBlock& aData, int aChannel) override {
    if (m_full[aChannel ? 1 : 0]) return 10013;
    m_sent[aChannel ? 1 : 0].push_back(aData.FlattenChained());
    return 0;
  }
  void Disconnect(int aReason) override { m_disconnected = true; }
  int SetOption(uint32_t aOption, void* aValue) override {
    if (aOption == 3) m_rates.push_back(*static_cast<uint32_t*>(aValue));
    return 0;
  }

  // What came in on the channel: the PDU types, in order.
  std::vector<int> Types(int aChannel) const {
    std::vector<int> types;
    for (const std::string& pdu : m_sent[aChannel]) types.push_back(static_cast<unsigned char>(pdu[0]));
    return types;
  }

  uint32_t m_count = 1;
  ISmpnPeerSink* m_sink = nullptr;
  std::vector<std::string> m_sent[2];
  std::vector<std::string> m_messages;
  std::vector<uint32_t> m_rates;
  bool m_full[2] = {false, false};
  bool m_disconnected = false;
};
