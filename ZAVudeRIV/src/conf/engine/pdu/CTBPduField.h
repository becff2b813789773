#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

// The length-prefixed field encodings the PDUs share. A reader never trusts a length from the
// wire beyond the bytes left in the archive: a field that claims more is dropped (left empty)
// and the rest of the archive consumed, so nothing is allocated from an unchecked length.
class CTBPduField {
 public:
  // Lengths are cut to what the prefix can count.
  static void WriteText8(CTBArchive& aArchive, const std::string& aText);
  static void WriteText16(CTBArchive& aArchive, const std::string& aText);
  static void WriteText32(CTBArchive& aArchive, const std::string& aText);
  static void WriteWText32(CTBArchive& aArchive, const std::u16string& aText);
  static void WriteFixed(CTBArchive& aArchive, const std::string& aText, uint32_t aWidth);

  static void ReadText8(CTBArchive& aArchive, std::string& aText);
  static void ReadText16(CTBArchive& aArchive, std::string& aText);
  static void ReadText32(CTBArchive& aArchive, std::string& aText);
  // Reads a text32 body kept only when its length lies in [aMinimum, aMaximum]; a length outside
  // leaves the text empty and skips its bytes, so the fields after it stay in step.
  static void ReadText32Within(CTBArchive& aArchive, std::string& aText, uint32_t aMinimum, uint32_t aMaximum);
  // As ReadText32Within for a wtext32; an odd last byte is skipped. False when the length ran
  // past the end of the archive.
  static bool ReadWText32Within(CTBArchive& aArchive, std::u16string& aText, uint32_t aMinimum, uint32_t aMaximum);
  // A fixed-width text: the bytes up to the first zero.
  static void ReadFixed(CTBArchive& aArchive, std::string& aText, uint32_t aWidth);

  // Reads aLength raw bytes, or, when fewer are left, consumes them and returns false leaving
  // aBytes empty.
  static bool ReadBody(CTBArchive& aArchive, uint32_t aLength, std::string& aBytes);
  // Moves past aLength bytes, at most to the end.
  static void Skip(CTBArchive& aArchive, uint32_t aLength);
};
