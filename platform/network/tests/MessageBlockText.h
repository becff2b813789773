#pragma once

#include <string>

#include "platform/network/RtMessageBlock.h"

// A chain of its own holding a copy of the text; the caller destroys it.
inline CRtMessageBlock* NewChain(const std::string& aText) {
  CRtMessageBlock block(static_cast<uint32_t>(aText.size()), aText.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(aText.size()));
  return block.DuplicateChained();
}
