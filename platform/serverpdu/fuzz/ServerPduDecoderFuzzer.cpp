// libFuzzer entry for the server PDU reader: any message decodes or is refused without a throw or
// a read past its end, and what decodes encodes to bytes that decode to the same encoding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/network/RtMessageBlock.h"
#include "platform/network/fuzz/FuzzSupport.h"
#include "platform/serverpdu/AIOServerPduDecoder.h"

namespace {
// The encoding of the PDU the bytes decode to, or empty when they do not decode.
std::string Reencoded(const std::string& bytes) {
  CRtMessageBlock block(uint32_t(bytes.size()), bytes.data(), CRtMessageBlock::DONT_DELETE, uint32_t(bytes.size()));
  CAIOPduBase* pdu = nullptr;
  if (CAIOServerPduDecoder::DecodePdu(block, pdu) != RT_OK) return "";
  CRtMessageBlock out(pdu->GetLength());
  if (pdu->Encode(out) != RT_OK || out.GetTopLevelSpace() != 0) __builtin_trap();
  pdu->ReleaseReference();
  return out.FlattenChained();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietPlatformLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  const std::string once = Reencoded(std::string(reinterpret_cast<const char*>(aData), aSize));
  if (!once.empty() && Reencoded(once) != once) __builtin_trap();
  return 0;
}
