/*
 * Holds two independent groups, each a number with a list of participant and channel pairs, and
 * gives both the same kind of accessors. Items are sent in the order they were added, and nothing
 * here removes duplicates.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// One polled video: a participant and one of its channels.
struct CTBPduVideoPollingItem {
  uint16_t uid = 0;
  uint32_t channel_id = 0;

  // Comes to 6, the bytes Write puts out; in memory the struct usually takes 8 because of padding
  // after uid.
  static constexpr uint32_t kWireBytes = 2 + 4;
  // A new field has to go into Write, Read and kWireBytes together, at the same place in the first
  // two.
  void Write(CTBArchive& aArchive) const { aArchive << uid << channel_id; }
  void Read(CTBArchive& aArchive) { aArchive >> uid >> channel_id; }
};

// The host's video polling: two polling values, each with its list of videos.
class CTBPduVideoPollingInfo : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 7;

  CTBPduVideoPollingInfo() : CTBPduBase(kVersion, kType) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  int32_t GetPollingValue() const { return m_nPollingValue; }
  void SetPollingValue(int32_t aValue) { m_nPollingValue = aValue; }
  void AddPollingItem(const CTBPduVideoPollingItem& aItem) { m_pollingItems.push_back(aItem); }
  int32_t GetPollingCount() const { return static_cast<int32_t>(m_pollingItems.size()); }
  const CTBPduVideoPollingItem* GetPollingItem(int32_t aIndex) const;
  int32_t GetSecondValue() const { return m_nSecondValue; }
  void SetSecondValue(int32_t aValue) { m_nSecondValue = aValue; }
  void AddSecondItem(const CTBPduVideoPollingItem& aItem) { m_secondItems.push_back(aItem); }
  int32_t GetSecondCount() const { return static_cast<int32_t>(m_secondItems.size()); }
  const CTBPduVideoPollingItem* GetSecondItem(int32_t aIndex) const;

 private:
  int32_t m_nPollingValue = 0;
  std::vector<CTBPduVideoPollingItem> m_pollingItems;
  int32_t m_nSecondValue = 0;
  std::vector<CTBPduVideoPollingItem> m_secondItems;
};
