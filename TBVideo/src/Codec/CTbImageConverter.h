/*
 * Holds the setup and working memory of a libswscale picture converter between calls: the geometry
 * and format code of both sides, the scaler context, a staging picture for each side and the
 * output bytes.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "TBVideo/src/Codec/ITbImageConverter.h"

// A forward declaration is enough for the pointer member, so users of this header need no
// libswscale headers.
struct SwsContext;

// Picture conversion and scaling on libswscale (bicubic).
class CTbImageConverter : public ITbImageConverter {
public:
    CTbImageConverter() = default;
    ~CTbImageConverter() override;
    // The object holds raw pointers, which a member-wise copy would share between two converters.
    CTbImageConverter(const CTbImageConverter&) = delete;
    CTbImageConverter& operator=(const CTbImageConverter&) = delete;

    bool Configure(std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcCode, std::int32_t dstWidth,
                   std::int32_t dstHeight, std::int32_t dstCode) override;
    bool Convert(const std::uint8_t* src, std::int32_t length, std::uint8_t** dst, std::int32_t* size) override;
    bool Close() override;

private:
    std::int32_t m_srcWidth = 0;
    std::int32_t m_srcHeight = 0;
    std::int32_t m_srcCode = kFormatI420;
    std::int32_t m_dstWidth = 0;
    std::int32_t m_dstHeight = 0;
    std::int32_t m_dstCode = kFormatI420;
    std::int32_t m_srcSize = 0;
    SwsContext* m_context = nullptr;
    // The pictures the scaler reads and writes, in libav's aligned layout.
    std::uint8_t* m_srcStage[4] = {};
    // libswscale takes plane pointers and strides as parallel arrays; packed formats such as BGRA
    // use only the first entry.
    int m_srcStageStrides[4] = {};
    std::uint8_t* m_dstStage[4] = {};
    int m_dstStageStrides[4] = {};
    std::vector<std::uint8_t> m_output;
};
