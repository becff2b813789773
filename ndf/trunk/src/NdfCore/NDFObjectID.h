#pragma once

#include <cstdint>

// Object id: bit 31 global, bits 20-30 table index, bits 0-19 object index (1 to 0xFFFFF).
constexpr uint32_t NDF_GLOBAL_ID_FLAG = 0x80000000;
constexpr uint32_t NDF_MAX_OBJECT_INDEX = 0x000FFFFF;

inline bool IsGlobalID(uint32_t id) { return (id & NDF_GLOBAL_ID_FLAG) != 0; }
inline uint16_t GetTableIndex(uint32_t id) { return static_cast<uint16_t>((id >> 20) & 0x7FF); }
inline uint32_t GetObjectIndex(uint32_t id) { return id & NDF_MAX_OBJECT_INDEX; }
