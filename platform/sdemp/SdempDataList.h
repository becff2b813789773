#pragma once
// List operations on the application's flat records.

#include <cstdint>

#include "platform/sdemp/sdemp_data.h"

// A deep copy of aCount records (the count taken as 16 bits); null for none.
sdemp_data* CopySdempDataList(uint32_t aCount, const sdemp_data* aList);
void FreeSdempDataList(uint32_t aCount, sdemp_data* aList);
// Splits at the separator, dropping empty pieces and white space around each piece; the caller
// frees each text and the array with delete[].
char** SplitString(const char* aText, char aSeparator, int& aCount);
