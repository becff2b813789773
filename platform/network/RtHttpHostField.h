#pragma once
// The Host field of a received request, checked as HTTP/1.1 lays down (RFC 9112, 3.2): an
// HTTP/1.1 request names its host exactly once, a request of any version at most once, and what it
// names is a host with an optional port. Readers that disagree on the host a request meant let it
// past checks made for another; such a request is refused (400) instead.

#include <string_view>

#include "platform/network/RtHttpRequestHead.h"

class CRtHttpHostField {
 public:
  // Why the request's Host field refuses it, for the log; null when the request stands.
  static const char* Refusal(const CRtHttpRequestHead& aHead);
  // uri-host [ ":" port ]: an IP literal in brackets or a registered name (an IPv4 address is
  // one), then digits after a colon. Empty is valid: it names no host.
  static bool IsValidValue(std::string_view aValue);
};
