/*
 * Moves the video layout to and from an archive: four values, two lists of cells and a trailing
 * value. Both lists go through the same item helpers. Reading stops earlier for older versions,
 * whose records lack the later parts.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoLayout.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduItemList.h"

void CTBPduVideoLayoutItem::Write(CTBArchive& aArchive) const {
  // Puts out 22 bytes; a change here must be matched in Read and in kWireBytes.
  aArchive << uid << channel_id << position << value_a << value_b << value_c;
}

void CTBPduVideoLayoutItem::Read(CTBArchive& aArchive) {
  aArchive >> uid >> channel_id >> position >> value_a >> value_b >> value_c;
}

CTBPduVideoLayout::CTBPduVideoLayout() : CTBPduBase(kVersion, kType) {}

const CTBPduVideoLayoutItem* CTBPduVideoLayout::GetPosition(int32_t aIndex) const {
  return ItemAt(m_positions, aIndex);
}

const CTBPduVideoLayoutItem* CTBPduVideoLayout::GetMosaicItem(int32_t aIndex) const {
  return ItemAt(m_mosaicItems, aIndex);
}

int CTBPduVideoLayout::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  for (uint32_t value : m_values) aArchive << value;
  WriteItemList(aArchive, m_positions);
  WriteItemList(aArchive, m_mosaicItems);
  aArchive << m_trailingValue;
  return 1;
}

int CTBPduVideoLayout::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  for (uint32_t& value : m_values) aArchive >> value;
  ReadItemList(aArchive, m_positions);
  // Cleared here because a version 1 record skips the list read below, which would leave the
  // mosaic items of an earlier read in place.
  m_mosaicItems.clear();
  if (m_byVersion >= 2) ReadItemList(aArchive, m_mosaicItems);
  if (m_byVersion >= 3) aArchive >> m_trailingValue;
  return 1;
}
