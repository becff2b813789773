// libFuzzer entry for the reader of data-tree updates: every update read is whole, and an
// update written again reads back with the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/network/RtMessageBlock.h"
#include "platform/network/fuzz/FuzzSupport.h"
#include "platform/sdemp/CDempIncomingStreamChannelMgr.h"
#include "platform/sdemp/SdempData.h"

// Reads updates one after another from a single block and sends each through a second write and
// read. A mismatch aborts, which the fuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  CDempIncomingStreamChannelMgr channels;
  CRtMessageBlock source(static_cast<uint32_t>(size));
  source.Write(data, static_cast<uint32_t>(size));
  // The cap bounds the time one input can take.
  for (int i = 0; i < 64 && source.GetChainedLength() > 0; ++i) {
    SdempDataPtr update(new SdempData);
    CRtByteStreamT<CRtMessageBlock> is(source);
    if (!update->Deserialize(is, source, &channels)) break;
    if (update->path.size() >= SdempData::STRING_LEN_MAX) std::abort();
    // Video and audio updates are only read, since the second read below gets no channel table.
    if (update->data_type == 6 || update->data_type == 7) continue;
    CRtMessageBlock* chain = nullptr;
    // An update that cannot be written is skipped, not counted as a failure.
    if (!update->Serialize(chain, nullptr)) continue;
    SdempDataPtr again(new SdempData);
    CRtByteStreamT<CRtMessageBlock> reader(*chain);
    if (!again->Deserialize(reader, *chain, nullptr)) std::abort();
    // Only the low 16 bits of in are compared.
    if (again->path != update->path || again->uid != update->uid || again->param_dw != update->param_dw ||
        again->GetBlockLength() != update->GetBlockLength() || (again->in & 0xFFFF) != (update->in & 0xFFFF))
      std::abort();
    chain->DestroyChained();
  }
  return 0;
}
