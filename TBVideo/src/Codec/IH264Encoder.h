#pragma once

#include <cstdint>

#include "TBVideo/src/Codec/H264EncoderConfig.h"

// Turns I420 pictures into H.264 access units (Annex B, every NAL unit with its start code).
class IH264Encoder {
public:
    virtual ~IH264Encoder() = default;

    // Opens the encoder. Refused when already open or the record is unusable. A preset index out of
    // range is replaced by "medium", also in the caller's record.
    virtual bool Configure(H264EncoderConfig* config) = 0;
    // Encodes one packed I420 picture of the configured size (length must cover it). A retune record
    // changes the rate control of the running encoder first. True with size 0 when the encoder held
    // the picture back; otherwise frame points at the access unit, valid until the next call.
    virtual bool Encode(bool forceKeyFrame, std::int32_t timeStamp, const std::uint8_t* picture,
                        std::int32_t length, std::int32_t* pts, std::uint8_t** frame, std::int32_t* size,
                        bool* keyFrame, const H264EncoderConfig* retune) = 0;
    // Takes out a picture the encoder still holds; true only when one came out.
    virtual bool EncodeDelayed(std::int32_t* pts, std::uint8_t** frame, std::int32_t* size, bool* keyFrame) = 0;
    virtual void Close() = 0;
};

// Creates an encoder into an empty cell; refused when the cell already holds one.
bool CreateH264Encoder(IH264Encoder** encoder);
// Destroys the encoder in the cell and empties it.
void DestroyH264Encoder(IH264Encoder** encoder);
