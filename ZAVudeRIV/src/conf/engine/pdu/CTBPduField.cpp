/*
 * Encodes and decodes the text fields of a PDU. Writers put a byte count in front of the text or
 * pad it to a fixed width; readers compare the length with the bytes left before they size a
 * string. ReadBody does this for the byte texts, and Skip keeps the position inside the archive
 * when a field is dropped.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

#include <algorithm>
#include <limits>

namespace {

template <typename Length>
void WritePrefixed(CTBArchive& aArchive, const std::string& aText) {
  // The cut applies to prefix and body alike, so they agree: 300 bytes through WriteText8 become a
  // prefix of 255 and 255 bytes.
  const auto length = static_cast<Length>(std::min<size_t>(aText.size(), std::numeric_limits<Length>::max()));
  aArchive << length;
  if (length) aArchive.Write(aText.data(), length);
}

template <typename Length>
void ReadPrefixed(CTBArchive& aArchive, std::string& aText) {
  // Starts at 0 so that an archive already at its end yields an empty text.
  Length length = 0;
  aArchive >> length;
  CTBPduField::ReadBody(aArchive, length, aText);
}

}  // namespace

void CTBPduField::WriteText8(CTBArchive& aArchive, const std::string& aText) { WritePrefixed<uint8_t>(aArchive, aText); }
void CTBPduField::WriteText16(CTBArchive& aArchive, const std::string& aText) { WritePrefixed<uint16_t>(aArchive, aText); }
void CTBPduField::WriteText32(CTBArchive& aArchive, const std::string& aText) { WritePrefixed<uint32_t>(aArchive, aText); }

void CTBPduField::WriteWText32(CTBArchive& aArchive, const std::u16string& aText) {
  // The prefix counts bytes, two to a unit; halving the limit keeps units * 2 within 32 bits.
  const auto units = static_cast<uint32_t>(std::min<size_t>(aText.size(), std::numeric_limits<uint32_t>::max() / 2));
  aArchive << static_cast<uint32_t>(units * 2);
  for (uint32_t i = 0; i < units; ++i) aArchive << static_cast<uint16_t>(aText[i]);
}

void CTBPduField::WriteFixed(CTBArchive& aArchive, const std::string& aText, uint32_t aWidth) {
  std::string field(aWidth, '\0');
  // A text as long as the field or longer fills it with no closing zero.
  std::copy_n(aText.begin(), std::min<size_t>(aText.size(), aWidth), field.begin());
  aArchive.Write(field.data(), aWidth);
}

void CTBPduField::ReadText8(CTBArchive& aArchive, std::string& aText) { ReadPrefixed<uint8_t>(aArchive, aText); }
void CTBPduField::ReadText16(CTBArchive& aArchive, std::string& aText) { ReadPrefixed<uint16_t>(aArchive, aText); }
void CTBPduField::ReadText32(CTBArchive& aArchive, std::string& aText) { ReadPrefixed<uint32_t>(aArchive, aText); }

void CTBPduField::ReadText32Within(CTBArchive& aArchive, std::string& aText, uint32_t aMinimum, uint32_t aMaximum) {
  uint32_t length = 0;
  aArchive >> length;
  aText.clear();
  if (length < aMinimum || length > aMaximum) {
    Skip(aArchive, length);
    return;
  }
  ReadBody(aArchive, length, aText);
}

bool CTBPduField::ReadWText32Within(CTBArchive& aArchive, std::u16string& aText, uint32_t aMinimum,
                                    uint32_t aMaximum) {
  uint32_t length = 0;
  aArchive >> length;
  aText.clear();
  if (length > aArchive.GetRemaining()) {
    Skip(aArchive, length);
    return false;
  }
  if (length < aMinimum || length > aMaximum) {
    // Out of range but wholly present, so the fields that follow are still in step and the result
    // is true.
    Skip(aArchive, length);
    return true;
  }
  // A length of 7 gives three units; the odd byte is passed over after the loop.
  aText.resize(length / 2);
  for (auto& unit : aText) {
    uint16_t value = 0;
    aArchive >> value;
    unit = static_cast<char16_t>(value);
  }
  Skip(aArchive, length % 2);
  return true;
}

void CTBPduField::ReadFixed(CTBArchive& aArchive, std::string& aText, uint32_t aWidth) {
  std::string field;
  // Too few bytes leave aText as it was, unlike the length-prefixed readers, which empty it.
  if (!ReadBody(aArchive, aWidth, field)) return;
  aText.assign(field.c_str());
}

bool CTBPduField::ReadBody(CTBArchive& aArchive, uint32_t aLength, std::string& aBytes) {
  aBytes.clear();
  if (aLength > aArchive.GetRemaining()) {
    Skip(aArchive, aLength);
    return false;
  }
  aBytes.resize(aLength);
  if (aLength) aArchive.Read(aBytes.data(), aLength);
  return true;
}

void CTBPduField::Skip(CTBArchive& aArchive, uint32_t aLength) {
  // The cap matters because a Seek past the end of a CTBMemArchive would lengthen it.
  aArchive.Seek(1, std::min(aLength, aArchive.GetRemaining()));
}
