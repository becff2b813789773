#pragma once
// The block cache as its users see it: set up and torn down with the data exchange, blocks
// created, found and released by id.

#include <cstdint>
#include <string>

#include "platform/network/RtDefines.h"

class IFMBlock;

class IMemFileCache {
 public:
  // aFolder: where the cache keeps its files ("" for the temporary folder); sizes of 0 give 10008.
  virtual RtResult Initialize(const std::string& aFolder, uint32_t aMemMB, uint32_t aDiskUnitKB, bool aIsServer) = 0;
  virtual void UnInitialize() = 0;
  // A new block of aSize bytes held by the cache until ReleaseBlock, or null.
  virtual IFMBlock* CreateBlock(uint32_t aSize) = 0;
  // The live block with this id, or null.
  virtual IFMBlock* GetBlock(uint32_t aId) = 0;
  virtual void ReleaseBlock(uint32_t aId) = 0;
  virtual ~IMemFileCache() = default;
};
