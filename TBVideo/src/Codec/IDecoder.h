#pragma once

#include <cstdint>

// Turns H.264 data into packed I420 pictures (Y, then U, then V, without padding).
class IDecoder {
public:
    virtual ~IDecoder() = default;

    virtual bool Init() = 0;
    // Feeds one block of Annex B data; true when a picture came out. The picture belongs to the
    // decoder and stays valid until the next Decode or Close.
    virtual bool Decode(const std::uint8_t* data, std::int32_t length, std::uint8_t** picture, std::int32_t* size,
                        std::int32_t* width, std::int32_t* height) = 0;
    virtual void Close() = 0;
};

bool CreateDecoder(IDecoder** decoder);
void DestroyDecoder(IDecoder** decoder);
