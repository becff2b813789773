/*
 * Recognises MPEG audio frames by their four-byte headers and times them by counting samples.
 * CheckFrame answers with a frame's length, or says that there is no frame or too few bytes;
 * TimeFrame then fills the record for a frame whose header CheckFrame accepted. The first timed
 * frame fixes the sampling rate, and from then on headers with another rate are refused until
 * ResetStream.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_MP2.h"

namespace {

constexpr std::int32_t kMpaBitratesMpeg1Layer2[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
constexpr std::int32_t kMpaBitratesMpeg1Layer3[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr std::int32_t kMpaBitratesMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr std::int32_t kMpaRatesMpeg1[3] = {44100, 48000, 32000};

}  // namespace

IElementaryStreamParser* CMP2ESParser::Create(IElementaryStreamParserCallbacks* callbacks, const ElementaryStreamCodecConfig*) {
    return new CMP2ESParser(callbacks);
}

bool CMP2ESParser::ReadHeader(const std::uint8_t* bytes, Header& header) {
    if (bytes[0] != 0xFF || bytes[1] < 0xF0) return false;  // MPEG-2.5 has the sync's last bit clear
    header.mpeg1 = (bytes[1] & 0x08) != 0;
    const int layerBits = (bytes[1] >> 1) & 0x03;
    if (layerBits != 1 && layerBits != 2) return false;  // Layer I and reserved
    header.layer = layerBits == 2 ? 2 : 3;
    const int bitrateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 0x03;
    if (rateIndex == 3) return false;
    const std::int32_t* bitrates = !header.mpeg1 ? kMpaBitratesMpeg2 : header.layer == 2 ? kMpaBitratesMpeg1Layer2 : kMpaBitratesMpeg1Layer3;
    header.bitrateKbps = bitrates[bitrateIndex];
    if (header.bitrateKbps == 0) return false;  // free format or invalid
    header.sampleRate = kMpaRatesMpeg1[rateIndex] / (header.mpeg1 ? 1 : 2);
    // Layer III of the lower sampling rates carries half as many samples.
    header.samples = header.layer == 3 && !header.mpeg1 ? 576 : 1152;
    const int padding = (bytes[2] >> 1) & 0x01;
    // Samples / 8 * 1000 * kbit/s over the rate gives bytes: MPEG-1 Layer II at 192 kbit/s and
    // 48000 Hz is 144000 * 192 / 48000 = 576. The division rounds down, and the padding bit adds
    // one byte.
    header.length = header.samples / 8 * 1000 * header.bitrateKbps / header.sampleRate + padding;
    return true;
}

std::int32_t CMP2ESParser::CheckFrame(const std::uint8_t* bytes, std::int32_t available) {
    if (bytes[0] != 0xFF) return kNoFrame;
    if (available < 4) return kNeedMore;
    Header header{};
    if (!ReadHeader(bytes, header)) return kNoFrame;
    if (m_sampleRate != 0 && header.sampleRate != m_sampleRate) return kNoFrame;
    return header.length <= available ? header.length : kNeedMore;
}

void CMP2ESParser::TimeFrame(const std::uint8_t* bytes, AccessUnitInfo_t& record) {
    Header header{};
    ReadHeader(bytes, header);
    if (m_sampleRate == 0) {
        m_sampleRate = header.sampleRate;
        m_firstDuration = std::int64_t{header.samples} * 90000 / header.sampleRate;
    }
    const std::int64_t start = m_hasFirstTime ? m_firstTime : 0;
    record.flags = AccessUnitInfo_t::kRandomAccess | AccessUnitInfo_t::kPtsPresent;
    record.pts = start + m_samplesBefore * 90000 / m_sampleRate;
    m_samplesBefore += header.samples;
    // Both ends come from the running sample count, so rounding does not add up: at 44100 Hz a
    // 1152-sample frame lasts 2351 ticks, and the 49th lasts 2352 to land exactly on 115200.
    record.duration = start + m_samplesBefore * 90000 / m_sampleRate - record.pts;
    record.dts = record.pts;
    // One and a half frames plus 100 ms ahead: 12240 ticks at 48000 Hz with 1152 samples.
    record.sendTime = record.pts - m_firstDuration * 3 / 2 - 9000;
}

void CMP2ESParser::ResetStream() {
    m_sampleRate = 0;
    m_firstDuration = 0;
    m_samplesBefore = 0;
}
