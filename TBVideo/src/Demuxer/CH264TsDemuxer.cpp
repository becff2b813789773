/*
 * Turns the packets of one H.264 stream into access units using two buffers: packet payloads are
 * gathered into a PES, and finished PES packets are joined into a unit. OnPayload drives this: a
 * packet with the start flag closes the previous PES through FinishPes and opens the next through
 * StartPes, while other packets are appended. FinishPes delivers the held unit once it meets a PES
 * that begins with a delimiter. A malformed PES header or a full buffer sets m_accessUnitBroken,
 * which blocks delivery until such a PES arrives.
 */
#include "TBVideo/src/Demuxer/CH264TsDemuxer.h"

#include <cstring>

#include "TBVideo/src/Demuxer/IDemuxerSink.h"
#include "TBVideo/src/Demuxer/TsByteReader.h"

namespace {

constexpr std::uint8_t kH264TsNalTypeMask = 0x1F;
constexpr std::uint8_t kH264TsNalAccessUnitDelimiter = 9;
constexpr std::uint8_t kH264TsNalSequenceParameterSet = 7;
constexpr std::uint8_t kH264TsPtsFlag = 0x80;
constexpr std::int64_t kH264TsPtsTicksPerMilli = 90;

// The position just past the first 00 00 01 at or after from, or -1.
std::int32_t H264TsFindStartCodeEnd(const std::uint8_t* data, std::int32_t length, std::int32_t from)
{
    for (std::int32_t i = from; i + 2 < length; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            return i + 3;
        }
    }
    return -1;
}

// Joins the 33-bit time stamp from pieces of 3, 15 and 15 bits, dropping the marker bit that ends
// each piece. Bytes 21 00 05 BF 21 give 0, 2 and 24464, so 2 * 32768 + 24464 = 90000 ticks, or
// 1000 ms.
std::int64_t H264TsReadPts(TsByteReader& reader)
{
    std::int64_t b0 = reader.U8();
    std::int64_t middle = reader.U16();
    std::int64_t low = reader.U16();
    return ((b0 >> 1) & 0x07) << 30 | (middle >> 1) << 15 | (low >> 1);
}

}  // namespace

CH264TsDemuxer::CH264TsDemuxer(IDemuxerSink* sink, std::int32_t wantedStreamType)
    : ITsDemuxerBase(wantedStreamType), m_sink(sink)
{
}

// A unit still being joined is discarded, not delivered.
void CH264TsDemuxer::Release()
{
    m_pes.reset();
    m_accessUnit.reset();
    m_pesLength = 0;
    m_accessUnitLength = 0;
    m_assembling = false;
    ITsDemuxerBase::Release();
}

void CH264TsDemuxer::OnPayload(const TsPacketHeader& header, const std::uint8_t* payload, std::int32_t length)
{
    if (header.HasAdaptationField()) {
        // The first byte counts the adaptation field without itself: 7 removes 8 bytes and leaves
        // 176 of the 184.
        if (length < 1 || payload[0] > length - 1) {
            return;  // an adaptation field that claims more than the packet holds
        }
        std::int32_t skipped = 1 + payload[0];
        payload += skipped;
        length -= skipped;
    }
    if (!header.HasPayload() || length <= 0) {
        return;
    }
    if (!m_pes) {
        m_pes = std::make_unique<std::uint8_t[]>(kBufferCapacity);
        m_accessUnit = std::make_unique<std::uint8_t[]>(kBufferCapacity);
    }
    if (header.PayloadUnitStartIndicator) {
        // Must run before StartPes, which overwrites m_pesPtsMillis and refills m_pes.
        FinishPes();
        StartPes(payload, length);
    } else if (m_assembling) {
        AppendToPes(payload, length);
    }
}

void CH264TsDemuxer::FinishPes()
{
    if (m_pesLength == 0) {
        return;
    }
    if (BeginsWithAccessUnitDelimiter(m_pes.get(), m_pesLength)) {
        // The flag still describes the old unit here, so it may be cleared only after the delivery
        // has checked it.
        DeliverAccessUnit();
        m_accessUnitBroken = false;
    }
    // A PES without a delimiter continues the current unit; one that no longer fits discards the
    // whole unit.
    if (m_accessUnitBroken || m_pesLength > kBufferCapacity - m_accessUnitLength) {
        m_accessUnitLength = 0;
        m_accessUnitBroken = true;
    } else {
        if (m_accessUnitLength == 0) {
            m_accessUnitPtsMillis = m_pesPtsMillis;
        }
        std::memcpy(m_accessUnit.get() + m_accessUnitLength, m_pes.get(), static_cast<std::size_t>(m_pesLength));
        m_accessUnitLength += m_pesLength;
    }
    m_pesLength = 0;
}

void CH264TsDemuxer::StartPes(const std::uint8_t* payload, std::int32_t length)
{
    // Stays false if the header is rejected, so the packets that follow are ignored until the next
    // PES start.
    m_assembling = false;
    std::int32_t start = H264TsFindStartCodeEnd(payload, length, 0);
    if (start < 0) {
        m_accessUnitBroken = true;
        return;
    }
    TsByteReader reader(payload + start, length - start);
    // stream_id, PES_packet_length and the first flags byte are not needed: a video PES may leave
    // its length open, so a PES ends where the next one starts.
    reader.Skip(4);
    std::uint8_t flags = reader.U8();
    std::int32_t headerDataLength = reader.U8();
    if (!reader.Has(headerDataLength)) {
        m_accessUnitBroken = true;
        return;
    }
    TsByteReader headerData(reader.Current(), headerDataLength);
    reader.Skip(headerDataLength);
    // A PES without its own time stamp takes over the previous one.
    std::int64_t pts = m_lastPtsMillis;
    if ((flags & kH264TsPtsFlag) != 0) {
        pts = H264TsReadPts(headerData) / kH264TsPtsTicksPerMilli;
    }
    // Catches a header that announces a time stamp but has fewer than five bytes of header data.
    if (headerData.Failed()) {
        m_accessUnitBroken = true;
        return;
    }
    m_lastPtsMillis = pts;
    m_pesPtsMillis = pts;
    m_assembling = true;
    AppendToPes(reader.Current(), reader.Remaining());
}

void CH264TsDemuxer::AppendToPes(const std::uint8_t* data, std::int32_t length)
{
    // Written as a subtraction from the capacity, so the check itself cannot overflow.
    if (length > kBufferCapacity - m_pesLength) {
        m_pesLength = 0;
        m_assembling = false;
        m_accessUnitBroken = true;
        return;
    }
    std::memcpy(m_pes.get() + m_pesLength, data, static_cast<std::size_t>(length));
    m_pesLength += length;
}

void CH264TsDemuxer::DeliverAccessUnit()
{
    if (m_accessUnitLength > 0 && !m_accessUnitBroken && m_sink != nullptr) {
        bool keyFrame = ContainsSequenceParameterSet(m_accessUnit.get(), m_accessUnitLength);
        m_sink->OnDemuxedData(keyFrame, m_accessUnit.get(), m_accessUnitLength, m_accessUnitPtsMillis);
    }
    // Runs even when nothing was delivered, so the next unit starts empty.
    m_accessUnitLength = 0;
}

bool CH264TsDemuxer::BeginsWithAccessUnitDelimiter(const std::uint8_t* data, std::int32_t length)
{
    // The start code may carry one leading zero byte (00 00 00 01).
    std::int32_t nal = H264TsFindStartCodeEnd(data, length, 0);
    // For 00 00 00 01 09 the search returns 4 and the byte there has type 9. A start code found
    // further in does not count.
    return (nal == 3 || (nal == 4 && data[0] == 0)) && nal < length &&
           (data[nal] & kH264TsNalTypeMask) == kH264TsNalAccessUnitDelimiter;
}

bool CH264TsDemuxer::ContainsSequenceParameterSet(const std::uint8_t* data, std::int32_t length)
{
    for (std::int32_t nal = H264TsFindStartCodeEnd(data, length, 0); nal >= 0 && nal < length;
         nal = H264TsFindStartCodeEnd(data, length, nal)) {
        // The mask removes the reference bits: 0x67 gives type 7.
        if ((data[nal] & kH264TsNalTypeMask) == kH264TsNalSequenceParameterSet) {
            return true;
        }
    }
    return false;
}
