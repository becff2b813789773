/*
 * Holds a flag, a uid and a channel for each of two video streams and moves them through an
 * archive. There are no setters: an instance is built complete for sending, or default-built and
 * then filled by SerializeFromArchive.
 */
#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// The meeting's primary video and its second stream ("/MeetingMgr/PrimaryVideo").
class CTBPduConfPrimaryVideoInfo : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 6;

  CTBPduConfPrimaryVideoInfo() : CTBPduBase(kVersion, kType) {}
  CTBPduConfPrimaryVideoInfo(bool aPrimaryFlag, bool aDualStreamFlag, uint16_t aPrimaryUid, uint32_t aPrimaryChannel,
                             uint16_t aDualStreamUid, uint32_t aDualStreamChannel);

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  bool GetPrimaryFlag() const { return m_bPrimaryFlag; }
  bool GetDualStreamFlag() const { return m_bDualStreamFlag; }
  uint16_t GetPrimaryUid() const { return m_wPrimaryUid; }
  uint32_t GetPrimaryChannel() const { return m_dwPrimaryChannel; }
  uint16_t GetDualStreamUid() const { return m_wDualStreamUid; }
  uint32_t GetDualStreamChannel() const { return m_dwDualStreamChannel; }

 private:
  // These defaults are what the short constructor leaves and what a field keeps when the archive
  // ends before it: primary flag on with channel 1, second stream off with channel 10.
  bool m_bPrimaryFlag = true;
  bool m_bDualStreamFlag = false;
  uint16_t m_wPrimaryUid = 0;
  uint32_t m_dwPrimaryChannel = 1;
  uint16_t m_wDualStreamUid = 0;
  uint32_t m_dwDualStreamChannel = 10;
};
