#pragma once
// The record form of updates in meeting record files. A path or uid too long for its one-byte
// length field makes the writer throw the byte stream's error instead of wrapping the length.

#include <cstdint>

#include "platform/sdemp/sdemp_data.h"

class CStnByteStream;

uint32_t SdempDataRecordSize(const sdemp_data& aRecord);
uint32_t SdempDataListSize(uint32_t aCount, const sdemp_data* aList);
void WriteSdempDataRecord(CStnByteStream& aStream, const sdemp_data& aRecord);
void WriteSdempDataList(CStnByteStream& aStream, uint16_t aCount, const sdemp_data* aList);
void WriteSingleSdempData(CStnByteStream& aStream, const sdemp_data& aRecord);
