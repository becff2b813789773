/*
 * Moves two polling groups to and from an archive, each as a value followed directly by its list.
 * Both groups belong to version 1, so reading needs no version test.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoPollingInfo.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduItemList.h"

const CTBPduVideoPollingItem* CTBPduVideoPollingInfo::GetPollingItem(int32_t aIndex) const {
  return ItemAt(m_pollingItems, aIndex);
}

const CTBPduVideoPollingItem* CTBPduVideoPollingInfo::GetSecondItem(int32_t aIndex) const {
  return ItemAt(m_secondItems, aIndex);
}

int CTBPduVideoPollingInfo::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_nPollingValue;
  WriteItemList(aArchive, m_pollingItems);
  aArchive << m_nSecondValue;
  WriteItemList(aArchive, m_secondItems);
  return 1;
}

int CTBPduVideoPollingInfo::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  // Emptied before the first group is read, so items of an earlier read are gone by then.
  m_secondItems.clear();
  aArchive >> m_nPollingValue;
  ReadItemList(aArchive, m_pollingItems);
  aArchive >> m_nSecondValue;
  ReadItemList(aArchive, m_secondItems);
  return 1;
}
