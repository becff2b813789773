#include "TBVideo/src/Codec/CTbImageConverter.h"

#include "oskit/device/FFmpegLog.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

AVPixelFormat ConverterPixelFormat(std::int32_t code)
{
    switch (code) {
    case ITbImageConverter::kFormatI420: return AV_PIX_FMT_YUV420P;
    case ITbImageConverter::kFormatNV12: return AV_PIX_FMT_NV12;
    case ITbImageConverter::kFormatBGR24: return AV_PIX_FMT_BGR24;
    case ITbImageConverter::kFormatRGBA: return AV_PIX_FMT_RGBA;
    case ITbImageConverter::kFormatBGRA: return AV_PIX_FMT_BGRA;
    default: return AV_PIX_FMT_NONE;
    }
}

// Bytes of a tightly packed picture; negative for sizes libav cannot hold.
int PackedPictureBytes(AVPixelFormat format, std::int32_t width, std::int32_t height)
{
    return av_image_get_buffer_size(format, width, height, 1);
}

}  // namespace

CTbImageConverter::~CTbImageConverter()
{
    Close();
}

bool CTbImageConverter::Configure(std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcCode,
                                  std::int32_t dstWidth, std::int32_t dstHeight, std::int32_t dstCode)
{
    const AVPixelFormat srcFormat = ConverterPixelFormat(srcCode);
    const AVPixelFormat dstFormat = ConverterPixelFormat(dstCode);
    if (m_context != nullptr || srcFormat == AV_PIX_FMT_NONE || dstFormat == AV_PIX_FMT_NONE || srcWidth <= 0 ||
        srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) {
        return false;
    }
    const int srcBytes = PackedPictureBytes(srcFormat, srcWidth, srcHeight);
    const int dstBytes = PackedPictureBytes(dstFormat, dstWidth, dstHeight);
    if (srcBytes <= 0 || dstBytes <= 0) {
        return false;
    }
    oskit::ffmpeg::FFmpegLog::sendToLog();
    m_context = sws_getContext(srcWidth, srcHeight, srcFormat, dstWidth, dstHeight, dstFormat, SWS_BICUBIC, nullptr,
                               nullptr, nullptr);
    if (m_context == nullptr) {
        Close();
        return false;
    }
    m_output.assign(static_cast<std::size_t>(dstBytes), 0);
    m_srcSize = srcBytes;
    m_srcWidth = srcWidth;
    m_srcHeight = srcHeight;
    m_srcCode = srcCode;
    m_dstWidth = dstWidth;
    m_dstHeight = dstHeight;
    m_dstCode = dstCode;
    return true;
}

bool CTbImageConverter::Convert(const std::uint8_t* src, std::int32_t length, std::uint8_t** dst, std::int32_t* size)
{
    if (m_context == nullptr || src == nullptr || length < m_srcSize) {
        return false;
    }
    std::uint8_t* srcPlanes[4] = {};
    int srcStrides[4] = {};
    std::uint8_t* dstPlanes[4] = {};
    int dstStrides[4] = {};
    av_image_fill_arrays(srcPlanes, srcStrides, src, ConverterPixelFormat(m_srcCode), m_srcWidth, m_srcHeight, 1);
    av_image_fill_arrays(dstPlanes, dstStrides, m_output.data(), ConverterPixelFormat(m_dstCode), m_dstWidth,
                         m_dstHeight, 1);
    if (sws_scale(m_context, srcPlanes, srcStrides, 0, m_srcHeight, dstPlanes, dstStrides) < 0) {
        return false;
    }
    *dst = m_output.data();
    *size = static_cast<std::int32_t>(m_output.size());
    return true;
}

bool CTbImageConverter::Close()
{
    sws_freeContext(m_context);
    m_context = nullptr;
    m_output.clear();
    m_output.shrink_to_fit();
    m_srcSize = 0;
    return true;
}

bool CreateImageConverter(ITbImageConverter** converter)
{
    if (converter == nullptr || *converter != nullptr) {
        return false;
    }
    *converter = new CTbImageConverter();
    return true;
}

void DestroyImageConverter(ITbImageConverter** converter)
{
    if (converter != nullptr) {
        delete *converter;
        *converter = nullptr;
    }
}
