#pragma once
// Result codes of the block cache that the network platform does not name.

#include "platform/network/RtDefines.h"

// Refused in the current state (a stream not open, a read before the value is complete).
inline constexpr RtResult FILECACHE_ERROR_INVALID_STATE = 10015;
// The out block could not be made.
inline constexpr RtResult FILECACHE_ERROR_NO_BLOCK = 10007;
