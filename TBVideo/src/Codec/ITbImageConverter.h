#pragma once

#include <cstdint>

// Converts pictures between formats and sizes. Format codes: 1 I420, 2 NV12, 3 BGR24, 4 RGBA, 5 BGRA;
// pictures are tightly packed planes.
class ITbImageConverter {
public:
    static constexpr std::int32_t kFormatI420 = 1;
    static constexpr std::int32_t kFormatNV12 = 2;
    static constexpr std::int32_t kFormatBGR24 = 3;
    static constexpr std::int32_t kFormatRGBA = 4;
    static constexpr std::int32_t kFormatBGRA = 5;

    virtual ~ITbImageConverter() = default;

    // Expects a fresh or closed converter.
    virtual bool Configure(std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcCode, std::int32_t dstWidth,
                           std::int32_t dstHeight, std::int32_t dstCode) = 0;
    // Converts one source picture; length must cover the configured source picture. The result
    // belongs to the converter and stays valid until the next Convert or Close.
    virtual bool Convert(const std::uint8_t* src, std::int32_t length, std::uint8_t** dst, std::int32_t* size) = 0;
    virtual bool Close() = 0;
};

bool CreateImageConverter(ITbImageConverter** converter);
void DestroyImageConverter(ITbImageConverter** converter);
