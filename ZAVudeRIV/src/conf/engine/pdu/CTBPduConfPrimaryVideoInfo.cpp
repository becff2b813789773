/*
 * Writes and reads two flags, one byte each, then a 16-bit uid and a 32-bit channel for either
 * video: 3 header bytes and 1 + 1 + 2 + 4 + 2 + 4 = 14 more, 17 in all. The order is the format,
 * so both methods must change together.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduConfPrimaryVideoInfo.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

CTBPduConfPrimaryVideoInfo::CTBPduConfPrimaryVideoInfo(bool aPrimaryFlag, bool aDualStreamFlag, uint16_t aPrimaryUid,
                                                       uint32_t aPrimaryChannel, uint16_t aDualStreamUid,
                                                       uint32_t aDualStreamChannel)
    : CTBPduBase(kVersion, kType),
      m_bPrimaryFlag(aPrimaryFlag),
      m_bDualStreamFlag(aDualStreamFlag),
      m_wPrimaryUid(aPrimaryUid),
      m_dwPrimaryChannel(aPrimaryChannel),
      m_wDualStreamUid(aDualStreamUid),
      m_dwDualStreamChannel(aDualStreamChannel) {}

int CTBPduConfPrimaryVideoInfo::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << static_cast<uint8_t>(m_bPrimaryFlag) << static_cast<uint8_t>(m_bDualStreamFlag) << m_wPrimaryUid
           << m_dwPrimaryChannel << m_wDualStreamUid << m_dwDualStreamChannel;
  return 1;
}

int CTBPduConfPrimaryVideoInfo::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  // The archive has no bool operator, so the flags pass through bytes; starting from the members
  // keeps their values when the archive ends early.
  uint8_t primary = m_bPrimaryFlag;
  uint8_t dual = m_bDualStreamFlag;
  aArchive >> primary >> dual >> m_wPrimaryUid >> m_dwPrimaryChannel >> m_wDualStreamUid >> m_dwDualStreamChannel;
  m_bPrimaryFlag = primary != 0;
  m_bDualStreamFlag = dual != 0;
  return 1;
}
