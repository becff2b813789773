/*
 * Builds a PAT or PMT as one complete transport packet. Both encoders check first that the section
 * fits, then let psiBegin write the packet header, append their fields through a moving output
 * pointer, and end with psiFinish. That last step has to come after all fields, because the
 * section length and the CRC depend on them.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/Utils/PsiTables.h"

#include "TBVideo/src/Muxer/TSMuxer/src/Utils/Crc32Mpeg2.h"

#include <cstring>

namespace {

constexpr int kPsiMaxSection = 183;  // what is left of a packet after header and pointer_field

// Header and pointer_field; answers where the section starts.
int psiBegin(std::uint16_t pid, std::uint8_t packet[kTsPacketSize]) {
    // Filling the packet with 0xFF first means whatever follows the section is already stuffing,
    // so no encoder has to pad.
    std::memset(packet, 0xFF, kTsPacketSize);
    packet[0] = 0x47;
    packet[1] = static_cast<std::uint8_t>(0x40 | ((pid >> 8) & 0x1F));
    packet[2] = static_cast<std::uint8_t>(pid & 0xFF);
    packet[3] = 0x10;
    packet[4] = 0;  // pointer_field
    return 5;
}

void psiPut16(std::uint8_t*& out, std::uint16_t value) {
    *out++ = static_cast<std::uint8_t>(value >> 8);
    *out++ = static_cast<std::uint8_t>(value & 0xFF);
}

// Fills in section_length and appends the CRC over the section.
void psiFinish(std::uint8_t* section, std::uint8_t*& out) {
    // The length counts what follows its own field: the 3 bytes up to there are taken off and the
    // 4 CRC bytes, not yet written, are added. A PAT with one program has 12 bytes here, giving
    // 13. It must be stored before the CRC runs, since the CRC covers it.
    const auto sectionLength = static_cast<std::uint16_t>(out - section - 3 + 4);
    section[1] = static_cast<std::uint8_t>(0xB0 | ((sectionLength >> 8) & 0x0F));
    section[2] = static_cast<std::uint8_t>(sectionLength & 0xFF);
    const std::uint32_t crc = Crc32Mpeg2(section, static_cast<std::size_t>(out - section));
    for (int shift = 24; shift >= 0; shift -= 8) *out++ = static_cast<std::uint8_t>(crc >> shift);
}

}  // namespace

bool encode_PAT(const PAT_Info& info, std::uint8_t packet[kTsPacketSize]) {
    constexpr std::size_t kMaxPrograms = 40;
    // Forty programs make 8 + 40 * 4 + 4 = 172 bytes, within the 183 available. A refusal leaves
    // the packet untouched.
    if (info.programs.size() > kMaxPrograms) return false;
    std::uint8_t* const section = packet + psiBegin(0, packet);
    std::uint8_t* out = section;
    *out++ = 0x00;  // table_id
    out += 2;       // section_length
    psiPut16(out, info.transportStreamId);
    *out++ = static_cast<std::uint8_t>(0xC0 | ((info.version & 0x1F) << 1) | 0x01);
    *out++ = 0;  // section_number
    *out++ = 0;  // last_section_number
    for (const auto& program : info.programs) {
        psiPut16(out, program.programNumber);
        psiPut16(out, static_cast<std::uint16_t>(0xE000 | (program.pid & 0x1FFF)));
    }
    psiFinish(section, out);
    return true;
}

bool encode_PMT(const PMT_Info& info, std::uint16_t pmtPid, std::uint8_t packet[kTsPacketSize]) {
    // Twelve fixed bytes before the streams plus the 4-byte CRC; each stream adds 5 bytes and its
    // descriptors. One stream without descriptors gives 21, and at most 33 such streams fit.
    std::size_t length = 12 + 4;
    for (const auto& stream : info.streams) {
        if (stream.descriptors.size() > MAX_NUM_BYTES_DESCRIPTOR) return false;
        length += 5 + stream.descriptors.size();
    }
    if (length > kPsiMaxSection) return false;
    std::uint8_t* const section = packet + psiBegin(pmtPid, packet);
    std::uint8_t* out = section;
    *out++ = 0x02;  // table_id
    out += 2;       // section_length
    psiPut16(out, info.programNumber);
    *out++ = static_cast<std::uint8_t>(0xC0 | ((info.version & 0x1F) << 1) | 0x01);
    *out++ = 0;
    *out++ = 0;
    psiPut16(out, static_cast<std::uint16_t>(0xE000 | (info.pcrPid & 0x1FFF)));
    psiPut16(out, 0xF000);  // program_info_length 0
    for (const auto& stream : info.streams) {
        *out++ = stream.streamType;
        psiPut16(out, static_cast<std::uint16_t>(0xE000 | (stream.pid & 0x1FFF)));
        psiPut16(out, static_cast<std::uint16_t>(0xF000 | stream.descriptors.size()));
        for (const auto byte : stream.descriptors) *out++ = byte;
    }
    psiFinish(section, out);
    return true;
}
