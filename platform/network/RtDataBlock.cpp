/*
 * Creates reference-counted data blocks whose header and payload share one allocation.
 */
#include "platform/network/RtDataBlock.h"

#include <cstring>
#include <new>

#include "platform/network/RtLog.h"

CRtDataBlock::CRtDataBlock(uint32_t aSize)
    : m_dwSize(aSize), m_pData(reinterpret_cast<char*>(this) + sizeof(CRtDataBlock)) {}

RtResult CRtDataBlock::Create(CRtDataBlock*& aDb, uint32_t aSize, const void* aData) {
  RT_ASSERTE(!aDb);
  RT_ASSERTE_RETURN(aSize > 0, RT_ERROR_INVALID_ARG);
  // For aSize 100 this takes sizeof(CRtDataBlock) + 100 bytes, and m_pData points just past the
  // header. Without aData the payload stays uninitialised.
  void* memory = ::operator new(sizeof(CRtDataBlock) + aSize, std::nothrow);
  RT_ASSERTE_RETURN(memory, RT_ERROR_OUT_OF_MEMORY);
  CRtDataBlock* block = new (memory) CRtDataBlock(aSize);
  if (aData) std::memcpy(block->m_pData, aData, aSize);
  // This reference belongs to the caller, who has to release it.
  block->AddReference();
  aDb = block;
  return RT_OK;
}
