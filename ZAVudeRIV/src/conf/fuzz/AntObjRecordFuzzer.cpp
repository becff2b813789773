// libFuzzer entry for the annotation object record reader: any stroke resource's data, read into
// the record its kind selects, as a page does; a record that reads must write bytes that read
// back into the same record.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "platform/network/fuzz/FuzzSupport.h"

namespace {

std::unique_ptr<CAntObjPdu> ReadRecord(const uint8_t* aData, size_t aSize) {
  int32_t kind = 0;
  std::memcpy(&kind, aData, sizeof kind);
  std::unique_ptr<CAntObjPdu> record = CAntObjPdu::CreateForKind(kind);
  if (!record) return nullptr;
  std::vector<unsigned char> bytes(aData, aData + aSize);
  CTBMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  return record->SerializeFromArchive(archive) == 1 ? std::move(record) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  if (size < sizeof(int32_t)) return 0;
  const auto record = ReadRecord(data, size);
  if (!record) return 0;
  const std::string once = CTBMemArchive::BytesOf(*record);
  const auto again = ReadRecord(reinterpret_cast<const uint8_t*>(once.data()), once.size());
  if (!again || CTBMemArchive::BytesOf(*again) != once) std::abort();
  return 0;
}
