/*
 * Passes a derived class's single Fields list to a writer, a reader or a length counter, so
 * encoding, decoding and sizing visit the same fields in the same order.
 */
#include "platform/serverpdu/AIOPduBase.h"

RtResult CAIOPduBase::Encode(CRtMessageBlock& block) {
  CRtByteStreamMb typeStream(block);
  typeStream << m_type;
  if (!typeStream.IsGood()) return RT_ERROR_FAILURE;
  CRtByteStreamMb os(block);
  CPduFieldWriter writer(os);
  Fields(writer);
  return writer.Failed() ? RT_ERROR_FAILURE : RT_OK;
}

RtResult CAIOPduBase::Decode(CRtMessageBlock& block) {
  CRtByteStreamMb typeStream(block);
  typeStream >> m_type;
  if (!typeStream.IsGood()) return RT_ERROR_FAILURE;
  CRtByteStreamMb is(block);
  CPduFieldReader reader(is, block);
  Fields(reader);
  return reader.Failed() ? RT_ERROR_FAILURE : RT_OK;
}

uint32_t CAIOPduBase::GetLength() {
  CPduFieldLength length;
  Fields(length);
  // The 2 counts the u16 type, handled outside Fields; a 10-byte body gives 12.
  return 2 + length.Length();
}
