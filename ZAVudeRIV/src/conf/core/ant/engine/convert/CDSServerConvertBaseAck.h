#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertBase.h"

// What the gateway answers: an acknowledgement, a data request or a conversion status.
class CDSServerConvertBaseAck : public CDSServerConvertBase {
 public:
  // The results the acknowledgements carry.
  static constexpr uint16_t kResultInfo = 1;
  static constexpr uint16_t kResultData = 2;
  // Status kinds of a conversion status.
  enum Status : uint16_t { kPageIndex = 3, kPageCount = 4, kPageDone = 5, kFinished = 7 };

  CDSServerConvertBaseAck(uint16_t aCmd = 0, uint16_t aUid = 0, uint32_t aDocId = 0, uint16_t aResult = 0,
                          uint16_t aParam = 0)
      : CDSServerConvertBase(aCmd, aUid, aDocId), usResult(aResult), usParam(aParam) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint16_t usResult;
  uint16_t usParam;
};
