/*
 * Cuts an MPEG-2 video byte stream into pictures and reports each as one access unit record.
 * ProcessChunk queues the bytes first, then Scan walks them one at a time, so start codes and
 * headers may straddle chunks; BeginStartCode decides where a picture ends, ReadHeader keeps the
 * few header fields needed, and ClosePicture emits the record, timed by Time. Positions count
 * queued bytes and run on across a reset. Clock arithmetic stays in 27 MHz ticks and is divided by
 * 300 for the record.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_M2V.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kM2vSequenceHeader = 0xB3;
constexpr std::uint8_t kM2vGroupHeader = 0xB8;
constexpr std::uint8_t kM2vPicture = 0x00;
constexpr std::uint8_t kM2vExtension = 0xB5;

// Frame periods in 27 MHz ticks by frame_rate_code; 0 for the codes that name none.
constexpr std::int64_t kM2vPeriods[16] = {0, 1126125, 1125000, 1080000, 900900, 900000, 540000, 450450, 450000};

}  // namespace

IElementaryStreamParser* CM2VESParser::Create(IElementaryStreamParserCallbacks* callbacks, const ElementaryStreamCodecConfig*) {
    return new CM2VESParser(callbacks);
}

CM2VESParser::CM2VESParser(IElementaryStreamParserCallbacks* callbacks) : IElementaryStreamParser(callbacks) {}

std::int32_t CM2VESParser::ProcessChunk(const std::uint8_t* data, std::int32_t length, const std::int64_t* timestamp) {
    if (data == nullptr || length <= 0) {
        // The order matters: a header still being collected is evaluated before the last picture
        // is closed, since ClosePicture needs its type and timestamp.
        ReadHeader();
        m_expectCode = false;
        ClosePicture(m_position, true);
        return 0;
    }
    if (TakeResetRequest()) {
        // Bytes left over from before the reset are already in the data queue, so they get a
        // discard record instead of vanishing from the count.
        if (m_position > m_pictureStart) {
            m_corrupt = true;
            ClosePicture(m_position, true);
        }
        ResetState();
    }
    if (m_callbacks->ReceiveAccessUnitData(data, length) != length) return 0;
    if (timestamp != nullptr) {
        m_callTimestampPending = true;
        m_callTimestamp = ToTicks(*timestamp);
    }
    Scan(data, length);
    return length;
}

void CM2VESParser::Scan(const std::uint8_t* bytes, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        m_shift = (m_shift << 8) | byte;
        if (m_expectCode) {
            m_expectCode = false;
            BeginStartCode(byte, m_codeStart);
            continue;
        }
        if (m_collectCode >= 0) {
            m_header.push_back(byte);
            if (m_header.size() == kHeaderBytes) ReadHeader();
        }
        if ((m_shift & 0xFFFFFF) == 0x000001) {
            ReadHeader();
            // The prefix may have begun in the previous chunk: with i = 0 the code starts at
            // m_position - 2. The clamp keeps it from falling before a boundary already reported.
            m_codeStart = std::max(m_position + i - 2, m_pictureStart);
            m_expectCode = true;
        }
    }
    m_position += count;
}

void CM2VESParser::BeginStartCode(std::uint8_t code, std::int64_t start) {
    if (!m_sequenceSeen) {
        if (code != kM2vSequenceHeader) return;
        m_sequenceSeen = true;
        ClosePicture(start, false);  // what came before cannot be decoded
    }
    const bool opensPicture = code == kM2vSequenceHeader || code == kM2vGroupHeader || code == kM2vPicture;
    // Sequence and group headers belong to the picture after them, so the first of these codes
    // after slice data ends the old picture and the following ones do not. Closing comes before
    // the next two lines because it clears m_randomAccess and, through Time, advances m_anchor.
    if (opensPicture && m_pictureComplete) ClosePicture(start, false);
    if (code == kM2vSequenceHeader) m_randomAccess = true;
    if (code == kM2vGroupHeader) m_gopBase = m_anchor;
    if (code >= 0x01 && code < 0xB0 && m_havePicture) m_pictureComplete = true;  // slice data
    if (code == kM2vSequenceHeader || code == kM2vPicture || code == kM2vExtension) {
        m_collectCode = code;
        m_header.clear();
    }
}

void CM2VESParser::ReadHeader() {
    if (m_collectCode < 0) return;
    const auto have = m_header.size();
    const std::uint8_t* h = m_header.data();
    if (m_collectCode == kM2vSequenceHeader && have >= 4) {
        if (const std::int64_t period = kM2vPeriods[h[3] & 0x0F]; period != 0) m_period = period;
    } else if (m_collectCode == kM2vPicture && have >= 2) {
        m_havePicture = true;
        // Ten bits of temporal reference, then three of coding type: bytes 0x01 0x50 give 1 * 4 +
        // 1 = 5 and type 2, a P picture.
        m_temporalReference = (std::uint32_t{h[0]} << 2) | (h[1] >> 6);
        m_codingType = (h[1] >> 3) & 0x07;
        if (m_codingType < 1 || m_codingType > 3) m_corrupt = true;
        m_pictureStructure = 3;
        m_pictureHasTimestamp = m_callTimestampPending;
        m_pictureTimestamp = m_callTimestamp;
        m_callTimestampPending = false;
    } else if (m_collectCode == kM2vExtension && have >= 3 && (h[0] >> 4) == 8) {
        m_pictureStructure = h[2] & 0x03;
    } else if (m_collectCode == kM2vPicture || m_collectCode == kM2vSequenceHeader) {
        m_corrupt = true;  // cut short by the next start code
    }
    m_collectCode = -1;
    m_header.clear();
}

void CM2VESParser::ClosePicture(std::int64_t boundary, bool endOfData) {
    const std::int64_t size = boundary - m_pictureStart;
    if (size > 0) {
        // A discarded stretch still gets a record, because the sizes of earlier records tell where
        // an access unit lies in the queue; it skips Time, so the clock does not advance.
        const bool discard = !m_sequenceSeen || m_corrupt || !m_havePicture || (endOfData && !m_pictureComplete);
        AccessUnitInfo_t record;
        record.size = static_cast<std::int32_t>(size);
        if (discard) {
            record.flags = AccessUnitInfo_t::kDiscard;
        } else {
            Time(record);
        }
        m_callbacks->ReceiveAccessUnitInfo(record);
        m_pictureStart = boundary;
    }
    m_randomAccess = false;
    m_havePicture = false;
    m_pictureComplete = false;
    m_corrupt = false;
}

void CM2VESParser::Time(AccessUnitInfo_t& record) {
    const bool field = m_pictureStructure != 3;
    const std::int64_t duration = field ? m_period / 2 : m_period;
    record.duration = duration / 300;
    if (field && m_secondFieldDue) {
        // The second field of a pair goes half a period after the first, under its timestamps.
        m_secondFieldDue = false;
        record.sendTime = m_lastSendTime + record.duration;
        m_lastSendTime = record.sendTime;
        m_anchor += duration;
        return;
    }
    // At 29.97 Hz and a base of 0, I, P, B, B pictures with temporal references 0, 3, 1, 2 get
    // presentation times 3003, 12012, 6006, 9009 and decoding times 0, 3003, 6006, 9009. The added
    // one is the period by which display trails decoding.
    const std::int64_t presentation = m_gopBase + (std::int64_t{m_temporalReference} + 1) * m_period;
    std::int64_t pts = presentation / 300;
    std::int64_t dts = m_anchor / 300;
    if (m_codingType == 3) {  // B pictures are shown as they are decoded
        m_anchor = presentation;
        dts = pts;
    }
    // A timestamp of 93003 against a computed 3003 sets the offset to 90000, which later pictures
    // keep until another timestamp arrives.
    if (m_pictureHasTimestamp) m_offset = m_pictureTimestamp - pts;
    record.pts = pts + m_offset;
    record.dts = dts + m_offset;
    record.flags = AccessUnitInfo_t::kPtsPresent | AccessUnitInfo_t::kDtsPresent |
                   (m_randomAccess ? AccessUnitInfo_t::kRandomAccess : 0);
    record.sendTime = record.dts - 3 * m_period / 300;
    m_lastSendTime = record.sendTime;
    m_secondFieldDue = field;
    m_anchor += duration;
}

void CM2VESParser::ResetState() {
    m_pictureStart = m_position;
    m_shift = 0xFFFFFFFF;
    m_expectCode = false;
    m_collectCode = -1;
    m_header.clear();
    m_sequenceSeen = false;
    m_period = kDefaultPeriod;
    m_randomAccess = false;
    m_havePicture = false;
    m_pictureComplete = false;
    m_corrupt = false;
    m_pictureStructure = 3;
    m_secondFieldDue = false;
    m_anchor = 0;
    m_gopBase = 0;
    m_offset = 0;
    m_callTimestampPending = false;
    m_pictureHasTimestamp = false;
}
