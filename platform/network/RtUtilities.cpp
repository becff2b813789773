/*
 * Independent helpers for time, error text, the host's address and strings. They share no state,
 * and the lookups report failure through their result, 0 or null.
 */
#include "platform/network/RtUtilities.h"

#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/network/RtLog.h"
#include "platform/network/RtTimeValue.h"

uint64_t RtGetTickCount() {
  CRtTimeValue now = CRtTimeValue::GetTimeOfDay();
  return static_cast<uint64_t>(now.GetSec() * 1000 + now.GetUsec() / 1000);
}

void RtSleep(uint32_t milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep refuses a nanosecond part of a full second or
  // more.
  timespec wanted{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  timespec remaining{};
  while (::nanosleep(&wanted, &remaining) != 0) {
    if (errno == EINTR) {
      wanted = remaining;
    } else {
      RT_ASSERTE(false);
    }
  }
}

int RtGetLastError() { return errno; }

CRtString RtErrorText(int error) {
  char message[1024];
  char text[1024];
  // This form of strerror_r returns the text, which need not be in the buffer passed, so the
  // returned pointer is the one to print.
  const char* system = ::strerror_r(error, message, sizeof(message));
  std::snprintf(text, sizeof(text), "%d:%s", error, system);
  return text;
}

uint32_t RtGetLocalHostIp() {
  char name[256] = {};
  // One byte less than the zeroed buffer, so even a truncated name stays terminated.
  if (::gethostname(name, sizeof(name) - 1) != 0) return 0;
  hostent entry{};
  hostent* result = nullptr;
  char scratch[8192];
  int hostError = 0;
  if (::gethostbyname_r(name, &entry, scratch, sizeof(scratch), &result, &hostError) != 0 || !result) return 0;
  if (result->h_addrtype != AF_INET || !result->h_addr_list[0]) return 0;
  uint32_t address = 0;
  std::memcpy(&address, result->h_addr_list[0], sizeof(address));
  return address;
}

const char* RtStrRCaseStr(const char* text, const char* pattern) {
  if (!text || !pattern || !*text || !*pattern) return nullptr;
  size_t textLength = std::strlen(text);
  size_t patternLength = std::strlen(pattern);
  if (patternLength > textLength) return nullptr;
  // The test comes before the decrement, so the unsigned index stops at 0 without wrapping in the
  // body: text length 5 and pattern length 2 try 3, 2, 1, 0.
  for (size_t at = textLength - patternLength + 1; at-- > 0;) {
    if (::strncasecmp(text + at, pattern, patternLength) == 0) return text + at;
  }
  return nullptr;
}

void TrimLeft(CRtString& text) {
  size_t first = text.find_first_not_of(' ');
  if (first != CRtString::npos) text.erase(0, first);
}

void TrimRight(CRtString& text) {
  size_t last = text.find_last_not_of(' ');
  if (last != CRtString::npos) text.erase(last + 1);
}
