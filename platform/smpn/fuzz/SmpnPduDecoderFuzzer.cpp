// libFuzzer entry for the session PDU reader: any message decodes or is refused without a throw or
// a read past its end, and what decodes encodes to bytes that decode to the same encoding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/network/RtMessageBlock.h"
#include "platform/network/fuzz/FuzzSupport.h"
#include "platform/smpn/SmpnPduBase.h"

namespace {
std::string Reencoded(const std::string& bytes) {
  CRtMessageBlock block(uint32_t(bytes.size()), bytes.data(), CRtMessageBlock::DONT_DELETE, uint32_t(bytes.size()));
  CSmpnPduBase* pdu = nullptr;
  if (CSmpnPduBase::DecodePdu(block, pdu) != RT_OK) return "";
  CRtMessageBlock out(pdu->GetLength());
  if (pdu->Encode(out) != RT_OK || out.GetTopLevelSpace() != 0) __builtin_trap();
  std::string encoded = out.FlattenChained();
  pdu->ReleaseReference();
  return encoded;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietPlatformLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  const std::string input(reinterpret_cast<const char*>(aData), aSize);
  const std::string once = Reencoded(input);
  if (!once.empty() && Reencoded(once) != once) __builtin_trap();
  return 0;
}
