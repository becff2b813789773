#pragma once

#include <cstdint>

#include "platform/network/RtString.h"

// Wall-clock milliseconds (seconds * 1000 + microseconds / 1000); jumps when the clock is set.
uint64_t RtGetTickCount();
// Sleeps the whole time even when a signal interrupts the sleep.
void RtSleep(uint32_t milliseconds);
int RtGetLastError();
// "<number>:" followed by the system's message, for log lines after " err=".
CRtString RtErrorText(int error);
// The first IPv4 address of the local host name, network byte order; 0 when a lookup fails.
uint32_t RtGetLocalHostIp();

// The last place where the pattern occurs in the text, ignoring case; null when none or either is empty.
const char* RtStrRCaseStr(const char* text, const char* pattern);
// Remove leading or trailing spaces in place; a text of spaces only is left as it is.
void TrimLeft(CRtString& text);
void TrimRight(CRtString& text);
