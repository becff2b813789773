#pragma once
// The flat update record the application fills and reads.

#include <cstdint>

struct sdemp_data {
  uint8_t data_type = 0;
  uint8_t action = 0;
  uint8_t attrib = 0;
  uint8_t priority = 0;
  const char* path = nullptr;
  struct {
    uint8_t len = 0;
    const char* data = nullptr;
  } uid;
  uint32_t param_dw = 0;
  uint32_t param_dw2 = 0;
  uint32_t param_dw3 = 0;
  struct {
    uint32_t len = 0;
    const char* data = nullptr;
  } param_bs;
  uint32_t in = 0;
};
