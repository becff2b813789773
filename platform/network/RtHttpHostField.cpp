/*
 * Judges a request's Host field in two stages: repetition and absence are settled on the head,
 * then the single value is checked for syntax. The value is trimmed and split into host and port,
 * at the closing bracket for an IP literal and otherwise at the first colon, and the character
 * tests decide on each piece. Nothing is stored or looked up.
 */
#include "platform/network/RtHttpHostField.h"

#include <cctype>

namespace {
bool IsUnreservedOrSubDelim(char aChar) {
  return std::isalnum(static_cast<unsigned char>(aChar)) ||
         std::string_view("-._~!$&'()*+,;=").find(aChar) != std::string_view::npos;
}

// unreserved, sub-delims and percent-encoded octets.
bool IsRegName(std::string_view aName) {
  for (size_t i = 0; i < aName.size(); ++i) {
    if (aName[i] != '%') {
      if (!IsUnreservedOrSubDelim(aName[i])) return false;
      continue;
    }
    // In "%4" i + 2 equals the size, so the test fails before an index past the end is read.
    if (i + 2 >= aName.size() || !std::isxdigit(static_cast<unsigned char>(aName[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(aName[i + 2])))
      return false;
    i += 2;
  }
  return true;
}

// An IPv6 address or a future form, between the brackets.
bool IsIpLiteral(std::string_view aInside) {
  if (aInside.empty()) return false;
  for (char c : aInside) {
    if (c != ':' && !IsUnreservedOrSubDelim(c)) return false;
  }
  return true;
}

bool IsPort(std::string_view aPort) { return aPort.find_first_not_of("0123456789") == std::string_view::npos; }
}  // namespace

const char* CRtHttpHostField::Refusal(const CRtHttpRequestHead& aHead) {
  if (aHead.HasRepeatedHost()) return "Host field repeated";
  CRtString host;
  // Version 11 is HTTP/1.1; an earlier request may leave the field out.
  if (!aHead.GetHeader(CRtHttpAtomList::Host, host)) return aHead.GetVersion() >= 11 ? "no Host field" : nullptr;
  return IsValidValue(host) ? nullptr : "invalid Host field";
}

bool CRtHttpHostField::IsValidValue(std::string_view aValue) {
  // The value without the white space around it.
  size_t first = aValue.find_first_not_of(" \t");
  if (first == std::string_view::npos) return true;
  aValue = aValue.substr(first, aValue.find_last_not_of(" \t") + 1 - first);
  std::string_view port;
  if (aValue.front() == '[') {
    size_t close = aValue.find(']');
    if (close == std::string_view::npos || !IsIpLiteral(aValue.substr(1, close - 1))) return false;
    // For "[::1]:8080" close is 4, the inside is "::1" and after is ":8080".
    std::string_view after = aValue.substr(close + 1);
    if (after.empty()) return true;
    return after.front() == ':' && IsPort(after.substr(1));
  }
  // A bare "::1" splits at its first colon and is refused for the port ":1". An empty port passes,
  // so "host" and "host:" are both valid.
  size_t colon = aValue.find(':');
  if (colon != std::string_view::npos) {
    port = aValue.substr(colon + 1);
    aValue = aValue.substr(0, colon);
  }
  return IsRegName(aValue) && IsPort(port);
}
