/*
 * Extends the base record with the text's box, content and carried value. The base part runs first
 * in both directions, because the text fields start where its point list ends. Content is
 * converted between UTF-8 and UTF-16 on the way, and line breaks are reduced to a single line feed
 * when reading.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPduText.h"

#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/StringReplaceAll.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "oskit/foundation/Utf16Text.h"

namespace {

// Little-endian UTF-16 units up to the first zero unit.
std::u16string UnitsFromBytes(const std::string& aBytes) {
  std::u16string units;
  for (size_t i = 0; i + 1 < aBytes.size(); i += 2) {
    // The uint8_t casts stop bytes above 0x7F from sign-extending into the other half. Bytes 41 00
    // give 0x0041; an odd last byte is dropped.
    const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(aBytes[i]) | (static_cast<uint8_t>(aBytes[i + 1]) << 8));
    if (unit == 0) {
      break;
    }
    units.push_back(unit);
  }
  return units;
}

}  // namespace

std::unique_ptr<CAntObjPdu> CAntObjPduText::Clone() const {
  auto copy = std::make_unique<CAntObjPduText>();
  copy->CopyFrom(*this);
  return copy;
}

void CAntObjPduText::CopyFrom(const CAntObjPduText& aOther) {
  CAntObjPdu::CopyFrom(aOther);
  m_textRect = aOther.m_textRect;
  m_strContent = aOther.m_strContent;
  m_wTextValue = aOther.m_wTextValue;
}

int CAntObjPduText::SerializeToArchive(CTBArchive& aArchive) const {
  CAntObjPdu::SerializeToArchive(aArchive);
  aArchive << m_textRect.left << m_textRect.top << m_textRect.right << m_textRect.bottom;
  const std::u16string units = oskit::Utf16Text::toUtf16(m_strContent);
  // Stops at the first zero unit, as the reader does, so the length matches what is read back.
  const size_t unitCount = units.find(u'\0') == std::u16string::npos ? units.size() : units.find(u'\0');
  // The length counts bytes, not units: three units give 6.
  aArchive << static_cast<uint32_t>(unitCount * 2);
  for (size_t i = 0; i < unitCount; ++i) {
    aArchive << static_cast<uint16_t>(units[i]);
  }
  aArchive << m_wTextValue;
  return 1;
}

int CAntObjPduText::SerializeFromArchive(CTBArchive& aArchive) {
  if (CAntObjPdu::SerializeFromArchive(aArchive) == 0) {
    return 0;
  }
  aArchive >> m_textRect.left >> m_textRect.top >> m_textRect.right >> m_textRect.bottom;
  uint32_t length = 0;
  aArchive >> length;
  // Both limits come before the buffer is sized from the received length.
  if (length > kMaxContentBytes || length > aArchive.GetRemaining()) {
    return 0;
  }
  if (length != 0) {
    std::string bytes(length, '\0');
    aArchive.Read(bytes.data(), length);
    // A unit that has no character (a lone surrogate) spoils the text; it is shown empty.
    m_strContent = oskit::Utf16Text::fromUtf16(UnitsFromBytes(bytes)).value_or(std::string());
    // The pair must go first; replacing a lone \r earlier would turn one \r\n into two line feeds.
    StringReplaceAll(m_strContent, "\r\n", "\n");
    StringReplaceAll(m_strContent, "\r", "\n");
  }
  aArchive >> m_wTextValue;
  return 1;
}
