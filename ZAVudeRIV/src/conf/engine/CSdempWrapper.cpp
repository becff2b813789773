/*
 * Passes queries and single updates on to the data exchange's C functions, logging the queries and
 * filling in the update record. The record only borrows the caller's path, uid and block, so these
 * must stay alive until the call returns.
 */
#include "ZAVudeRIV/src/conf/engine/CSdempWrapper.h"

#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "platform/sdemp/sdemp.h"

int CSdempWrapper::SdempWrapper_db_query(uint32_t aHandle, uint32_t aQueryId, const char* aQuery,
                                         const char* aShownQuery) {
  TB_LOG_INFO("CSdempWrapper::SdempWrapper_db_query - dwQueryID = " << aQueryId);
  // aQuery itself is not logged, and a null aShownQuery is replaced because a null pointer must
  // not be streamed.
  TB_LOG_INFO("pszQueryRequest = " << (aShownQuery ? aShownQuery : ""));
  return sdemp_conf_db_query(aHandle, aQueryId, aQuery);
}

int CSdempWrapper::SdempWrapper_conf_modify(uint32_t aHandle, uint8_t aDataType, uint8_t aAction, uint8_t aAttrib,
                                            const std::string& aPath, const std::string& aUid, uint32_t aParamDw,
                                            uint32_t aParamDw2, uint32_t aParamDw3, const void* aBlock,
                                            uint32_t aBlockLength) {
  if (!aHandle) return 0;
  sdemp_update_record record;
  record.data_type = aDataType;
  record.action = aAction;
  record.attrib = aAttrib;
  record.path = aPath.c_str();
  record.uid.len = static_cast<uint8_t>(aUid.size());
  record.uid.data = aUid.empty() ? nullptr : aUid.data();
  record.param_dw = aParamDw;
  record.param_dw2 = aParamDw2 ? aParamDw2 : 0xFFFFFFFF;
  record.param_dw3 = aParamDw3;
  // Length and pointer are settled together: a null block gets length 0, and a length of 0 gets a
  // null pointer.
  record.param_bs.len = aBlock ? aBlockLength : 0;
  record.param_bs.data = aBlock && aBlockLength ? static_cast<const char*>(aBlock) : nullptr;
  return sdemp_conf_modify(aHandle, 1, &record);
}
