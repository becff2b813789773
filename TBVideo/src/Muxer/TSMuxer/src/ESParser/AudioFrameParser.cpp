/*
 * Cuts a byte stream into audio frames with the help of a subclass's CheckFrame and TimeFrame.
 * Each chunk goes to the callbacks first and is then scanned in a local copy, so every record
 * describes bytes already handed over. Records must cover those bytes in order and without gaps,
 * which is why junk gets a discard record too.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AudioFrameParser.h"

std::int32_t CAudioFrameParser::ProcessChunk(const std::uint8_t* data, std::int32_t length, const std::int64_t* timestamp) {
    if (data == nullptr || length <= 0) {
        Scan(true);
        return 0;
    }
    if (TakeResetRequest()) {
        // The kept bytes were already handed over, so they need a discard record before the local
        // copy is cleared.
        if (!m_unassigned.empty()) Deliver(static_cast<std::int32_t>(m_unassigned.size()), true);
        m_unassigned.clear();
        m_hasFirstTime = false;
        ResetStream();
    }
    if (m_callbacks->ReceiveAccessUnitData(data, length) != length) return 0;
    if (timestamp != nullptr && !m_hasFirstTime) {
        m_hasFirstTime = true;
        m_firstTime = ToTicks(*timestamp);
    }
    m_unassigned.insert(m_unassigned.end(), data, data + length);
    Scan(false);
    return length;
}

void CAudioFrameParser::Scan(bool endOfData) {
    std::int32_t offset = 0;
    const auto available = [&] { return static_cast<std::int32_t>(m_unassigned.size()) - offset; };
    std::int32_t consumed = 0;
    while (available() > 0) {
        const std::int32_t frame = CheckFrame(m_unassigned.data() + offset, available());
        if (frame == kNeedMore && !endOfData) break;
        // At the end of the data an incomplete frame also lands here and is stepped over byte by
        // byte, to be discarded.
        if (frame <= 0) {
            ++offset;
            continue;
        }
        // Junk is recorded before the frame behind it. For 3 stray bytes, a 100-byte frame and 40
        // bytes of an incomplete one, the records are discard 3 and frame 100, and 40 bytes stay
        // for the next chunk.
        if (offset > consumed) Deliver(offset - consumed, true);
        AccessUnitInfo_t record;
        record.size = frame;
        TimeFrame(m_unassigned.data() + offset, record);
        m_callbacks->ReceiveAccessUnitInfo(record);
        offset += frame;
        consumed = offset;
    }
    // Bytes before the scan position can no longer begin a frame.
    if (offset > consumed) Deliver(offset - consumed, true);
    m_unassigned.erase(m_unassigned.begin(), m_unassigned.begin() + offset);
}

void CAudioFrameParser::Deliver(std::int32_t size, bool discard) {
    AccessUnitInfo_t record;
    record.size = size;
    record.flags = discard ? AccessUnitInfo_t::kDiscard : 0;
    m_callbacks->ReceiveAccessUnitInfo(record);
}
