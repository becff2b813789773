#pragma once

#include <cstddef>

#include "platform/network/RtString.h"

// Replaces the text with the standard Base64 form of the bytes: "=" padding, no line breaks.
void RtBase64Encode(const unsigned char* data, size_t length, CRtString& text);
