/*
 * Converts IPv4 and IPv6 addresses between bytes in network order and text, without calling the
 * system's own converters. The two public entry points choose by family. Both directions work in
 * local storage first and copy to the caller at the end, so a text that fails to parse or does not
 * fit leaves the caller's memory untouched. IPv6 parsing hands a dotted tail to the IPv4 parser,
 * which therefore takes an end pointer.
 */
#include "platform/network/RtInetText.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/network/RtLog.h"

namespace {
constexpr int kGroups = 8;

// All or nothing: the text is never cut, since a shortened address could still read as a different
// valid one.
const char* CopyOut(const char* text, char* buffer, size_t size) {
  size_t length = std::strlen(text);
  if (!buffer || length + 1 > size) {
    errno = ENOSPC;
    return nullptr;
  }
  std::memcpy(buffer, text, length + 1);
  return buffer;
}

// The longest run of at least two zero groups, the first one on a tie; length 0 when none.
void LongestZeroRun(const uint16_t* groups, int& base, int& length) {
  base = -1;
  length = 0;
  for (int i = 0; i < kGroups;) {
    if (groups[i] != 0) {
      ++i;
      continue;
    }
    int start = i;
    while (i < kGroups && groups[i] == 0) ++i;
    // The strict comparison keeps the earlier of two equal runs: 1:0:0:2:0:0:3:4 gives base 1 and
    // length 2, written as "1::2:0:0:3:4".
    if (i - start > length) {
      base = start;
      length = i - start;
    }
  }
  // A single zero group is written as "0"; base -1 then matches no index in Ntop6().
  if (length < 2) {
    base = -1;
    length = 0;
  }
}

const char* Ntop6(const unsigned char* bytes, char* buffer, size_t size) {
  uint16_t groups[kGroups];
  for (int i = 0; i < kGroups; ++i) groups[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  int base = 0;
  int length = 0;
  LongestZeroRun(groups, base, length);

  // Eight groups of four digits with seven colons take 39 characters, so the scratch buffer is
  // large enough.
  char text[64];
  char* out = text;
  for (int i = 0; i < kGroups; ++i) {
    if (i == base) {
      *out++ = ':';
      // Normally the next group writes the second colon. A run that reaches the end has no next
      // group, so it is written here, as in "fe80::".
      if (i + length == kGroups) *out++ = ':';
      // One less than the run, because the loop adds the last step itself.
      i += length - 1;
      continue;
    }
    if (i != 0) *out++ = ':';
    // Compatible and mapped IPv4 addresses end in dotted form.
    if (i == 6 && base == 0 && (length == 6 || (length == 5 && groups[5] == 0xffff))) {
      out += std::snprintf(out, text + sizeof(text) - out, "%u.%u.%u.%u", bytes[12], bytes[13], bytes[14], bytes[15]);
      break;
    }
    out += std::snprintf(out, text + sizeof(text) - out, "%x", groups[i]);
  }
  *out = '\0';
  return CopyOut(text, buffer, size);
}

// Four decimal numbers up to 255, no leading zeros, nothing else.
bool Pton4(const char* text, const char* end, unsigned char* out) {
  unsigned char bytes[4];
  int parts = 0;
  const char* at = text;
  while (true) {
    if (at == end || *at < '0' || *at > '9') return false;
    int value = 0;
    int digits = 0;
    const char* start = at;
    while (at != end && *at >= '0' && *at <= '9') {
      value = value * 10 + (*at - '0');
      // The limit of three digits also keeps value at 999 or less, so it cannot overflow.
      if (++digits > 3) return false;
      ++at;
    }
    // Checking parts before the store below keeps a fifth number from being written past the
    // array.
    if ((digits > 1 && *start == '0') || value > 255 || parts == 4) return false;
    bytes[parts++] = static_cast<unsigned char>(value);
    if (at == end) break;
    if (*at != '.') return false;
    ++at;
  }
  if (parts != 4) return false;
  std::memcpy(out, bytes, 4);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Groups are written from the front, and the position of "::" is remembered. At the end the bytes
// after it move to the back: "fe80::1" fills 4 bytes with gap 2, so the last 2 move to offset 14
// and the 12 bytes from offset 2 become zero.
bool Pton6(const char* text, unsigned char* out) {
  unsigned char bytes[16] = {};
  int filled = 0;     // bytes written so far
  int gap = -1;       // where "::" stands, in bytes
  const char* at = text;
  const char* end = text + std::strlen(text);
  if (at == end) return false;
  if (*at == ':') {
    // A text may begin with "::" but not with a single colon.
    if (at + 1 == end || at[1] != ':') return false;
    gap = 0;
    at += 2;
  }
  while (at != end) {
    const char* start = at;
    int value = 0;
    while (at != end && HexValue(*at) >= 0) {
      if (at - start == 4) return false;
      value = value << 4 | HexValue(*at);
      ++at;
    }
    if (at != end && *at == '.') {
      // The digits just read as hexadecimal belong to a decimal number, so parsing restarts at the
      // beginning of the group. Pton4() must use up the text to its end, which makes the dotted
      // form the last element.
      if (filled + 4 > 16 || !Pton4(start, end, bytes + filled)) return false;
      filled += 4;
      at = end;
      break;
    }
    if (at == start || filled + 2 > 16) return false;
    bytes[filled++] = static_cast<unsigned char>(value >> 8);
    bytes[filled++] = static_cast<unsigned char>(value);
    if (at == end) break;
    if (*at != ':') return false;
    ++at;
    if (at == end) return false;  // a single trailing ":"
    if (*at == ':') {
      // With a second "::" the length of each gap would be ambiguous.
      if (gap >= 0) return false;
      gap = filled;
      ++at;
    }
  }
  if (gap >= 0) {
    if (filled == 16) return false;  // "::" must stand for at least one group
    int tail = filled - gap;
    // Source and target can overlap when the tail is long, hence memmove().
    std::memmove(bytes + 16 - tail, bytes + gap, tail);
    std::memset(bytes + gap, 0, 16 - tail - gap);
  } else if (filled != 16) {
    return false;
  }
  std::memcpy(out, bytes, 16);
  return true;
}
}  // namespace

const char* RtInetNtop4(const unsigned char* address, char* buffer, size_t size) {
  // Callers are held to room for the longest text, even where a shorter one would fit; CopyOut()
  // still checks the real length.
  RT_ASSERTE(size >= 16);
  char text[16];
  std::snprintf(text, sizeof(text), "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
  return CopyOut(text, buffer, size);
}

const char* RtInetNtop(int family, const void* address, char* buffer, size_t size) {
  if (family == AF_INET6) return Ntop6(static_cast<const unsigned char*>(address), buffer, size);
  if (family == AF_INET) return RtInetNtop4(static_cast<const unsigned char*>(address), buffer, size);
  RT_ASSERTE(false);
  return nullptr;
}

int RtInetPton(int family, const char* text, void* address) {
  unsigned char* out = static_cast<unsigned char*>(address);
  // A null text counts as no address and gives 0, not the -1 of an unknown family.
  if (family == AF_INET) return text && Pton4(text, text + std::strlen(text), out) ? 1 : 0;
  if (family == AF_INET6) return text && Pton6(text, out) ? 1 : 0;
  RT_ASSERTE(false);
  return -1;
}
