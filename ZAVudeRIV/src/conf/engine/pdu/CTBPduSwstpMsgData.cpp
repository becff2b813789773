/*
 * Moves a control message to and from an archive. The text uses the Text16 helpers and the data
 * block the Text32 ones, and each write must stay paired with its matching read.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

// Text, data and sender are not arguments: they stay empty or 0 until their setters are called.
CTBPduSwstpMsgData::CTBPduSwstpMsgData(uint16_t aTargetUid, int32_t aMsg, int32_t aParam1, int32_t aParam2,
                                       int32_t aParam3)
    : CTBPduBase(kVersion, kType),
      m_wTargetUid(aTargetUid),
      m_dwMsg(aMsg),
      m_dwParam1(aParam1),
      m_dwParam2(aParam2),
      m_dwParam3(aParam3) {}

int CTBPduSwstpMsgData::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_wTargetUid << m_dwMsg << m_dwParam1 << m_dwParam2 << m_dwParam3;
  CTBPduField::WriteText16(aArchive, m_text);
  CTBPduField::WriteText32(aArchive, m_data);
  aArchive << m_wSenderUid;
  return 1;
}

int CTBPduSwstpMsgData::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> m_wTargetUid >> m_dwMsg >> m_dwParam1 >> m_dwParam2 >> m_dwParam3;
  CTBPduField::ReadText16(aArchive, m_text);
  CTBPduField::ReadText32(aArchive, m_data);
  // A version 1 message ends after the data block, so the sender keeps its value, 0 in a fresh
  // object.
  if (m_byVersion >= 2) aArchive >> m_wSenderUid;
  return 1;
}
