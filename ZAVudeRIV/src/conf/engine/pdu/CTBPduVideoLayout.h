/*
 * Holds a layout as four numbers, two lists of cells and a trailing number. A sender fills it
 * through the setters and the two Add methods, and a receiver calls SerializeFromArchive and walks
 * each list with its count and index getters. Each cell knows how to write and read itself.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// One cell of the synchronised video layout.
struct CTBPduVideoLayoutItem {
  uint16_t uid = 0;
  uint32_t channel_id = 0;
  int32_t position = 0;
  uint32_t value_a = 0;
  uint32_t value_b = 0;
  uint32_t value_c = 0;

  // Comes to 22 and must equal what Write puts out. The size of the struct in memory will not do,
  // because padding after uid usually makes it 24.
  static constexpr uint32_t kWireBytes = 2 + 4 + 4 + 3 * 4;
  void Write(CTBArchive& aArchive) const;
  void Read(CTBArchive& aArchive);
};

// The meeting's synchronised video layout ("/MeetingMgr/VideoSynchr").
class CTBPduVideoLayout : public CTBPduBase {
 public:
  // Version 2 brought the mosaic items and version 3 the trailing value; the reader tests for
  // both.
  static constexpr uint8_t kVersion = 3;
  static constexpr uint16_t kType = 2;

  CTBPduVideoLayout();

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  void SetLayoutValue1(uint32_t aValue) { m_values[0] = aValue; }
  void SetLayoutValue2(uint32_t aValue) { m_values[1] = aValue; }
  void SetLayoutValue3(uint32_t aValue) { m_values[2] = aValue; }
  void SetLayoutValue4(uint32_t aValue) { m_values[3] = aValue; }
  uint32_t GetLayoutValue1() const { return m_values[0]; }
  uint32_t GetLayoutValue2() const { return m_values[1]; }
  uint32_t GetLayoutValue3() const { return m_values[2]; }
  uint32_t GetLayoutValue4() const { return m_values[3]; }
  void AddPosition(const CTBPduVideoLayoutItem& aItem) { m_positions.push_back(aItem); }
  void AddMosaicItem(const CTBPduVideoLayoutItem& aItem) { m_mosaicItems.push_back(aItem); }
  int32_t GetPositionCount() const { return static_cast<int32_t>(m_positions.size()); }
  // A later AddPosition may move the items, so the pointer should not be kept across one.
  const CTBPduVideoLayoutItem* GetPosition(int32_t aIndex) const;
  int32_t GetMosaicItemCount() const { return static_cast<int32_t>(m_mosaicItems.size()); }
  const CTBPduVideoLayoutItem* GetMosaicItem(int32_t aIndex) const;
  uint32_t GetTrailingValue() const { return m_trailingValue; }
  void SetTrailingValue(uint32_t aValue) { m_trailingValue = aValue; }

 private:
  // The fourth value starts at 4, so a sender that sets none of them writes 0, 0, 0, 4.
  uint32_t m_values[4] = {0, 0, 0, 4};
  std::vector<CTBPduVideoLayoutItem> m_positions;
  std::vector<CTBPduVideoLayoutItem> m_mosaicItems;
  uint32_t m_trailingValue = 0;
};
