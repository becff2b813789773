#pragma once
// A large binary value of the data tree kept by the block cache: filled in pieces, read in ranges.

#include <cstdint>

#include "platform/network/RtReferenceControl.h"

class CRtMessageBlock;

class IFMBlock : public IRtReferenceControl {
 public:
  virtual ~IFMBlock() = default;
  // Appends the chain's bytes (the length argument is not used).
  virtual int WriteData(uint32_t aLen, CRtMessageBlock* aData) = 0;
  // A new block showing bytes aPos .. aPos + aLen - 1 of the complete value; the caller destroys it.
  virtual int ReadData(uint32_t aPos, uint32_t aLen, CRtMessageBlock*& aOut) = 0;
  virtual uint32_t GetBlockId() = 0;
  virtual uint32_t GetTotalLen() = 0;
  virtual uint32_t GetBlockPos() = 0;
  virtual bool IsWriteOK() = 0;
};
