#pragma once

#include <cstdint>

// A plain growable array: by value (inline elements of a fixed size) or of pointers.
struct StnArray {
  uint32_t count;
  uint32_t capacity;
  uint32_t elementSize;
  bool isInline;
  unsigned char* elements;
};

// elementSize 0 makes an array of pointers. Returns 0, or -1 when memory runs out.
int StnArrayCreate(StnArray** array, uint32_t elementSize);
void StnArrayFree(StnArray* array);
uint32_t StnArrayCount(const StnArray* array);
// The stored pointer, or the address of an inline element; null when index is out of range.
void* StnArrayGet(const StnArray* array, uint32_t index);
// Copies the pointer (pointer arrays) or elementSize bytes at element (inline arrays).
int StnArrayAppend(StnArray* array, const void* element);
