#pragma once

#include <cstdint>

// The plain geometry records annotation objects carry, in page units (twips).
struct tagPOINT {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const tagPOINT&) const = default;
};

struct tagRECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const tagRECT&) const = default;
};

struct tagSIZE {
  int32_t cx = 0;
  int32_t cy = 0;

  bool operator==(const tagSIZE&) const = default;
};
