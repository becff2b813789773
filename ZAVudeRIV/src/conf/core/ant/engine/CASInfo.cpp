/*
 * Writes, reads, copies and compares the state of the application share. Both archive methods
 * handle the base header first and then the fields in one fixed order, so a field added to one
 * must be added at the same place in the other, and to CopyFrom and Differs as well.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CASInfo.h"

#include <tuple>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

int CASInfo::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_byPartialHiding << m_wIdHigh << m_wValue1 << m_nIdLow << m_nAnnotationStatus << m_nValue2 << m_nValue3
           << m_nWidth << m_nHeight;
  // Version 1 has no flags field, so the version decides whether it is written.
  if (m_byVersion > 1) {
    aArchive << m_nFlags;
  }
  return 1;
}

int CASInfo::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> m_byPartialHiding >> m_wIdHigh >> m_wValue1 >> m_nIdLow >> m_nAnnotationStatus >> m_nValue2 >> m_nValue3 >>
      m_nWidth >> m_nHeight;
  // For a version 1 record the flags keep the value they had before the read.
  if (m_byVersion >= 2) {
    aArchive >> m_nFlags;
  }
  return 1;
}

// The header is left alone, so this object keeps its own version.
void CASInfo::CopyFrom(const CASInfo& aOther) {
  m_byPartialHiding = aOther.m_byPartialHiding;
  m_wIdHigh = aOther.m_wIdHigh;
  m_wValue1 = aOther.m_wValue1;
  m_nIdLow = aOther.m_nIdLow;
  m_nAnnotationStatus = aOther.m_nAnnotationStatus;
  m_nValue2 = aOther.m_nValue2;
  m_nValue3 = aOther.m_nValue3;
  m_nWidth = aOther.m_nWidth;
  m_nHeight = aOther.m_nHeight;
  m_nFlags = aOther.m_nFlags;
}

bool CASInfo::Differs(const CASInfo& aOther) const {
  const auto body = [](const CASInfo& aInfo) {
    return std::tie(aInfo.m_byPartialHiding, aInfo.m_wIdHigh, aInfo.m_wValue1, aInfo.m_nIdLow, aInfo.m_nAnnotationStatus,
                    aInfo.m_nValue2, aInfo.m_nValue3, aInfo.m_nWidth, aInfo.m_nHeight, aInfo.m_nFlags);
  };
  return body(*this) != body(aOther);
}
