/*
 * Scales pictures and converts them between five pixel formats with libswscale. Configure fixes
 * the sizes and formats of both sides and allocates the working memory; a different setup needs
 * Close first. Convert copies the packed input to an aligned source stage, scales into a
 * destination stage and packs that into m_output. The caller gets a pointer to m_output, which is
 * valid until Close and is overwritten by the next Convert.
 */
#include "TBVideo/src/Codec/CTbImageConverter.h"

#include "oskit/device/FFmpegLog.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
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

// libswscale's vector loops run whole blocks past the end of a row and a plane, and some of its
// paths fail on rows that are not aligned: pictures pass through it in libav's own aligned, padded
// layout, and callers' pictures stay tightly packed.
constexpr int kStageAlignment = 64;

// Bytes of a tightly packed picture; negative for sizes libav cannot hold.
int PackedPictureBytes(AVPixelFormat format, std::int32_t width, std::int32_t height)
{
    // An alignment of 1 means rows without padding: 640x480 takes 460800 bytes in I420 and 1228800
    // in BGRA.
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
    // Sizes are checked first, so that impossible dimensions are refused before anything is
    // allocated.
    const int srcBytes = PackedPictureBytes(srcFormat, srcWidth, srcHeight);
    const int dstBytes = PackedPictureBytes(dstFormat, dstWidth, dstHeight);
    if (srcBytes <= 0 || dstBytes <= 0) {
        return false;
    }
    oskit::ffmpeg::FFmpegLog::sendToLog();
    m_context = sws_getContext(srcWidth, srcHeight, srcFormat, dstWidth, dstHeight, dstFormat, SWS_BICUBIC, nullptr,
                               nullptr, nullptr);
    if (m_context == nullptr ||
        av_image_alloc(m_srcStage, m_srcStageStrides, srcWidth, srcHeight, srcFormat, kStageAlignment) < 0 ||
        av_image_alloc(m_dstStage, m_dstStageStrides, dstWidth, dstHeight, dstFormat, kStageAlignment) < 0) {
        // Close releases whatever was obtained before the step that failed.
        Close();
        return false;
    }
    m_output.assign(static_cast<std::size_t>(dstBytes), 0);
    // This is the smallest input Convert accepts; extra bytes after the picture are ignored.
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
    const AVPixelFormat srcFormat = ConverterPixelFormat(m_srcCode);
    const AVPixelFormat dstFormat = ConverterPixelFormat(m_dstCode);
    std::uint8_t* packedPlanes[4] = {};
    int packedStrides[4] = {};
    // No pixels move here: the call only works out where each plane starts inside the caller's
    // buffer and how long its rows are.
    av_image_fill_arrays(packedPlanes, packedStrides, src, srcFormat, m_srcWidth, m_srcHeight, 1);
    // av_image_copy expects pointers to const data, hence the second array with the same
    // addresses.
    const std::uint8_t* srcPlanes[4] = {packedPlanes[0], packedPlanes[1], packedPlanes[2], packedPlanes[3]};
    av_image_copy(m_srcStage, m_srcStageStrides, srcPlanes, packedStrides, srcFormat, m_srcWidth, m_srcHeight);
    // The whole picture is passed as a single slice, from row 0 to the full source height. The
    // second call then removes the stage's row padding.
    if (sws_scale(m_context, m_srcStage, m_srcStageStrides, 0, m_srcHeight, m_dstStage, m_dstStageStrides) < 0 ||
        av_image_copy_to_buffer(m_output.data(), static_cast<int>(m_output.size()), m_dstStage, m_dstStageStrides,
                                dstFormat, m_dstWidth, m_dstHeight, 1) < 0) {
        return false;
    }
    *dst = m_output.data();
    *size = static_cast<std::int32_t>(m_output.size());
    return true;
}

bool CTbImageConverter::Close()
{
    sws_freeContext(m_context);
    // sws_freeContext cannot reset the caller's pointer, and both Configure and Convert test it to
    // learn whether the converter is set up.
    m_context = nullptr;
    // av_image_alloc puts all planes in one block that starts at plane 0, so freeing that pointer
    // releases the whole stage.
    av_freep(&m_srcStage[0]);
    av_freep(&m_dstStage[0]);
    m_output.clear();
    m_output.shrink_to_fit();
    m_srcSize = 0;
    return true;
}

bool CreateImageConverter(ITbImageConverter** converter)
{
    // The pointer must come in as null, so a converter that already exists is not overwritten.
    if (converter == nullptr || *converter != nullptr) {
        return false;
    }
    *converter = new CTbImageConverter();
    return true;
}

void DestroyImageConverter(ITbImageConverter** converter)
{
    // Resetting the pointer makes a second call harmless and lets it be passed to
    // CreateImageConverter again.
    if (converter != nullptr) {
        delete *converter;
        *converter = nullptr;
    }
}
