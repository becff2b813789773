// libFuzzer entry for the client PDUs carried in client data: decoding never reads past the
// bytes and never throws, and every field it hands out lies inside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/network/fuzz/FuzzSupport.h"
#include "platform/sdemp/CSdempClientPdu.h"

namespace {
void Inside(const uint8_t* aData, size_t aSize, const unsigned char* aField, size_t aLength) {
  if (!aField) return;
  if (aField < aData || aField + aLength > aData + aSize) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  // A copy of exactly the input, so that reading one byte too far is seen.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(bytes.get(), data, size);
  std::unique_ptr<CSdempClientPdu> pdu(CSdempClientPdu::DecodeClientPdu(bytes.get(), static_cast<uint32_t>(size)));
  if (!pdu) return 0;
  switch (pdu->GetType()) {
    case 'f': {
      auto* chat = static_cast<CSdempClientPduChatData*>(pdu.get());
      Inside(bytes.get(), size, chat->chat, chat->chat_len);
      break;
    }
    case 'g': {
      auto* message = static_cast<CSdempClientPduMessageData*>(pdu.get());
      Inside(bytes.get(), size, message->path, message->path_len);
      Inside(bytes.get(), size, message->message, message->message_len);
      break;
    }
    case 'i': {
      auto* result = static_cast<CSdempClientPduDBQueryResult*>(pdu.get());
      Inside(bytes.get(), size, result->result, result->result_len);
      if (result->result && std::strlen(reinterpret_cast<const char*>(result->result)) >= result->result_len) std::abort();
      break;
    }
    default: break;
  }
  return 0;
}
