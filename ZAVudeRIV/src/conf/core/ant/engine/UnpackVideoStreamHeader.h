#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"

// Reads the video stream header in front of a frame, of at least aExpectedVersion. True with the
// payload when the header is sound; true with no payload for a stream of an older version; false
// when the header does not fit the data.
bool UnpackVideoStreamHeader(VideoStreamHeader& aHeader, int aExpectedVersion, const uint8_t* aData, int aLength,
                             const uint8_t*& aPayload);
