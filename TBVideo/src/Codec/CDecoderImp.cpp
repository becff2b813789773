/*
 * Decodes H.264 packets into packed I420 pictures held in one buffer that the object owns. Init
 * has to succeed before Decode, which sends a packet, then lets ReceivePicture and PackPicture
 * take out what is ready. The caller gets a pointer into that buffer, so the picture must be used
 * or copied before the next Decode or Close. After Close, Init may be called again.
 */
#include "TBVideo/src/Codec/CDecoderImp.h"

#include <cstring>
#include <limits>

#include "oskit/device/FFmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

CDecoderImp::~CDecoderImp()
{
    Close();
}

bool CDecoderImp::Init()
{
    // A second Init without Close is refused, which keeps the existing context from being
    // overwritten and leaked.
    if (m_context != nullptr) {
        return false;
    }
    oskit::ffmpeg::FFmpegLog::sendToLog();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        return false;
    }
    m_context = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    // The limit has to be in place before any stream data reaches the decoder.
    if (m_context != nullptr && m_maxPixels > 0) {
        m_context->max_pixels = m_maxPixels;
    }
    if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr ||
        avcodec_open2(m_context, codec, nullptr) < 0) {
        // Close copes with a partial set, since libav's free functions accept pointers that are
        // still null.
        Close();
        return false;
    }
    return true;
}

bool CDecoderImp::Decode(const std::uint8_t* data, std::int32_t length, std::uint8_t** picture, std::int32_t* size,
                         std::int32_t* width, std::int32_t* height)
{
    if (data == nullptr || length <= 0 || m_context == nullptr) {
        return false;
    }
    // The packet borrows the caller's bytes; the decoder copies what it keeps.
    m_packet->data = const_cast<std::uint8_t*>(data);
    m_packet->size = length;
    bool gotPicture = false;
    int sent = avcodec_send_packet(m_context, m_packet);
    // EAGAIN means the decoder did not take the packet because finished pictures must come out
    // first, so the same packet is sent again after each one.
    while (sent == AVERROR(EAGAIN) && ReceivePicture()) {
        gotPicture = true;
        sent = avcodec_send_packet(m_context, m_packet);
    }
    // The packet must not keep pointing at the caller's bytes after the call.
    m_packet->data = nullptr;
    m_packet->size = 0;
    // Each picture overwrites the one before it, so when several are ready the caller receives the
    // last.
    while (ReceivePicture()) {
        gotPicture = true;
    }
    if (!gotPicture) {
        return false;
    }
    *picture = m_picture.data();
    *size = static_cast<std::int32_t>(m_picture.size());
    *width = m_width;
    *height = m_height;
    return true;
}

// Takes one decoded picture out of the decoder and packs it; false when none is ready or the
// picture is not one that packs as 8-bit 4:2:0.
bool CDecoderImp::ReceivePicture()
{
    if (avcodec_receive_frame(m_context, m_frame) < 0) {
        return false;
    }
    const auto format = static_cast<AVPixelFormat>(m_frame->format);
    // Both formats have the same plane layout and differ only in the range of the sample values.
    const bool packsAsI420 = format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
    // The upper bound keeps the packed size within the 32-bit size that Decode reports.
    const bool sane = m_frame->width > 0 && m_frame->height > 0 &&
                      PackedBytes(m_frame->width, m_frame->height) <= std::numeric_limits<std::int32_t>::max();
    if (packsAsI420 && sane) {
        PackPicture();
    }
    av_frame_unref(m_frame);
    return packsAsI420 && sane;
}

// Packed I420 as the converter and libav lay it out: for an odd width or height the chroma planes
// keep the last half-covered column and row, so they are half the size rounded up.
std::int64_t CDecoderImp::PackedBytes(std::int32_t width, std::int32_t height)
{
    // A 5x3 picture has chroma planes of 3x2, giving 15 + 2 * 6 = 27 bytes. The 64-bit arithmetic
    // keeps large products from overflowing before the caller checks them.
    const std::int64_t chroma = std::int64_t{(width + 1) / 2} * ((height + 1) / 2);
    return std::int64_t{width} * height + 2 * chroma;
}

void CDecoderImp::PackPicture()
{
    const std::int32_t width = m_frame->width;
    const std::int32_t height = m_frame->height;
    // The buffer is only rebuilt when the picture size changes; otherwise its storage is reused.
    if (width != m_width || height != m_height || m_picture.empty()) {
        m_picture.assign(static_cast<std::size_t>(PackedBytes(width, height)), 0);
        m_width = width;
        m_height = height;
    }
    std::uint8_t* out = m_picture.data();
    // Rows are copied one at a time because linesize may include padding beyond the visible width.
    for (std::int32_t row = 0; row < height; ++row) {
        std::memcpy(out + static_cast<std::size_t>(row) * width, m_frame->data[0] + row * m_frame->linesize[0],
                    static_cast<std::size_t>(width));
    }
    const std::size_t lumaBytes = static_cast<std::size_t>(width) * height;
    const std::int32_t chromaWidth = (width + 1) / 2;
    const std::int32_t chromaHeight = (height + 1) / 2;
    std::uint8_t* planeU = out + lumaBytes;
    std::uint8_t* planeV = planeU + static_cast<std::size_t>(chromaWidth) * chromaHeight;
    for (std::int32_t row = 0; row < chromaHeight; ++row) {
        std::memcpy(planeU + static_cast<std::size_t>(row) * chromaWidth, m_frame->data[1] + row * m_frame->linesize[1],
                    static_cast<std::size_t>(chromaWidth));
        std::memcpy(planeV + static_cast<std::size_t>(row) * chromaWidth, m_frame->data[2] + row * m_frame->linesize[2],
                    static_cast<std::size_t>(chromaWidth));
    }
}

void CDecoderImp::Close()
{
    // The free functions also set the pointers to null, so the destructor may run after an
    // explicit Close.
    avcodec_free_context(&m_context);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    m_picture.clear();
    m_picture.shrink_to_fit();
    m_width = 0;
    m_height = 0;
}

bool CreateDecoder(IDecoder** decoder)
{
    // The caller's pointer must start as null; a non-null one is refused so that an existing
    // decoder is not lost.
    if (decoder == nullptr || *decoder != nullptr) {
        return false;
    }
    *decoder = new CDecoderImp();
    return true;
}

void DestroyDecoder(IDecoder** decoder)
{
    if (decoder != nullptr) {
        delete *decoder;
        *decoder = nullptr;
    }
}
