#pragma once

#include <cstdint>

class CTBArchive;

// Base of every conference PDU: a version byte and a 16-bit type lead every PDU on the wire; the
// body follows with no length and no padding. A reader takes both as read, unchecked, and uses
// the version to know which of the later fields are present.
class CTBPduBase {
 public:
  CTBPduBase(uint8_t aVersion, uint16_t aPduType) : m_byVersion(aVersion), m_wPduType(aPduType) {}
  virtual ~CTBPduBase() = default;

  // Both return 1; the derived PDUs write or read the header here first, then their fields.
  virtual int SerializeToArchive(CTBArchive& aArchive);
  virtual int SerializeFromArchive(CTBArchive& aArchive);

  uint8_t GetVersion() const { return m_byVersion; }
  uint16_t GetPduType() const { return m_wPduType; }

 protected:
  uint8_t m_byVersion;
  uint16_t m_wPduType;
};
