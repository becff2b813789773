/*
 * Buffers stream bytes, finds packets by their sync byte and routes each by its PID. Routing goes
 * through stages: nothing but the PAT is looked at until one is stored, the PAT then tells which
 * PIDs carry PMTs, and a PMT supplies the video PID whose packets go to OnPayload. Init must come
 * before InputData, which runs the parsing, and so OnPayload, before it returns. Stored tables are
 * kept until Release, and later copies are ignored.
 */
#include "TBVideo/src/Demuxer/ITsDemuxerBase.h"

#include <algorithm>
#include <cstring>

#include "TBVideo/src/Demuxer/TsByteReader.h"

namespace {

constexpr std::int32_t kTsDemuxPatPid = 0;
constexpr std::uint8_t kTsDemuxPatTableId = 0x00;
constexpr std::uint8_t kTsDemuxPmtTableId = 0x02;
// Bytes of a section after its section_length field that are not entries: the five header bytes
// and the CRC_32.
constexpr std::int32_t kTsDemuxSectionHeaderAfterLength = 5;
constexpr std::int32_t kTsDemuxCrcSize = 4;
// PCR_PID and program_info_length, before a PMT's entries.
constexpr std::int32_t kTsDemuxPmtProgramFields = 4;

}  // namespace

bool ITsDemuxerBase::Init()
{
    if (m_input) {
        return false;
    }
    m_input = std::make_unique<std::uint8_t[]>(kInputCapacity);
    m_inputFill = 0;
    return true;
}

bool ITsDemuxerBase::InputData(const std::uint8_t* data, std::int32_t length)
{
    if (!m_input || data == nullptr || length <= 0) {
        return false;
    }
    // Parsing leaves less than one packet behind, so input longer than the buffer goes in pieces.
    while (length > 0) {
        // With 100 bytes left over from the last call, the first piece is at most 511900 bytes.
        std::int32_t piece = std::min(length, kInputCapacity - m_inputFill);
        std::memcpy(m_input.get() + m_inputFill, data, static_cast<std::size_t>(piece));
        m_inputFill += piece;
        data += piece;
        length -= piece;
        ParseBufferedPackets();
    }
    return true;
}

void ITsDemuxerBase::Release()
{
    m_pat.reset();
    m_pmts.clear();
    m_input.reset();
    m_inputFill = 0;
}

// Bytes before a sync byte are skipped. With 400 buffered bytes and sync bytes at 0, 188 and 376,
// two packets are parsed and the last 24 bytes move to the front, where the next input is
// appended.
void ITsDemuxerBase::ParseBufferedPackets()
{
    std::uint8_t* buffer = m_input.get();
    std::int32_t position = 0;
    for (;;) {
        auto* sync = static_cast<std::uint8_t*>(std::memchr(buffer + position, TsPacketHeader::kSyncByte,
                                                            static_cast<std::size_t>(m_inputFill - position)));
        if (sync == nullptr) {
            m_inputFill = 0;
            return;
        }
        position = static_cast<std::int32_t>(sync - buffer);
        std::int32_t left = m_inputFill - position;
        if (left < TsPacketHeader::kPacketSize) {
            // Source and destination may overlap, which memcpy does not allow.
            std::memmove(buffer, sync, static_cast<std::size_t>(left));
            m_inputFill = left;
            return;
        }
        ParsePacket(sync);
        position += TsPacketHeader::kPacketSize;
    }
}

void ITsDemuxerBase::ParsePacket(const std::uint8_t* packet)
{
    TsPacketHeader header = TsPacketHeader::Read(packet);
    if (!m_pat) {
        if (header.Pid == kTsDemuxPatPid) {
            ReadPat(header, packet);
        }
        return;
    }
    if (!IsPmtPid(header.Pid)) {
        // While no video PID is known, m_videoPid is -1 and matches no packet, since a PID read
        // from a header is never negative.
        if (header.Pid == m_videoPid) {
            OnPayload(header, packet + TsPacketHeader::kHeaderSize,
                      TsPacketHeader::kPacketSize - TsPacketHeader::kHeaderSize);
        }
        return;
    }
    // A PMT PID is absent from the map until its table was read completely, so a failed read is
    // tried again.
    if (m_pmts.count(header.Pid) == 0) {
        ReadPmt(header, packet);
    }
}

bool ITsDemuxerBase::SkipToSection(const TsPacketHeader& header, TsByteReader& reader)
{
    if (!header.HasPayload()) {
        return false;
    }
    if (header.HasAdaptationField()) {
        // U8 takes the length byte itself, then Skip passes that many bytes. The pointer field
        // below works the same way.
        reader.Skip(reader.U8());
    }
    if (header.PayloadUnitStartIndicator) {
        reader.Skip(reader.U8());
    }
    return !reader.Failed();
}

void ITsDemuxerBase::ReadPat(const TsPacketHeader& header, const std::uint8_t* packet)
{
    TsByteReader reader(packet + TsPacketHeader::kHeaderSize, TsPacketHeader::kPacketSize - TsPacketHeader::kHeaderSize);
    if (!SkipToSection(header, reader)) {
        return;
    }
    auto pat = std::make_unique<TsPatRecord>();
    pat->TableId = reader.U8();
    std::uint16_t lengthField = reader.U16();
    // The top bit is the syntax flag and the low 12 bits are the length: 0xB00D means flag set, 13
    // bytes.
    pat->SectionSyntaxIndicator = (lengthField & 0x8000) != 0;
    pat->SectionLength = lengthField & 0x0FFF;
    // A section continued in a later packet is not read; conference streams carry short tables.
    if (reader.Failed() || pat->TableId != kTsDemuxPatTableId ||
        pat->SectionLength < kTsDemuxSectionHeaderAfterLength + kTsDemuxCrcSize || !reader.Has(pat->SectionLength)) {
        return;
    }
    pat->TransportStreamId = reader.U16();
    std::uint8_t version = reader.U8();
    pat->VersionNumber = (version >> 1) & 0x1F;
    pat->CurrentNextIndicator = (version & 0x01) != 0;
    pat->SectionNumber = reader.U8();
    pat->LastSectionNumber = reader.U8();
    // Each entry is a 16-bit program number and a 16-bit field with the PID in its low 13 bits. A
    // length of 17 leaves 17 - 5 - 4 = 8 bytes, so two entries. The length was checked above, so
    // these reads cannot fail.
    std::int32_t entries = (pat->SectionLength - kTsDemuxSectionHeaderAfterLength - kTsDemuxCrcSize) / 4;
    for (std::int32_t i = 0; i < entries; ++i) {
        std::int32_t program = reader.U16();
        pat->PmtPidByProgram[program] = reader.U16() & 0x1FFF;
    }
    pat->Crc32 = reader.U32();
    m_pat = std::move(pat);
}

void ITsDemuxerBase::ReadPmt(const TsPacketHeader& header, const std::uint8_t* packet)
{
    TsByteReader reader(packet + TsPacketHeader::kHeaderSize, TsPacketHeader::kPacketSize - TsPacketHeader::kHeaderSize);
    if (!SkipToSection(header, reader)) {
        return;
    }
    // Filled locally and stored only at the end, so a table that fails midway leaves no trace in
    // m_pmts or m_videoPid.
    TsPmtRecord pmt;
    pmt.TableId = reader.U8();
    std::uint16_t lengthField = reader.U16();
    pmt.SectionSyntaxIndicator = (lengthField & 0x8000) != 0;
    pmt.SectionLength = lengthField & 0x0FFF;
    if (reader.Failed() || pmt.TableId != kTsDemuxPmtTableId ||
        pmt.SectionLength < kTsDemuxSectionHeaderAfterLength + kTsDemuxPmtProgramFields + kTsDemuxCrcSize || !reader.Has(pmt.SectionLength)) {
        return;
    }
    // From here on the reader is bounded by the section, so no entry can run into the next one.
    TsByteReader section(reader.Current(), pmt.SectionLength);
    pmt.ProgramNumber = section.U16();
    std::uint8_t version = section.U8();
    pmt.VersionNumber = (version >> 1) & 0x1F;
    pmt.CurrentNextIndicator = (version & 0x01) != 0;
    pmt.SectionNumber = section.U8();
    pmt.LastSectionNumber = section.U8();
    pmt.PcrPid = section.U16() & 0x1FFF;
    pmt.ProgramInfoLength = section.U16() & 0x0FFF;
    section.Skip(pmt.ProgramInfoLength);
    std::int32_t videoPid = -1;
    // The last four bytes are the CRC, so entries are read only while more than that remains.
    while (!section.Failed() && section.Remaining() > kTsDemuxCrcSize) {
        TsPmtRecord::ElementaryStream stream;
        stream.StreamType = section.U8();
        stream.ElementaryPid = section.U16() & 0x1FFF;
        stream.EsInfoLength = section.U16() & 0x0FFF;
        section.Skip(stream.EsInfoLength);
        if (section.Failed()) {
            break;
        }
        // The first matching stream wins; later ones are recorded but not selected.
        if (videoPid < 0 && stream.StreamType == m_wantedStreamType) {
            videoPid = stream.ElementaryPid;
        }
        pmt.StreamsByPid[stream.ElementaryPid] = stream;
    }
    pmt.Crc32 = section.U32();
    if (section.Failed()) {
        return;  // a broken table is read again from its next copy
    }
    // A PID chosen from an earlier PMT is kept, even if this table lists another matching stream.
    if (m_videoPid < 0) {
        m_videoPid = videoPid;
    }
    m_pmts[header.Pid] = std::move(pmt);
}

// Needs m_pat to be set; ParsePacket returns earlier when it is not. The map is keyed by program
// number, so its values are searched.
bool ITsDemuxerBase::IsPmtPid(std::int32_t pid) const
{
    return std::any_of(m_pat->PmtPidByProgram.begin(), m_pat->PmtPidByProgram.end(),
                       [pid](const auto& entry) { return entry.second == pid; });
}
