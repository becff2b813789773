// libFuzzer entry for the chunked decoder: the input is decoded in one piece and in pieces of a
// size the input chooses; both ways must give the same body and stop at the same byte.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/network/RtHttpChunkedDecoder.h"

namespace {
struct Outcome {
  bool ok = true;
  CRtHttpChunkedDecoder::State state = CRtHttpChunkedDecoder::CHUNK_SIZE;
  CRtString content;
  size_t consumed = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome Decode(const CRtString& aBytes, size_t aPiece) {
  CRtHttpChunkedDecoder decoder(1 << 20, CRtHttpHeaderArray::kMaxLineLength);
  Outcome outcome;
  for (size_t at = 0; at < aBytes.size() && outcome.ok && outcome.state != CRtHttpChunkedDecoder::CHUNK_DONE;
       at += aPiece) {
    uint32_t length = static_cast<uint32_t>(std::min(aPiece, aBytes.size() - at));
    uint32_t consumed = 0;
    outcome.ok = decoder.HandleChunkedContent(aBytes.data() + at, length, outcome.content, consumed);
    if (!outcome.ok) break;
    if (consumed > length) __builtin_trap();
    outcome.consumed += consumed;
    outcome.state = decoder.GetState();
  }
  if (!outcome.ok) outcome = Outcome{false};  // where a failure is seen may differ, not that it is
  return outcome;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietPlatformLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize < 1) return 0;
  CRtString bytes(reinterpret_cast<const char*>(aData) + 1, aSize - 1);
  size_t piece = aData[0] % 16 + 1;
  if (!(Decode(bytes, bytes.size() + 1) == Decode(bytes, piece))) __builtin_trap();
  return 0;
}
