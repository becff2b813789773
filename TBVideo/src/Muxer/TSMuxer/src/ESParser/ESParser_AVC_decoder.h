#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcBitReader.h"

#include <cstdint>
#include <optional>

// The values of a sequence parameter set the H.264 parser needs for slice headers and timing.
struct AvcSequenceParameters {
    std::uint32_t profileIdc = 0;
    std::uint32_t levelIdc = 0;
    std::uint32_t id = 0;
    bool separateColourPlane = false;
    std::uint32_t log2MaxFrameNum = 4;
    std::uint32_t picOrderCntType = 0;
    std::uint32_t log2MaxPicOrderCntLsb = 4;
    bool frameMbsOnly = true;
    bool timingInfoPresent = false;
    std::uint32_t numUnitsInTick = 0;
    std::uint32_t timeScale = 0;
    bool fixedFrameRate = false;
    bool hrdPresent = false;  // NAL or VCL HRD parameters: picture timing carries the two delays
    std::uint32_t cpbRemovalDelayLength = 24;
    std::uint32_t dpbOutputDelayLength = 24;
    bool picStructPresent = false;

    // Ticks of 90 kHz per field, or 0 without usable timing information.
    std::int64_t FieldDuration() const;
};

struct AvcSliceHeader {
    std::uint32_t firstMbInSlice = 0;
    std::uint32_t sliceType = 0;
    std::uint32_t frameNum = 0;
    bool fieldPic = false;
    bool bottomField = false;
};

struct AvcSeiInfo {
    std::optional<int> fields;  // from a picture-timing message with pic_struct
    bool recoveryPoint = false;
};

// Decodes the headers of H.264 NAL units (payload after the one-byte NAL header). Each answers
// nothing when the bits are malformed or run out.
class CAvcHeaderDecoder {
public:
    static std::optional<AvcSequenceParameters> DecodeSps(const std::uint8_t* payload, std::int32_t length);
    static std::optional<AvcSliceHeader> DecodeSliceHeader(const std::uint8_t* payload, std::int32_t length,
                                                           bool idr, const AvcSequenceParameters& sps);
    // The same, for a payload followed by at least CAvcBitReader::kPadding more readable bytes:
    // read where it lies, without a copy, unless the bytes read hold a 0x03.
    static std::optional<AvcSliceHeader> DecodePaddedSliceHeader(const std::uint8_t* payload, std::int32_t length,
                                                                 bool idr, const AvcSequenceParameters& sps);
    // What the readable messages tell; a message cut short or malformed ends the reading.
    static AvcSeiInfo DecodeSei(const std::uint8_t* payload, std::int32_t length,
                                               const std::optional<AvcSequenceParameters>& sps);
    // Fields a picture lasts for a pic_struct value; above 8 counts as a frame.
    static int FieldsOfPicStruct(std::uint32_t picStruct);

};
