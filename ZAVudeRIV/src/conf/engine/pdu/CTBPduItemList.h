#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

// A list32 of fixed-size items (each with Write, Read and its size kWireBytes): an i32 count,
// then the items. Reading empties the list first and takes no more items than the bytes left
// can hold, so a count from the wire sizes nothing.
template <typename Item>
void WriteItemList(CTBArchive& aArchive, const std::vector<Item>& aItems) {
  aArchive << static_cast<int32_t>(aItems.size());
  for (const auto& item : aItems) item.Write(aArchive);
}

template <typename Item>
void ReadItemList(CTBArchive& aArchive, std::vector<Item>& aItems) {
  aItems.clear();
  int32_t count = 0;
  aArchive >> count;
  for (int32_t i = 0; i < count && aArchive.GetRemaining() >= Item::kWireBytes; ++i) {
    aItems.emplace_back().Read(aArchive);
  }
}

template <typename Item>
const Item* ItemAt(const std::vector<Item>& aItems, int32_t aIndex) {
  return aIndex >= 0 && static_cast<size_t>(aIndex) < aItems.size() ? &aItems[aIndex] : nullptr;
}
