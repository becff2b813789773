#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertBase.h"

// One chunk of the document's bytes.
class CDSServerConvertDocData : public CDSServerConvertBase {
 public:
  static constexpr uint32_t kMaxChunkBytes = 0x3000;

  explicit CDSServerConvertDocData(uint16_t aUid = 0, uint32_t aDocId = 0) : CDSServerConvertBase(kDocData, aUid, aDocId) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  // 0 when the chunk claims more bytes than a chunk holds or than the data.
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint16_t usIndex = 0;
  std::string data;
};
