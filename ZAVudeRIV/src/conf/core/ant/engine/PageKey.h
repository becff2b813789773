#pragma once

#include <compare>
#include <cstdint>

// One page of the engine's sorted page list, for navigation.
struct PageKey {
  uint32_t nModuleType = 0;
  uint32_t nDocId = 0;
  uint32_t nPageId = 0;
  uint8_t byStep = 0;

  auto operator<=>(const PageKey&) const = default;
};
