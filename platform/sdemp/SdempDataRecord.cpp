/*
 * Writes flat records as length-prefixed binary and computes the same lengths in advance. Each
 * record starts with its own size from SdempDataRecordSize, so a field added to
 * WriteSdempDataRecord must be counted there too.
 */
#include "platform/sdemp/SdempDataRecord.h"

#include <cstring>

#include "platform/stnlib/StnByteStream.h"

uint32_t SdempDataRecordSize(const sdemp_data& aRecord) {
  const uint64_t path = aRecord.path ? std::strlen(aRecord.path) + 1 : 0;
  // The fixed 28 are 4 for the length itself, 4 single bytes, 12 for three longs, 2 for the short,
  // and length fields of 1, 1 and 4. Path "/a" (3 with its end), a uid of 2 and a block of 10 make
  // 43.
  return static_cast<uint32_t>(28 + path + aRecord.uid.len + static_cast<uint64_t>(aRecord.param_bs.len));
}

uint32_t SdempDataListSize(uint32_t aCount, const sdemp_data* aList) {
  // Starts with the two bytes of the count that WriteSdempDataList puts first.
  uint64_t size = 2;
  for (uint32_t i = 0; i < aCount; ++i) size += SdempDataRecordSize(aList[i]);
  return static_cast<uint32_t>(size);
}

void WriteSdempDataRecord(CStnByteStream& aStream, const sdemp_data& aRecord) {
  // The length is known before the record is written; a field that does not fit throws, and the
  // caller then drops the whole record.
  aStream.WriteLong(SdempDataRecordSize(aRecord));
  aStream.WriteByte(aRecord.data_type).WriteByte(aRecord.action).WriteByte(aRecord.attrib).WriteByte(aRecord.priority);
  aStream.WriteString(aRecord.path);
  StnData8 uid{aRecord.uid.len, aRecord.uid.data};
  aStream.WriteData8(&uid);
  aStream.WriteLong(aRecord.param_dw).WriteLong(aRecord.param_dw2).WriteLong(aRecord.param_dw3);
  StnData32 block{aRecord.param_bs.len, aRecord.param_bs.data};
  aStream.WriteData32(&block);
  aStream.WriteShort(static_cast<uint16_t>(aRecord.in & 0xFFFF));
}

void WriteSdempDataList(CStnByteStream& aStream, uint16_t aCount, const sdemp_data* aList) {
  aStream.WriteShort(aCount);
  for (uint16_t i = 0; i < aCount; ++i) WriteSdempDataRecord(aStream, aList[i]);
}

void WriteSingleSdempData(CStnByteStream& aStream, const sdemp_data& aRecord) { WriteSdempDataList(aStream, 1, &aRecord); }
