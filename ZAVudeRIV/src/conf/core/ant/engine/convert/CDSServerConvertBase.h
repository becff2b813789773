#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// The head every message of the document conversion exchange with the media gateway carries:
// what it is, who sends it and which document it is about.
class CDSServerConvertBase : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 1101;
  enum Command : uint16_t {
    kRequestAck = 101,
    kDocInfo = 102,
    kDataRequest = 103,
    kDocData = 104,
    kDataAck = 105,
    kStatus = 107,
    kCancel = 108,
  };

  CDSServerConvertBase(uint16_t aCmd = 0, uint16_t aUid = 0, uint32_t aDocId = 0)
      : CTBPduBase(kVersion, kType), usCmd(aCmd), usUid(aUid), uDocId(aDocId) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint16_t usCmd;
  uint16_t usUid;
  uint32_t uDocId;
};
