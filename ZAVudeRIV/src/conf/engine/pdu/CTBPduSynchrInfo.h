#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// The module and page the meeting follows ("/MeetingMgr/SyncInfo"). The fields are those of the
// business object's synchronisation record, in its order; the wire puts value 5 before value 2.
class CTBPduSynchrInfo : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 5;

  CTBPduSynchrInfo() : CTBPduBase(kVersion, kType) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint32_t nValue1 = 0;
  int8_t nModuleType = 0;
  uint32_t nDocId = 0;
  uint32_t nPageId = 0;
  int8_t byValue1 = 0;
  int8_t byValue2 = 0;
  int8_t byValue3 = 0;
  uint32_t nValue2 = 0;
  uint32_t nValue3 = 0;
  uint32_t nValue4 = 0;
  uint32_t nValue5 = 0;
  int16_t sValue1 = 0;
  int16_t sValue2 = 0;
  bool bFlag = false;
};
