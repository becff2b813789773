/*
 * Reads the header fields that access-unit detection and timing need from SPS, slice and SEI
 * payloads, each starting after the NAL header byte. Fields are read in stream order and unwanted
 * ones are read and dropped, since leaving one out would shift those that follow. A bad value ends
 * the decoding at once or fails the bit reader, whose failed state is checked before a result is
 * used. Slice headers and picture-timing messages have field widths set by the SPS, so that must
 * be decoded first.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_AVC_decoder.h"

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcRbsp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

// Length of one field in 90 kHz ticks, rounded down: 1001 units at a time scale of 60000 give
// 1501. Answers 0 when the SPS has no usable timing, and the parser then falls back on other
// durations.
std::int64_t AvcSequenceParameters::FieldDuration() const {
    if (!timingInfoPresent || numUnitsInTick == 0 || timeScale == 0) return 0;
    return std::int64_t{numUnitsInTick} * 90000 / timeScale;
}

namespace {

// These profiles carry chroma format, bit depths and scaling lists in the SPS; a wrong answer
// misaligns the fields after them.
bool avcProfileHasChromaInfo(std::uint32_t profile) {
    static constexpr std::array<std::uint32_t, 13> profiles{100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
    for (auto p : profiles)
        if (p == profile) return true;
    return profile == 144;  // the withdrawn 4:4:4 profile
}

void avcSkipScalingList(CAvcBitReader& reader, int size) {
    std::int32_t last = 8;
    std::int32_t next = 8;
    for (int i = 0; i < size && !reader.failed(); ++i) {
        if (next != 0) {
            const std::int32_t delta = reader.Se();
            if (delta < -128 || delta > 127) {
                reader.Bits(33);  // out of range: mark the reader failed
                return;
            }
            // Once next is 0, no more deltas are in the stream and last repeats for the rest. A
            // first delta of -8 gives (8 - 8 + 256) % 256 = 0, so only one value is read.
            next = (last + delta + 256) % 256;
        }
        last = next == 0 ? last : next;
    }
}

// Reads hrd_parameters(); answers the lengths of the two picture-timing delays.
void avcReadHrd(CAvcBitReader& reader, AvcSequenceParameters& sps) {
    const std::uint32_t cpbCount = reader.Ue() + 1;
    if (cpbCount > 32) {
        reader.Bits(33);
        return;
    }
    reader.Bits(4);
    reader.Bits(4);
    for (std::uint32_t i = 0; i < cpbCount && !reader.failed(); ++i) {
        reader.Ue();
        reader.Ue();
        reader.Flag();
    }
    reader.Bits(5);
    // Stored minus one, so the lengths are 1 to 32 bits. When NAL and VCL parameters are both
    // present, the second call overwrites what the first one set.
    sps.cpbRemovalDelayLength = reader.Bits(5) + 1;
    sps.dpbOutputDelayLength = reader.Bits(5) + 1;
    reader.Bits(5);
    sps.hrdPresent = true;
}

void avcReadVui(CAvcBitReader& reader, AvcSequenceParameters& sps) {
    if (reader.Flag()) {             // aspect_ratio_info_present_flag
        if (reader.Bits(8) == 255) { // Extended_SAR
            reader.Bits(16);
            reader.Bits(16);
        }
    }
    if (reader.Flag()) reader.Flag();  // overscan
    if (reader.Flag()) {               // video_signal_type_present_flag
        reader.Bits(4);
        if (reader.Flag()) reader.Bits(24);
    }
    if (reader.Flag()) {  // chroma_loc_info_present_flag
        reader.Ue();
        reader.Ue();
    }
    sps.timingInfoPresent = reader.Flag();
    if (sps.timingInfoPresent) {
        sps.numUnitsInTick = reader.Bits(32);
        sps.timeScale = reader.Bits(32);
        sps.fixedFrameRate = reader.Flag();
    }
    const bool nalHrd = reader.Flag();
    if (nalHrd) avcReadHrd(reader, sps);
    const bool vclHrd = reader.Flag();
    if (vclHrd) avcReadHrd(reader, sps);
    if (nalHrd || vclHrd) reader.Flag();  // low_delay_hrd_flag
    // What follows in the VUI is not needed here and stays unread.
    sps.picStructPresent = reader.Flag();
}

// Whether the first n bytes hold a 0x03; the eight bytes from bytes on must be readable. Asked for
// every slice, and the bytes a slice header's fields take seldom pass eight: looked at all at once.
bool avcHoldsThree(const std::uint8_t* bytes, std::int32_t n) {
    if (n > 8 || std::endian::native != std::endian::little) return std::find(bytes, bytes + n, 0x03) != bytes + n;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    word ^= 0x0303030303030303;  // a 0x03 becomes a zero byte
    // Bytes past n are forced to 0xFF so that they cannot match: n = 3 sets bytes 3 to 7. The
    // guard avoids a shift by 64, which is undefined.
    if (n < 8) word |= ~std::uint64_t{0} << (8 * n);
    // Nonzero exactly when word has a zero byte, the borrow from which sets a high bit that was
    // clear.
    return ((word - 0x0101010101010101) & ~word & 0x8080808080808080) != 0;
}

// Read for every slice: folded into each caller, so that the reader's state stays in registers.
[[gnu::always_inline]] inline std::optional<AvcSliceHeader> avcReadSliceHeader(CAvcBitReader& reader, bool idr,
                                                                             const AvcSequenceParameters& sps) {
    AvcSliceHeader header;
    header.firstMbInSlice = reader.Ue();
    header.sliceType = reader.Ue();
    if (header.sliceType > 9) return std::nullopt;
    if (reader.Ue() > 255) return std::nullopt;  // pic_parameter_set_id
    if (sps.separateColourPlane) reader.Bits(2);
    header.frameNum = reader.Bits(static_cast<int>(sps.log2MaxFrameNum));
    if (!sps.frameMbsOnly) {
        header.fieldPic = reader.Flag();
        if (header.fieldPic) header.bottomField = reader.Flag();
    }
    if (idr) reader.Ue();  // idr_pic_id
    // The value is dropped, but reading it makes a header cut short here fail, and counts its bits
    // in BytesRead.
    if (sps.picOrderCntType == 0) reader.Bits(static_cast<int>(sps.log2MaxPicOrderCntLsb));
    if (reader.failed()) return std::nullopt;
    return header;
}

}  // namespace

std::optional<AvcSequenceParameters> CAvcHeaderDecoder::DecodeSps(const std::uint8_t* payload, std::int32_t length) {
    const CAvcRbsp rbsp(payload, length);
    CAvcBitReader reader = rbsp.Reader();
    AvcSequenceParameters sps;
    sps.profileIdc = reader.Bits(8);
    reader.Bits(8);  // constraint flags
    sps.levelIdc = reader.Bits(8);
    sps.id = reader.Ue();
    if (sps.id > 31) return std::nullopt;
    if (avcProfileHasChromaInfo(sps.profileIdc)) {
        const std::uint32_t chromaFormat = reader.Ue();
        if (chromaFormat > 3) return std::nullopt;
        if (chromaFormat == 3) sps.separateColourPlane = reader.Flag();
        if (reader.Ue() > 6 || reader.Ue() > 6) return std::nullopt;  // bit depths
        reader.Flag();                                                // qpprime_y_zero_transform_bypass_flag
        if (reader.Flag()) {                                          // seq_scaling_matrix_present_flag
            // Twelve lists only for 4:4:4; the first six hold 16 entries, the others 64.
            const int lists = chromaFormat == 3 ? 12 : 8;
            for (int i = 0; i < lists && !reader.failed(); ++i)
                if (reader.Flag()) avcSkipScalingList(reader, i < 6 ? 16 : 64);
        }
    }
    sps.log2MaxFrameNum = reader.Ue() + 4;
    // This width and the one for the picture order count later serve as bit counts in slice
    // headers, so values above the standard's 16 are refused.
    if (sps.log2MaxFrameNum > 16) return std::nullopt;
    sps.picOrderCntType = reader.Ue();
    if (sps.picOrderCntType == 0) {
        sps.log2MaxPicOrderCntLsb = reader.Ue() + 4;
        if (sps.log2MaxPicOrderCntLsb > 16) return std::nullopt;
    } else if (sps.picOrderCntType == 1) {
        reader.Flag();
        reader.Se();
        reader.Se();
        const std::uint32_t cycle = reader.Ue();
        if (cycle > 255) return std::nullopt;
        for (std::uint32_t i = 0; i < cycle && !reader.failed(); ++i) reader.Se();
    } else if (sps.picOrderCntType != 2) {
        return std::nullopt;
    }
    reader.Ue();    // max_num_ref_frames
    reader.Flag();  // gaps_in_frame_num_value_allowed_flag
    reader.Ue();    // pic_width_in_mbs_minus1
    reader.Ue();    // pic_height_in_map_units_minus1
    sps.frameMbsOnly = reader.Flag();
    if (!sps.frameMbsOnly) reader.Flag();  // mb_adaptive_frame_field_flag
    reader.Flag();                         // direct_8x8_inference_flag
    if (reader.Flag()) {                   // frame_cropping_flag
        for (int i = 0; i < 4; ++i) reader.Ue();
    }
    if (reader.Flag()) avcReadVui(reader, sps);
    if (reader.failed()) return std::nullopt;
    return sps;
}

std::optional<AvcSliceHeader> CAvcHeaderDecoder::DecodeSliceHeader(const std::uint8_t* payload, std::int32_t length,
                                                                   bool idr, const AvcSequenceParameters& sps) {
    const CAvcRbsp rbsp(payload, length);
    CAvcBitReader reader = rbsp.Reader();
    return avcReadSliceHeader(reader, idr, sps);
}

// Unlike DecodeSliceHeader, this needs CAvcBitReader::kPadding readable bytes after the payload,
// as m_header in CAVCESParser has.
std::optional<AvcSliceHeader> CAvcHeaderDecoder::DecodePaddedSliceHeader(const std::uint8_t* payload, std::int32_t length,
                                                                         bool idr, const AvcSequenceParameters& sps) {
    // The few bytes a slice header's fields take seldom hold an emulation-prevention byte: they are
    // read where they lie, and read again without those bytes only when one of them is a 0x03.
    CAvcBitReader reader(payload, length);
    const auto header = avcReadSliceHeader(reader, idr, sps);
    // A 0x03 that is no emulation-prevention byte only costs the second reading. A first reading
    // that failed is repeated too, since such a byte may have shifted the fields.
    if (header && !avcHoldsThree(payload, reader.BytesRead())) return header;
    return DecodeSliceHeader(payload, length, idr, sps);
}

AvcSeiInfo CAvcHeaderDecoder::DecodeSei(const std::uint8_t* payload, std::int32_t length,
                                                       const std::optional<AvcSequenceParameters>& sps) {
    const CAvcRbsp rbsp(payload, length);
    CAvcBitReader reader = rbsp.Reader();
    AvcSeiInfo info;
    while (reader.MoreData()) {
        // Type and size are each coded as 0xFF bytes worth 255 plus a last byte: FF 05 means 260.
        std::uint32_t type = 0;
        std::uint32_t byte = 0;
        while ((byte = reader.Bits(8)) == 0xFF && !reader.failed()) type += 255;
        type += byte;
        std::uint32_t size = 0;
        while ((byte = reader.Bits(8)) == 0xFF && !reader.failed()) size += 255;
        size += byte;
        if (reader.failed() || size > static_cast<std::uint32_t>(length)) break;
        if (type == 1 && sps) {  // picture timing
            // A copy, so that SkipBytes below still starts at the message's first byte, however
            // much is read here.
            CAvcBitReader message = reader;
            if (sps->hrdPresent) {
                message.Bits(static_cast<int>(sps->cpbRemovalDelayLength));
                message.Bits(static_cast<int>(sps->dpbOutputDelayLength));
            }
            if (sps->picStructPresent) info.fields = FieldsOfPicStruct(message.Bits(4));
            // A message cut short may have given a false pic_struct, so its field count is
            // dropped.
            if (message.failed()) info.fields.reset();
        } else if (type == 6) {
            info.recoveryPoint = true;
        }
        reader.SkipBytes(static_cast<std::int32_t>(size));  // a message cut short ends the reading
    }
    return info;
}

int CAvcHeaderDecoder::FieldsOfPicStruct(std::uint32_t picStruct) {
    // Values above 8 count as a plain two-field frame. A frame with one field repeated (5 or 6)
    // answers 3, and one shown three times (8) answers 6.
    static constexpr std::array<int, 9> fields{2, 1, 1, 2, 2, 3, 3, 4, 6};
    return picStruct < fields.size() ? fields[picStruct] : 2;
}
