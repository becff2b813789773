#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_AVC_decoder.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/PtsReorderWindow.h"

#include <array>
#include <optional>
#include <vector>

// Finds the access units of an H.264 stream (start codes, or NAL units with a length prefix) and
// times them: PTS from the caller, DTS from the reorder window, durations from the SPS's timing.
// Output starts at the first random-access point; what comes before is delivered as discarded.
class CAVCESParser : public IElementaryStreamParser {
public:
    // Null when the configuration is unusable (a length prefix other than 0..4 bytes).
    static IElementaryStreamParser* Create(IElementaryStreamParserCallbacks* callbacks,
                                           const ElementaryStreamCodecConfig* config);

    CAVCESParser(IElementaryStreamParserCallbacks* callbacks, std::int32_t nalLengthSize, std::vector<std::uint8_t> parameterSets);

    std::int32_t ProcessChunk(const std::uint8_t* data, std::int32_t length, const std::int64_t* timestamp) override;

    static constexpr std::int64_t kSendAhead = 9009;
    static constexpr std::size_t kMaxHeaderBytes = 1023;
    // The fields a slice header is read for lie well within its first bytes.
    static constexpr std::size_t kMaxSliceHeaderBytes = 64;

private:
    enum class Collect { None, Slice, Sps, Sei };

    // Length-prefixed NAL units to start codes in out (its storage reused); false, with out empty, when malformed.
    bool ConvertLengthPrefixed(const std::uint8_t* data, std::int32_t length, std::int32_t nalLengthSize,
                               std::vector<std::uint8_t>& out, bool& previousEndedWithPicture) const;
    bool Consume(const std::uint8_t* bytes, std::int32_t count);
    void Scan(const std::uint8_t* bytes, std::int32_t count);
    // One past the 0x01 that ends the next start code from the index on, or count when none does.
    std::int32_t StartCodeEnd(const std::uint8_t* bytes, std::int32_t from, std::int32_t count) const;
    void CollectHeader(const std::uint8_t* bytes, std::int32_t count);
    void ShiftIn(const std::uint8_t* bytes, std::int32_t count);
    void BeginNal(std::uint8_t header, std::int64_t start);
    void FinishNal();
    void ReadSlice();
    void CloseAccessUnit(std::int64_t boundary, bool endOfData, bool forceDiscard);
    void Time(AccessUnitInfo_t& record);
    void EndOfData();
    void ResetState();
    void ResetAccessUnitState();

    const std::int32_t m_nalLengthSize;
    const std::vector<std::uint8_t> m_parameterSets;
    bool m_parameterSetsProcessed = false;
    std::vector<std::uint8_t> m_conversion;
    bool m_previousEndedWithPicture = false;

    // Scanning: positions count every byte queued since construction.
    std::int64_t m_position = 0;
    std::int64_t m_accessUnitStart = 0;
    std::uint32_t m_shift = 0xFFFFFFFF;
    bool m_expectNalHeader = false;
    std::int64_t m_nalStart = 0;
    Collect m_collect = Collect::None;
    bool m_collectIdr = false;
    // Padded so that slice headers can be read where they lie.
    std::array<std::uint8_t, kMaxHeaderBytes + CAvcBitReader::kPadding> m_header{};
    std::size_t m_headerSize = 0;
    std::size_t m_headerLimit = 0;  // bytes of the current NAL unit still worth collecting

    // The access unit being assembled.
    bool m_pictureComplete = false;
    bool m_ppsSeen = false;
    bool m_spsSeen = false;
    bool m_randomAccess = false;
    bool m_corrupt = false;
    int m_fieldsStarted = 0;
    std::optional<int> m_seiFields;
    std::optional<AvcSequenceParameters> m_sps;

    // Across access units.
    bool m_anySps = false;
    bool m_outputStarted = false;
    bool m_hasTimestamp = false;
    std::int64_t m_timestamp = 0;
    bool m_callTimestampPending = false;
    std::int64_t m_callTimestamp = 0;
    std::int64_t m_expectedDts = -900000;
    std::int64_t m_lastDuration = 3003;
    CPtsReorderWindow m_reorder;
};
