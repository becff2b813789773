#pragma once
// Feeds a business object one resource update of the meeting tree as the data exchange delivers
// it, without a network.

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"

// aKind is the update's param_dw3 (the kind of a change to the meeting-wide option).
inline void DeliverConfResource(CTBConfBusiness& aEngine, uint8_t aAction, const std::string& aPath,
                                const std::string& aBlock = {}, uint32_t aKind = 0) {
  sdemp_update_record item;
  item.data_type = 3;
  item.action = aAction;
  item.param_dw3 = aKind;
  item.path = aPath.c_str();
  item.param_bs.len = static_cast<uint32_t>(aBlock.size());
  item.param_bs.data = aBlock.empty() ? nullptr : aBlock.data();
  CTBConfBusiness::OnConfMessage(&aEngine, 1, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &item);
}
