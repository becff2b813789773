#pragma once

#include <vector>

#include "platform/network/RtString.h"

// Appends one address text per address of the host, in the resolver's order (IPv6 texts whole).
// Failures are logged; the caller sees only the list.
void GetIpWithHostName(const char* hostName, std::vector<CRtString>& result);

// The conference id of a conference key "<site>-<id>": the number after the first dash (the whole
// key without a dash), read as a decimal; 0 when no digit comes.
int GetConfIdFromKey(const CRtString& key);
