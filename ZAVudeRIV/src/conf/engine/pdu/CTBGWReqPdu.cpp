/*
 * Writes and reads the gateway request as one run of fields after the base header: numbers through
 * the archive operators, texts with a 16-bit length, the two times as 20-byte fields. Both
 * directions must keep the same order, because nothing on the wire marks a field.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBGWReqPdu.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

CTBGWReqPdu::CTBGWReqPdu(uint8_t aKind, uint16_t aRequesterId, int32_t aObjectValue)
    : CTBPduBase(kVersion, kType), m_byKind(aKind), m_wRequesterId(aRequesterId), m_nObjectValue(aObjectValue) {}

void CTBGWReqPdu::SetText1(const void* aText) {
  m_text1.clear();
  // Copies raw bytes, zeros included; aText must hold at least m_wText1Length of them, and a
  // length still at 0 leaves the text empty.
  if (aText) m_text1.assign(static_cast<const char*>(aText), m_wText1Length);
}

void CTBGWReqPdu::SetStartTime(const std::string& aTime) {
  if (aTime.size() == kTimeLength) m_startTime = aTime;
}

int CTBGWReqPdu::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_byKind << m_wRequesterId << m_nObjectValue;
  CTBPduField::WriteText16(aArchive, m_text1);
  CTBPduField::WriteText16(aArchive, m_text2);
  aArchive << m_dwValue << m_nRequestByte;
  // The 19 characters of a time leave the last of the 20 bytes zero.
  CTBPduField::WriteFixed(aArchive, m_startTime, kTimeWidth);
  CTBPduField::WriteFixed(aArchive, m_endTime, kTimeWidth);
  aArchive << m_wThirdValue << m_dwFourthValue;
  CTBPduField::WriteText16(aArchive, m_text3);
  aArchive << m_byLastFlag;
  return 1;
}

int CTBGWReqPdu::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> m_byKind >> m_wRequesterId >> m_nObjectValue;
  CTBPduField::ReadText16(aArchive, m_text1);
  // Keeps the stored length in step with the text just read, since a later SetText1 copies that
  // many bytes.
  m_wText1Length = static_cast<uint16_t>(m_text1.size());
  CTBPduField::ReadText16(aArchive, m_text2);
  aArchive >> m_dwValue >> m_nRequestByte;
  CTBPduField::ReadFixed(aArchive, m_startTime, kTimeWidth);
  CTBPduField::ReadFixed(aArchive, m_endTime, kTimeWidth);
  aArchive >> m_wThirdValue >> m_dwFourthValue;
  CTBPduField::ReadText16(aArchive, m_text3);
  aArchive >> m_byLastFlag;
  return 1;
}
