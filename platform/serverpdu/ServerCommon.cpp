/*
 * Resolves host names to address texts and takes the numeric id out of a conference key. Neither
 * function returns an error code: a failed lookup adds nothing to the list, and a key without a
 * number gives 0.
 */
#include "platform/serverpdu/ServerCommon.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/network/RtInetText.h"
#include "platform/network/RtLog.h"

namespace {
void LogFailure(const char* hostName, const char* description) {
  // Swaps a null name for an empty text before it reaches the log stream.
  RT_LOG_ERROR("GetIpWithHostName" << " hostName: " << (hostName ? hostName : "") << " error: " << description);
}
}  // namespace

void GetIpWithHostName(const char* hostName, std::vector<CRtString>& result) {
  if (!result.empty()) RtLogAssertFailed(__FILE__, __LINE__, "result.empty()");
  if (!hostName) {
    RtLogAssertFailed(__FILE__, __LINE__, "NULL != hostName");
    LogFailure(hostName, std::strerror(RT_ERROR_NULL_POINTER));
    return;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // One socket type keeps the resolver from listing the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int error = ::getaddrinfo(hostName, "", &hints, &list);
  if (error != 0) {
    // EAI_SYSTEM means the real reason is in errno.
    LogFailure(hostName, error == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(error));
    return;
  }
  for (addrinfo* at = list; at; at = at->ai_next) {
    char text[INET6_ADDRSTRLEN];  // room for the longest IPv6 text
    const void* address = at->ai_family == AF_INET6
                              ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(at->ai_addr)->sin6_addr)
                              : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(at->ai_addr)->sin_addr);
    const char* made = RtInetNtop(at->ai_family, address, text, sizeof(text));
    // An address that cannot be formatted still adds an empty entry.
    result.push_back(made ? made : "");
  }
  ::freeaddrinfo(list);
}

int GetConfIdFromKey(const CRtString& key) {
  const size_t dash = key.find('-');
  // "12-34" leaves "34"; for "12-34-56" strtol stops at the second dash and gives 34.
  const CRtString number = dash == CRtString::npos ? key : key.substr(dash + 1);
  const long value = std::strtol(number.c_str(), nullptr, 10);
  // Limits the value before narrowing: 3000000000 becomes 2147483647.
  return int(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}
