#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/network/RtDefines.h"
#include "platform/network/RtReferenceControl.h"

// Reference-counted bytes shared by message blocks; the bytes lie directly behind the object,
// so a block and its data are one allocation.
class CRtDataBlock : public CRtReferenceControlT<CRtMutexThread> {
 public:
  // aDb must hold null; it receives the first reference. 10008 for size 0.
  static RtResult Create(CRtDataBlock*& aDb, uint32_t aSize, const void* aData = nullptr);

  uint32_t GetLength() const { return m_dwSize; }
  char* GetBasePtr() const { return m_pData; }

  static void operator delete(void* aBlock) { ::operator delete(aBlock); }

 private:
  explicit CRtDataBlock(uint32_t aSize);
  ~CRtDataBlock() override = default;

  uint32_t m_dwSize;
  char* m_pData;
};
