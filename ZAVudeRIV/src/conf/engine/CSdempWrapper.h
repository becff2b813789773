#pragma once

#include <cstdint>
#include <string>

// The data exchange's calls as the business code makes them with a bare conference handle.
class CSdempWrapper {
 public:
  // aShownQuery is what the log shows of the query: the caller leaves out what must not be logged.
  static int SdempWrapper_db_query(uint32_t aHandle, uint32_t aQueryId, const char* aQuery, const char* aShownQuery);
  // One update; 0 without writing when there is no conference. A param_dw2 of 0 goes as 0xFFFFFFFF.
  static int SdempWrapper_conf_modify(uint32_t aHandle, uint8_t aDataType, uint8_t aAction, uint8_t aAttrib,
                                      const std::string& aPath, const std::string& aUid, uint32_t aParamDw,
                                      uint32_t aParamDw2, uint32_t aParamDw3, const void* aBlock,
                                      uint32_t aBlockLength);
};
