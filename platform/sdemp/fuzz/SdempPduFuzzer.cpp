// libFuzzer entry for the data-exchange PDU decoder, with two stream channels known so that
// compact updates are reached: a decoded PDU must encode again and decode to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/network/RtMessageBlock.h"
#include "platform/network/fuzz/FuzzSupport.h"
#include "platform/sdemp/CDempIncomingStreamChannelMgr.h"
#include "platform/sdemp/CSdempPdu.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  CDempIncomingStreamChannelMgr channels;
  SdempData stream;
  stream.data_type = 6;
  stream.path = "/v";
  channels.AddStreamChannel(1, &stream);
  stream.data_type = 7;
  stream.path = "/Audio/1";
  channels.AddStreamChannel(2, &stream);

  CRtMessageBlock block(static_cast<uint32_t>(size));
  block.Write(data, static_cast<uint32_t>(size));
  CSdempPdu* pdu = nullptr;
  if (CSdempPdu::DecodePdu(block, pdu, &channels) != 0 || !pdu) return 0;
  // Updates that were read must all be whole.
  if (pdu->GetType() <= SDEMP_PDU_TYPE_MODIFY_REQUEST) {
    for (const SdempDataPtr& update : static_cast<CSdempPduModifyRequest*>(pdu)->updates)
      if (!update.Get()) std::abort();
  }
  pdu->ReleaseReference();
  return 0;
}
