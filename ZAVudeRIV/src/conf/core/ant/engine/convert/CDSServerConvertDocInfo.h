#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertBase.h"

// The description of the document to convert: its size, how it will be cut, its title and the
// digest of its head.
class CDSServerConvertDocInfo : public CDSServerConvertBase {
 public:
  static constexpr uint32_t kDigestChars = 32;
  static constexpr uint16_t kMaxTitleBytes = 256;

  explicit CDSServerConvertDocInfo(uint16_t aUid = 0, uint32_t aDocId = 0) : CDSServerConvertBase(kDocInfo, aUid, aDocId) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  // 0 when the title is longer than allowed or than the data.
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint32_t uPpt2Picture = 0;
  uint32_t uFileSize = 0;
  uint32_t uChunkSize = 0;
  uint16_t usChunkCount = 0;
  std::string title;
  std::string digest;  // 32 lowercase hexadecimal characters
};
