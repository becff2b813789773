#pragma once

#include <cstdint>

// Raw blocks handed between classes of the library (texts, data blocks copied into files).
void* NDFMalloc(uint32_t size);
void NDFFree(void* block);
