/*
 * Carries three texts behind the base header, each as a length byte and its bytes, so the smallest
 * message is 3 + 3 = 6 bytes.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduCDNCall.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

CTBPduCDNCall::CTBPduCDNCall(const char* aHost, const char* aApplication, const char* aStream)
    : CTBPduBase(kVersion, kType),
      m_host(aHost ? aHost : ""),
      m_application(aApplication ? aApplication : ""),
      m_stream(aStream ? aStream : "") {}

int CTBPduCDNCall::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  CTBPduField::WriteText8(aArchive, m_host);
  CTBPduField::WriteText8(aArchive, m_application);
  CTBPduField::WriteText8(aArchive, m_stream);
  return 1;
}

int CTBPduCDNCall::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  // A text that claims more bytes than are left uses up the archive, so the ones after it come out
  // empty too.
  CTBPduField::ReadText8(aArchive, m_host);
  CTBPduField::ReadText8(aArchive, m_application);
  CTBPduField::ReadText8(aArchive, m_stream);
  return 1;
}
