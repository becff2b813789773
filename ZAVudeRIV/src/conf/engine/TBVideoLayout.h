#pragma once

#include <cstdint>

// The synchronised video layout: four layout values and sixteen cells (400 bytes).
struct TBVideoLayout {
  struct Cell {
    uint16_t uid = 0;
    uint32_t position = 0;
    uint32_t valueA = 0;
    uint32_t channelId = 0;
    uint32_t valueB = 0;
    uint32_t valueC = 0;
  };
  static constexpr int kCells = 16;

  uint32_t values[4] = {};
  Cell cells[kCells];
};
static_assert(sizeof(TBVideoLayout) == 400);
