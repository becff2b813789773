#pragma once

#include <cstdint>
#include <vector>

#include "TBVideo/src/Codec/IDecoder.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// The H.264 decoder on libavcodec's send/receive calls; pictures come out packed I420.
class CDecoderImp : public IDecoder {
public:
    CDecoderImp() = default;
    ~CDecoderImp() override;
    CDecoderImp(const CDecoderImp&) = delete;
    CDecoderImp& operator=(const CDecoderImp&) = delete;

    // The largest picture, by area, the decoder may make; set before Init. Larger pictures of a stream
    // are refused before the decoder sizes any buffer for them. 0 leaves the library's own limit.
    void SetMaxPixels(std::int64_t maxPixels) { m_maxPixels = maxPixels; }
    bool Init() override;
    bool Decode(const std::uint8_t* data, std::int32_t length, std::uint8_t** picture, std::int32_t* size,
                std::int32_t* width, std::int32_t* height) override;
    void Close() override;

private:
    bool ReceivePicture();
    void PackPicture();
    static std::int64_t PackedBytes(std::int32_t width, std::int32_t height);

    std::int64_t m_maxPixels = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<std::uint8_t> m_picture;
};
