/*
 * Cuts an H.264 byte stream into access units, passing the bytes on first and a record of size,
 * flags and times once each unit's end is known. Input with length prefixes is rewritten to start
 * codes, so one path serves both: Consume hands bytes to the callbacks, Scan finds start codes in
 * them, BeginNal and FinishNal act on the NAL units, and CloseAccessUnit reports. A slice is
 * judged only when its NAL unit ends, as its header may span chunks. Scan state persists between
 * ProcessChunk calls; a call with null data or no length closes the last unit.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_AVC.h"

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcStartCodeSearch.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kAvcStartCode[4] = {0, 0, 0, 1};
// An access unit delimiter, put between pictures of length-prefixed input so each closes on time.
constexpr std::uint8_t kAvcDelimiter[6] = {0, 0, 0, 1, 0x09, 0x0F};

}  // namespace

IElementaryStreamParser* CAVCESParser::Create(IElementaryStreamParserCallbacks* callbacks,
                                              const ElementaryStreamCodecConfig* config) {
    std::int32_t nalLengthSize = 0;
    std::vector<std::uint8_t> parameterSets;
    if (config != nullptr) {
        if (config->nalLengthSize < 0 || config->nalLengthSize > 4 || config->parameterSetsLength < 0) return nullptr;
        nalLengthSize = config->nalLengthSize;
        if (config->parameterSets != nullptr)
            parameterSets.assign(config->parameterSets, config->parameterSets + config->parameterSetsLength);
    }
    return new CAVCESParser(callbacks, nalLengthSize, std::move(parameterSets));
}

CAVCESParser::CAVCESParser(IElementaryStreamParserCallbacks* callbacks, std::int32_t nalLengthSize,
                           std::vector<std::uint8_t> parameterSets)
    : IElementaryStreamParser(callbacks), m_nalLengthSize(nalLengthSize), m_parameterSets(std::move(parameterSets)) {
}

std::int32_t CAVCESParser::ProcessChunk(const std::uint8_t* data, std::int32_t length, const std::int64_t* timestamp) {
    if (data == nullptr || length <= 0) {
        EndOfData();
        return 0;
    }
    if (TakeResetRequest()) {
        FinishNal();
        if (m_position > m_accessUnitStart) CloseAccessUnit(m_position, true, true);
        ResetState();
    }
    const std::uint8_t* bytes = data;
    std::int32_t count = length;
    bool endedWithPicture = m_previousEndedWithPicture;
    if (m_nalLengthSize > 0) {
        if (!ConvertLengthPrefixed(data, length, m_nalLengthSize, m_conversion, endedWithPicture)) return 0;
        bytes = m_conversion.data();
        count = static_cast<std::int32_t>(m_conversion.size());
    }
    // The timestamp belongs to the first access unit that opens during this call: CloseAccessUnit
    // hands it over and clears the pending flag. If nothing closes, the unit already open gets it
    // below, unless it has one.
    m_callTimestampPending = timestamp != nullptr;
    m_callTimestamp = timestamp != nullptr ? ToTicks(*timestamp) : 0;
    if (!m_parameterSetsProcessed) {
        m_parameterSetsProcessed = true;
        std::vector<std::uint8_t> converted;
        bool unused = false;
        // Parameter sets go ahead of the first data, once per reset. With length-prefixed input
        // they carry two-byte lengths, whatever m_nalLengthSize is.
        if (m_nalLengthSize == 0 && !m_parameterSets.empty()) {
            if (!Consume(m_parameterSets.data(), static_cast<std::int32_t>(m_parameterSets.size()))) return 0;
        } else if (!m_parameterSets.empty() &&
                   ConvertLengthPrefixed(m_parameterSets.data(), static_cast<std::int32_t>(m_parameterSets.size()), 2,
                                         converted, unused)) {
            if (!Consume(converted.data(), static_cast<std::int32_t>(converted.size()))) return 0;
        }
    }
    if (!Consume(bytes, count)) return 0;
    m_previousEndedWithPicture = endedWithPicture;
    if (m_callTimestampPending && !m_hasTimestamp) {
        m_hasTimestamp = true;
        m_timestamp = m_callTimestamp;
    }
    m_callTimestampPending = false;
    return length;
}

bool CAVCESParser::ConvertLengthPrefixed(const std::uint8_t* data, std::int32_t length, std::int32_t nalLengthSize,
                                         std::vector<std::uint8_t>& out, bool& previousEndedWithPicture) const {
    // Four-byte prefixes turn into start codes of equal size, while shorter ones grow the output.
    // With one-byte prefixes and no trailing zeros or delimiter, 85 units add 255 bytes and fit;
    // 86 add 258 and the conversion fails.
    const std::size_t capacity = static_cast<std::size_t>(length) + 256;
    std::vector<std::uint8_t> converted;
    converted.swap(out);
    converted.clear();
    converted.reserve(capacity);
    if (previousEndedWithPicture) converted.insert(converted.end(), std::begin(kAvcDelimiter), std::end(kAvcDelimiter));
    int lastType = 0;
    std::int32_t position = 0;
    while (position < length) {
        if (length - position < nalLengthSize) return false;
        std::uint32_t nalLength = 0;
        for (std::int32_t i = 0; i < nalLengthSize; ++i) nalLength = (nalLength << 8) | data[position + i];
        position += nalLengthSize;
        // Compared with what is left rather than added to position, as a four-byte length can
        // exceed the range of int32.
        if (nalLength > static_cast<std::uint32_t>(length - position)) return false;
        std::uint32_t kept = nalLength;
        while (kept > 0 && data[position + static_cast<std::int32_t>(kept) - 1] == 0) --kept;  // trailing zeros
        if (kept > 0) {
            if (converted.size() + 4 + kept > capacity) return false;
            converted.insert(converted.end(), std::begin(kAvcStartCode), std::end(kAvcStartCode));
            converted.insert(converted.end(), data + position, data + position + kept);
            lastType = data[position] & 0x1F;
        }
        position += static_cast<std::int32_t>(nalLength);
    }
    out.swap(converted);
    // Only a chunk ending in a slice (type 1 or 5) gets a delimiter before the next one: after an
    // SEI or parameter set the next picture's unit has already begun, and a delimiter would land
    // inside it.
    previousEndedWithPicture = lastType == 1 || lastType == 5;
    return true;
}

bool CAVCESParser::Consume(const std::uint8_t* bytes, std::int32_t count) {
    if (count == 0) return true;
    // Bytes go out before they are scanned, so a record describes only bytes the receiver already
    // holds. Bytes not taken in full are not scanned, and m_position stays put.
    if (m_callbacks->ReceiveAccessUnitData(bytes, count) != count) return false;
    Scan(bytes, count);
    return true;
}

void CAVCESParser::Scan(const std::uint8_t* bytes, std::int32_t count) {
    std::int32_t i = 0;
    while (i < count) {
        if (m_expectNalHeader) {
            m_expectNalHeader = false;
            m_shift = (m_shift << 8) | bytes[i];
            BeginNal(bytes[i], m_nalStart);
            ++i;
            continue;
        }
        // Skip to the end of the next start code, collecting what the current NAL unit's header still
        // wants of the bytes passed over.
        const std::int32_t end = StartCodeEnd(bytes, i, count);
        CollectHeader(bytes + i, end - i);
        ShiftIn(bytes + i, end - i);
        i = end;
        // StartCodeEnd also answers count when it finds nothing, so the shift register decides
        // whether a start code really ended here.
        if ((m_shift & 0xFFFFFF) == 0x000001 && end > 0 && bytes[end - 1] == 0x01) {
            // A zero before the start code makes it the four-byte form, which opens an access unit.
            const std::int64_t position = m_position + end - 1;
            // With m_position 1000 and 00 00 00 01 at indexes 10 to 13, end is 14, position 1013
            // and start 1010; if the byte at 10 is not zero, start is 1011.
            const std::int64_t start = ((m_shift >> 24) & 0xFF) == 0 ? position - 3 : position - 2;
            // Must precede the update of m_nalStart: ReadSlice may close the previous picture at
            // the start of the slice that ends here.
            FinishNal();
            // After EndOfData a start code may turn out to begin in bytes already reported; the
            // clamp keeps m_nalStart within the open unit.
            m_nalStart = std::max(start, m_accessUnitStart);
            m_expectNalHeader = true;
        }
    }
    m_position += count;
}

std::int32_t CAVCESParser::StartCodeEnd(const std::uint8_t* bytes, std::int32_t from, std::int32_t count) const {
    // A start code ends with a 0x01 after two zeros. The first two places of a chunk may lean on
    // bytes before it, which the shift register holds.
    const auto before = [&](std::int32_t k) {
        return k >= from ? bytes[k] : static_cast<std::uint8_t>(m_shift >> (8 * (from - 1 - k)));
    };
    std::int32_t one = from;
    for (; one < count && one < 2; ++one)
        if (bytes[one] == 0x01 && before(one - 1) == 0 && before(one - 2) == 0) return one + 1;
    // Here one is at least 2, so the two bytes NextEnd looks back on lie in this chunk.
    return one < count ? CAvcStartCodeSearch::NextEnd(bytes, one, count) : count;
}

void CAVCESParser::CollectHeader(const std::uint8_t* bytes, std::int32_t count) {
    if (m_headerSize >= m_headerLimit) return;
    const std::size_t taken = std::min(m_headerLimit - m_headerSize, static_cast<std::size_t>(count));
    if (taken == kMaxSliceHeaderBytes) {
        std::memcpy(m_header.data() + m_headerSize, bytes, kMaxSliceHeaderBytes);  // a slice's, taken whole: no call
    } else {
        std::memcpy(m_header.data() + m_headerSize, bytes, taken);
    }
    m_headerSize += taken;
}

void CAVCESParser::ShiftIn(const std::uint8_t* bytes, std::int32_t count) {
    // The shift register holds the last four bytes scanned.
    if (count >= 4) {
        m_shift = static_cast<std::uint32_t>(bytes[count - 4]) << 24 | static_cast<std::uint32_t>(bytes[count - 3]) << 16 |
                  static_cast<std::uint32_t>(bytes[count - 2]) << 8 | bytes[count - 1];
        return;
    }
    for (std::int32_t k = 0; k < count; ++k) m_shift = (m_shift << 8) | bytes[k];
}

void CAVCESParser::BeginNal(std::uint8_t header, std::int64_t start) {
    const int type = header & 0x1F;
    if (!m_anySps) {
        if (type != 7 || (header & 0x80) != 0) return;
        // What came before the first sequence parameter set cannot be decoded.
        m_anySps = true;
        CloseAccessUnit(start, false, true);
    }
    if ((header & 0x80) != 0 || type == 3 || type == 4) {
        // A broken NAL unit or data partitions B and C: the picture cannot be sent whole.
        m_corrupt = true;
        m_pictureComplete = true;
        return;
    }
    if (type < 1 || type > 11) return;
    if (type == 1 || type == 2 || type == 5) {
        m_collect = Collect::Slice;
        m_collectIdr = type == 5;
        m_headerSize = 0;
        m_headerLimit = kMaxSliceHeaderBytes;
        return;
    }
    // Must run before the close below, which clears these flags and discards units while output
    // has not started. A recovery point in a unit with both SPS and PPS can thus start output
    // without an IDR slice.
    if (m_spsSeen && m_ppsSeen && m_randomAccess) m_outputStarted = true;
    // Types 6 to 11 after a complete picture begin the next access unit; the flags set from here
    // on belong to that new unit.
    if (m_pictureComplete) CloseAccessUnit(start, false, false);
    if (type == 8) m_ppsSeen = true;
    if (type == 7) {
        m_spsSeen = true;
        m_collect = Collect::Sps;
        m_headerSize = 0;
        m_headerLimit = kMaxHeaderBytes;
    } else if (type == 6) {
        m_collect = Collect::Sei;
        m_headerSize = 0;
        m_headerLimit = kMaxHeaderBytes;
    }
}

// Acts on the bytes collected for the NAL unit that just ended, then returns to Collect::None, so
// a second call without a new unit does nothing.
void CAVCESParser::FinishNal() {
    const auto length = static_cast<std::int32_t>(m_headerSize);
    switch (m_collect) {
    case Collect::None:
        break;
    case Collect::Slice:
        ReadSlice();
        break;
    case Collect::Sps:
        if (auto sps = CAvcHeaderDecoder::DecodeSps(m_header.data(), length)) {
            m_sps = sps;
        } else {
            m_corrupt = true;
        }
        break;
    case Collect::Sei: {
        const AvcSeiInfo sei = CAvcHeaderDecoder::DecodeSei(m_header.data(), length, m_sps);
        if (sei.fields) m_seiFields = sei.fields;
        if (sei.recoveryPoint) m_randomAccess = true;
        break;
    }
    }
    m_collect = Collect::None;
    m_headerSize = 0;
    m_headerLimit = 0;
}

void CAVCESParser::ReadSlice() {
    std::optional<AvcSliceHeader> slice;
    if (m_sps) slice = CAvcHeaderDecoder::DecodePaddedSliceHeader(m_header.data(), static_cast<std::int32_t>(m_headerSize), m_collectIdr, *m_sps);
    if (!slice) {
        m_corrupt = true;
        m_pictureComplete = true;
        return;
    }
    // The first slice of a picture after a complete one opens the next access unit even without a
    // delimiter between them.
    if (slice->firstMbInSlice == 0 && m_pictureComplete) CloseAccessUnit(m_nalStart, false, false);
    // Set after the close above, which would otherwise clear m_randomAccess or let this slice
    // start output for the picture before it.
    if (m_collectIdr) {
        m_randomAccess = true;
        m_outputStarted = true;
    }
    // Complete means that the next boundary ends the unit; later slices with firstMbInSlice above
    // 0 still join it. A frame is complete with one slice, a field pair when its second field
    // starts and m_fieldsStarted reaches 2. Before output starts, fields are not paired.
    if (!m_outputStarted || !slice->fieldPic) {
        m_pictureComplete = true;
    } else if (slice->firstMbInSlice == 0 && ++m_fieldsStarted >= 2) {
        m_pictureComplete = true;
    }
}

// The boundary is a stream position, one past the unit's last byte. Even when the unit is empty,
// the state is cleared and a pending timestamp passes to the next unit, as happens when the very
// first bytes are an SPS.
void CAVCESParser::CloseAccessUnit(std::int64_t boundary, bool endOfData, bool forceDiscard) {
    const std::int64_t size = boundary - m_accessUnitStart;
    if (size > 0) {
        const bool discard = forceDiscard || !m_outputStarted || m_corrupt || (endOfData && !m_pictureComplete);
        AccessUnitInfo_t record;
        record.size = static_cast<std::int32_t>(size);
        record.flags = discard ? AccessUnitInfo_t::kDiscard : (m_randomAccess ? AccessUnitInfo_t::kRandomAccess : 0);
        Time(record);
        m_callbacks->ReceiveAccessUnitInfo(record);
        if (!discard) {
            // Discarded units are timed too, but do not advance the DTS expected next.
            m_expectedDts = record.dts + record.duration;
            m_lastDuration = record.duration;
        }
        m_accessUnitStart = boundary;
    }
    ResetAccessUnitState();
    m_hasTimestamp = m_callTimestampPending;
    m_timestamp = m_callTimestamp;
    m_callTimestampPending = false;
}

void CAVCESParser::Time(AccessUnitInfo_t& record) {
    const std::int64_t fieldDuration = m_sps ? m_sps->FieldDuration() : 0;
    // Two fields unless an SEI says otherwise: at 1800 ticks a field that is 3600, or 5400 with
    // three fields.
    const std::int64_t pictureDuration = fieldDuration * m_seiFields.value_or(2);
    if (m_hasTimestamp) {
        const auto timing = m_reorder.Enter(m_timestamp, pictureDuration > 0 ? pictureDuration : 3003);
        record.pts = m_timestamp;
        record.dts = timing.dts;
        record.duration = timing.duration;
        record.flags |= AccessUnitInfo_t::kPtsPresent | AccessUnitInfo_t::kDtsPresent;
        // DTS may not step back. With 9000 expected, a DTS of 8000 lasting 3000 becomes 9000
        // lasting 2000, so the end stays at 11000.
        if (record.dts < m_expectedDts) {
            record.duration = std::max<std::int64_t>(0, record.duration - (m_expectedDts - record.dts));
            record.dts = m_expectedDts;
        }
    } else {
        record.dts = m_expectedDts;
        record.pts = record.dts;
        record.duration = pictureDuration > 0 ? pictureDuration : m_lastDuration;
    }
    record.sendTime = record.dts - kSendAhead;
}

void CAVCESParser::EndOfData() {
    FinishNal();
    // A start code at the very end has no header byte; the first byte of later data must not be
    // taken for one.
    m_expectNalHeader = false;
    if (m_position > m_accessUnitStart) CloseAccessUnit(m_position, true, false);
}

void CAVCESParser::ResetAccessUnitState() {
    m_pictureComplete = false;
    m_ppsSeen = false;
    m_spsSeen = false;
    m_randomAccess = false;
    m_corrupt = false;
    m_fieldsStarted = 0;
    m_seiFields.reset();
}

void CAVCESParser::ResetState() {
    m_parameterSetsProcessed = false;
    m_previousEndedWithPicture = false;
    // Positions run on across a reset, so an open unit must be closed first or its bytes go
    // unreported.
    m_accessUnitStart = m_position;
    // All ones, so zeros from before the reset cannot become part of a start code.
    m_shift = 0xFFFFFFFF;
    m_expectNalHeader = false;
    m_collect = Collect::None;
    m_headerSize = 0;
    m_headerLimit = 0;
    ResetAccessUnitState();
    m_sps.reset();
    m_anySps = false;
    m_outputStarted = false;
    m_hasTimestamp = false;
    m_callTimestampPending = false;
    m_expectedDts = -900000;
    m_lastDuration = 3003;
    m_reorder.Reset();
}
