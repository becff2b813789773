/*
 * Splits AC-3 into sync frames and gives each its times in 90 kHz ticks. CheckFrame judges whether
 * a frame begins at the given byte, answering its length, kNeedMore or kNoFrame, and changes no
 * state. TimeFrame fixes the sampling rate and bsid from the first frame it is given and counts
 * frames from there; CheckFrame then holds later frames to those two values until ResetStream
 * clears them.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_AC3.h"

namespace {

constexpr std::int32_t kAc3Rates[3] = {48000, 44100, 32000};
constexpr std::int32_t kAc3BitratesKbps[19] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};
constexpr std::int64_t kAc3SamplesPerFrame = 1536;

// Sync frame size in bytes for frmsizecod (below 38) and fscod.
std::int32_t ac3FrameBytes(int frmsizecod, int fscod) {
    const std::int32_t kbps = kAc3BitratesKbps[frmsizecod / 2];
    // A word is two bytes, and 1536 samples come to kbps * 96000 / rate words. Only 44.1 kHz
    // leaves a fraction: 32 kbps gives 69.66, so code 0 means 69 words (138 bytes) and code 1
    // means 70 (140).
    const std::int32_t words = kbps * 96000 / kAc3Rates[fscod] + (fscod == 1 ? (frmsizecod & 1) : 0);
    return words * 2;
}

}  // namespace

IElementaryStreamParser* CAC3ESParser::Create(IElementaryStreamParserCallbacks* callbacks, const ElementaryStreamCodecConfig*) {
    return new CAC3ESParser(callbacks);
}

std::uint16_t CAC3ESParser::Crc16(std::uint16_t crc, const std::uint8_t* data, std::int32_t length) {
    for (std::int32_t i = 0; i < length; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
    }
    return crc;
}

std::int32_t CAC3ESParser::CheckFrame(const std::uint8_t* bytes, std::int32_t available) {
    if (bytes[0] != 0x0B) return kNoFrame;
    if (available < 6) return kNeedMore;
    if (bytes[1] != 0x77) return kNoFrame;
    const int fscod = bytes[4] >> 6;
    const int frmsizecod = bytes[4] & 0x3F;
    const int bsid = bytes[5] >> 3;
    if (fscod == 3 || frmsizecod >= 38 || bsid > 8) return kNoFrame;
    if (m_sampleRate != 0 && (kAc3Rates[fscod] != m_sampleRate || bsid != m_bsid)) return kNoFrame;
    const std::int32_t frame = ac3FrameBytes(frmsizecod, fscod);
    if (frame > available) return kNeedMore;
    const std::int32_t words = frame / 2;
    // The first CRC covers five eighths of the frame, less the sync word: 64 words give 32 + 8 =
    // 40, or 80 bytes. A part that includes its own CRC leaves 0.
    const std::int32_t firstPart = ((words >> 1) + (words >> 3)) * 2;
    const std::uint16_t crc1 = Crc16(0, bytes + 2, firstPart - 2);
    if (crc1 != 0 || Crc16(crc1, bytes + firstPart, frame - firstPart) != 0) return kNoFrame;
    return frame;
}

void CAC3ESParser::TimeFrame(const std::uint8_t* bytes, AccessUnitInfo_t& record) {
    if (m_sampleRate == 0) {
        m_sampleRate = kAc3Rates[bytes[4] >> 6];
        m_bsid = bytes[5] >> 3;
    }
    const std::int64_t start = m_hasFirstTime ? m_firstTime : 0;
    // From the frame count, so rates whose frames last no whole number of ticks do not drift.
    record.pts = start + m_frames * kAc3SamplesPerFrame * 90000 / m_sampleRate;
    ++m_frames;
    // Ends where the next frame starts, so rounding leaves no gap: at 44.1 kHz the first two
    // durations are 3134 and 3135.
    record.duration = start + m_frames * kAc3SamplesPerFrame * 90000 / m_sampleRate - record.pts;
    record.dts = record.pts;
    record.flags = AccessUnitInfo_t::kRandomAccess | AccessUnitInfo_t::kPtsPresent;
    record.sendTime = record.pts - record.duration * 3 / 2 - 9000;
}

void CAC3ESParser::ResetStream() {
    m_sampleRate = 0;
    m_bsid = -1;
    m_frames = 0;
}
