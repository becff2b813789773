/*
 * Keeps elements side by side in one heap block that grows by 16 slots at a time; a slot holds
 * either the element's own bytes or a pointer. The isInline flag set at creation decides how
 * Append fills a slot and how Get reads it. Growth may move the block, so an inline address from
 * Get holds only until the next Append.
 */
#include "platform/stnlib/StnArray.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t kGrowth = 16;
}

int StnArrayCreate(StnArray** array, uint32_t elementSize) {
  *array = nullptr;
  auto* created = static_cast<StnArray*>(std::calloc(1, sizeof(StnArray)));
  if (!created) return -1;
  created->isInline = elementSize != 0;
  created->elementSize = created->isInline ? elementSize : sizeof(void*);
  created->capacity = kGrowth;
  created->elements = static_cast<unsigned char*>(std::calloc(kGrowth, created->elementSize));
  if (!created->elements) {
    std::free(created);
    return -1;
  }
  *array = created;
  return 0;
}

void StnArrayFree(StnArray* array) {
  if (!array) return;
  std::free(array->elements);
  std::free(array);
}

uint32_t StnArrayCount(const StnArray* array) { return array ? array->count : 0; }

void* StnArrayGet(const StnArray* array, uint32_t index) {
  if (!array || index >= array->count) return nullptr;
  unsigned char* slot = array->elements + size_t(index) * array->elementSize;
  if (array->isInline) return slot;
  void* stored;
  std::memcpy(&stored, slot, sizeof(stored));
  return stored;
}

int StnArrayAppend(StnArray* array, const void* element) {
  if (!array) return -1;
  if (array->count == array->capacity) {
    const uint32_t capacity = array->capacity + kGrowth;
    void* grown = std::realloc(array->elements, size_t(capacity) * array->elementSize);
    // realloc leaves the old block in place when it fails, so the array stays usable with its old
    // capacity.
    if (!grown) return -1;
    array->elements = static_cast<unsigned char*>(grown);
    array->capacity = capacity;
  }
  unsigned char* slot = array->elements + size_t(array->count) * array->elementSize;
  // A pointer array stores the address itself, so what it points at stays with the caller to free.
  if (array->isInline)
    std::memcpy(slot, element, array->elementSize);
  else
    std::memcpy(slot, &element, sizeof(element));
  ++array->count;
  return 0;
}
