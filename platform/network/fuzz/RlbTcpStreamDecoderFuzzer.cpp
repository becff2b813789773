// libFuzzer entry for the reliable-TCP stream decoder: the input is received in one piece and in
// pieces of a size the input chooses; both ways must deliver the same messages and end the
// connection, or not, the same way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/network/RtConnRlbTcp.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtMessageBlock.h"

namespace {
// A connection as the stream decoder sees it: established, with no transport below, whose
// faults close it. It is its own user: what it hands up with itself as transport is recorded.
class DecodingConnection : public CRtConnRlbTcp {
 public:
  DecodingConnection() : CRtConnRlbTcp(CRtConnectionManager::CTYPE_RELIABLE_TCP, nullptr) {
    AddReference();  // lives on the stack; no release may end it
    SetStatus(CS_ESTABLISHED);
    OpenWithSink(this);
  }
  ~DecodingConnection() override = default;

  RtResult Disconnect(RtResult) override { return RT_OK; }
  void OnDisconnect(RtResult, IRtTransport*) override {}
  void OnConnectIndication(RtResult, IRtTransport*, IRtAcceptorConnectorId*) override {}
  void OnTimer(CRtTimerWrapper*) override {}
  void OnException(RtResult aReason) override {
    m_reason = aReason;
    Reset(aReason);
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrpt) override {
    if (aTrpt == this) {
      m_messages.push_back(aData.FlattenChained());
      return;
    }
    CRtConnRlbTcp::OnReceive(aData, aTrpt);
  }
  void OnSend(IRtTransport* aTrpt) override {
    if (aTrpt != this) CRtConnRlbTcp::OnSend(aTrpt);
  }

  std::vector<std::string> m_messages;
  RtResult m_reason = RT_OK;
};

struct Outcome {
  std::vector<std::string> messages;
  RtResult reason;
  bool operator==(const Outcome&) const = default;
};

Outcome Decode(const std::string& aBytes, size_t aPiece) {
  DecodingConnection connection;
  for (size_t at = 0; at < aBytes.size() && connection.GetStatus() != CRtConnRlbTcp::CS_UNCONNECTED; at += aPiece) {
    uint32_t length = static_cast<uint32_t>(std::min(aPiece, aBytes.size() - at));
    CRtMessageBlock block(length, aBytes.data() + at, CRtMessageBlock::DONT_DELETE, length);
    connection.OnReceive(block, nullptr);
  }
  return Outcome{connection.m_messages, connection.m_reason};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietPlatformLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize < 1) return 0;
  std::string bytes(reinterpret_cast<const char*>(aData) + 1, aSize - 1);
  size_t piece = aData[0] % 16 + 1;
  if (!(Decode(bytes, bytes.size() + 1) == Decode(bytes, piece))) __builtin_trap();
  return 0;
}
