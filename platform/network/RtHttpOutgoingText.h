#pragma once
// What may stand in a head this side writes. A control character in a URL, a method, a field name
// or a field value would end a line (CR, LF) or a text (NUL) where the peer reads it, so that the
// peer reads a field or a request nobody wrote; a tab is white space inside a field value.

#include <string_view>

class CRtHttpOutgoingText {
 public:
  // Any byte below 0x20, or DEL: nothing of the kind may stand in a URL, a method or a target.
  static bool HasControl(std::string_view aText) {
    for (char c : aText) {
      if (IsControl(c)) return true;
    }
    return false;
  }
  static bool IsFieldName(std::string_view aName) { return !aName.empty() && !HasControl(aName); }
  // No control character but a tab.
  static bool IsFieldValue(std::string_view aValue) {
    for (char c : aValue) {
      if (c != '\t' && IsControl(c)) return false;
    }
    return true;
  }

 private:
  static bool IsControl(char aByte) {
    auto byte = static_cast<unsigned char>(aByte);
    return byte < 0x20 || byte == 0x7F;
  }
};
