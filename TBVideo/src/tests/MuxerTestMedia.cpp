/*
 * Makes media with ffmpeg, records what an elementary stream parser delivers, and takes transport
 * streams apart independently of the muxer. ProbePackets supplies the sizes by which SplitBySizes
 * cuts a raw stream, and ParseTs supplies the packets from which CollectPes rebuilds the PES units
 * of one PID. RecordingCallbacks keeps bytes and records in two separate lists, tied together only
 * by the record sizes in order of arrival. A failed command or a stream cut short shows up as an
 * empty or shorter result.
 */
#include "TBVideo/src/tests/MuxerTestMedia.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace muxertest {

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0; }

// Only standard output is captured, so a command that should deliver its error text too has to
// redirect it. The status is the raw value from pclose, not a decoded exit code: 0 means success,
// and -1 also stands for a pipe that could not be opened.
std::string Run(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr) *status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // Reading to the end comes first; closing the pipe while the command still writes could make
    // it fail. pclose then waits for the command, so its output file is complete when Run returns.
    const int result = pclose(pipe);
    if (status != nullptr) *status = result;
    return output;
}

// A file that cannot be opened gives the same empty result as an empty file.
Bytes ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes MakeMedia(const std::string& arguments, const std::string& file) {
    int status = 0;
    // Without -nostdin ffmpeg would read keys from the terminal that runs the tests.
    Run("ffmpeg -nostdin -v error -y " + arguments + " " + file + " 2>&1", &status);
    return status == 0 ? ReadFile(file) : Bytes{};
}

std::vector<ProbedPacket> ProbePackets(const std::string& file, const std::string& stream) {
    // nk=0 keeps the key names in the output, so the fields are matched by name and their order
    // does not matter.
    const std::string output = Run("ffprobe -v error -select_streams " + stream +
                                   " -show_entries packet=size,flags,pts_time,dts_time -of csv=p=0:nk=0 " + file);
    std::vector<ProbedPacket> packets;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("size=") == std::string::npos) continue;  // separators
        ProbedPacket packet;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) {
            const auto equals = field.find('=');
            if (equals == std::string::npos) continue;
            const std::string key = field.substr(0, equals);
            const std::string value = field.substr(equals + 1);
            const double number = value == "N/A" ? std::nan("") : std::atof(value.c_str());
            if (key == "size") packet.size = static_cast<std::int64_t>(number);
            if (key == "flags") packet.key = value.find('K') != std::string::npos;
            if (key == "pts_time") packet.ptsSeconds = number;
            if (key == "dts_time") packet.dtsSeconds = number;
        }
        packets.push_back(packet);
    }
    return packets;
}

// Returning n tells the parser that all bytes were taken.
std::int32_t RecordingCallbacks::ReceiveAccessUnitData(const std::uint8_t* bytes, std::int32_t n) {
    data.insert(data.end(), bytes, bytes + n);
    return n;
}

bool RecordingCallbacks::ReceiveAccessUnitInfo(const AccessUnitInfo_t& record) {
    records.push_back(record);
    return true;
}

void RecordingCallbacks::ReadClock(std::int64_t& outputTime, std::int64_t& newestInputTime) {
    outputTime = 0;
    newestInputTime = 0;
}

std::vector<AccessUnitInfo_t> RecordingCallbacks::Kept() const {
    std::vector<AccessUnitInfo_t> kept;
    for (const auto& record : records)
        if ((record.flags & AccessUnitInfo_t::kDiscard) == 0) kept.push_back(record);
    return kept;
}

// The offset moves past discarded records too, because their bytes are also in data. Sizes 3, 2
// (discarded) and 4 give the ranges 0 to 3 and 5 to 9.
std::vector<Bytes> RecordingCallbacks::KeptBytes() const {
    std::vector<Bytes> units;
    std::size_t offset = 0;
    for (const auto& record : records) {
        if ((record.flags & AccessUnitInfo_t::kDiscard) == 0)
            units.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(offset),
                               data.begin() + static_cast<std::ptrdiff_t>(offset + static_cast<std::size_t>(record.size)));
        offset += static_cast<std::size_t>(record.size);
    }
    return units;
}

std::int64_t RecordingCallbacks::RecordedBytes() const {
    std::int64_t total = 0;
    for (const auto& record : records) total += record.size;
    return total;
}

std::vector<TsPacket> ParseTs(const Bytes& stream, int packetSize) {
    std::vector<TsPacket> packets;
    // 0 for plain packets, 4 for 192-byte packets, whose big-endian arrival stamp precedes the
    // sync byte.
    const int prefix = packetSize - 188;
    for (std::size_t offset = 0; offset + static_cast<std::size_t>(packetSize) <= stream.size(); offset += static_cast<std::size_t>(packetSize)) {
        const std::uint8_t* p = stream.data() + offset + prefix;
        if (p[0] != 0x47) break;
        TsPacket packet;
        for (int i = 0; i < prefix; ++i) packet.arrivalStamp = (packet.arrivalStamp << 8) | stream[offset + static_cast<std::size_t>(i)];
        packet.pid = static_cast<std::uint16_t>(((p[1] & 0x1F) << 8) | p[2]);
        packet.unitStart = (p[1] & 0x40) != 0;
        packet.continuityCounter = p[3] & 0x0F;
        packet.hasPayload = (p[3] & 0x10) != 0;
        int position = 4;
        if (p[3] & 0x20) {
            packet.adaptationLength = p[4];
            if (packet.adaptationLength > 0) {
                packet.randomAccess = (p[5] & 0x40) != 0;
                packet.hasPcr = (p[5] & 0x10) != 0;
                // The base has 33 bits: four whole bytes and the top bit of the fifth. The 27 MHz
                // extension is not read.
                if (packet.hasPcr)
                    packet.pcrBase = (std::int64_t{p[6]} << 25) | (p[7] << 17) | (p[8] << 9) | (p[9] << 1) | (p[10] >> 7);
            }
            // The length byte does not count itself. A length of 183 moves position to 188, which
            // leaves no payload.
            position += 1 + packet.adaptationLength;
        }
        if (packet.hasPayload && position < 188) packet.payload.assign(p + position, p + 188);
        packets.push_back(std::move(packet));
    }
    return packets;
}

namespace {

// The 33 bits lie in groups of 3, 8, 7, 8 and 7, with marker bits between that the shifts drop.
// The bytes 21 00 05 BF 21 give 65536 + 24448 + 16 = 90000, one second at 90 kHz.
std::int64_t pesTime(const std::uint8_t* p) {
    return (std::int64_t{(p[0] >> 1) & 0x07} << 30) | (p[1] << 22) | ((p[2] >> 1) << 15) | (p[3] << 7) | (p[4] >> 1);
}

}  // namespace

std::vector<Pes> CollectPes(const std::vector<TsPacket>& packets, std::uint16_t pid) {
    std::vector<Pes> units;
    for (const auto& packet : packets) {
        if (packet.pid != pid) continue;
        if (packet.unitStart) {
            const Bytes& b = packet.payload;
            Pes pes;
            if (b.size() < 9 || b[0] != 0 || b[1] != 0 || b[2] != 1) continue;
            pes.streamId = b[3];
            pes.packetLength = (b[4] << 8) | b[5];
            pes.ptsDtsFlags = b[7] >> 6;
            pes.randomAccess = packet.randomAccess;
            // Nine fixed bytes, then as many as b[8] says: with a PTS alone that is 5, so the
            // payload starts at 14.
            const std::size_t headerEnd = 9u + b[8];
            // Flags of 2 mean a PTS alone, 3 a PTS followed by a DTS five bytes later. A time that
            // is absent stays -1.
            if (pes.ptsDtsFlags >= 2) pes.pts = pesTime(&b[9]);
            if (pes.ptsDtsFlags == 3) pes.dts = pesTime(&b[14]);
            pes.payload.assign(b.begin() + static_cast<std::ptrdiff_t>(headerEnd), b.end());
            pes.packets = 1;
            units.push_back(std::move(pes));
        } else if (!units.empty()) {
            // Packets that come before the first unit start of the PID are dropped, since they
            // have no unit to join.
            units.back().payload.insert(units.back().payload.end(), packet.payload.begin(), packet.payload.end());
            ++units.back().packets;
        }
    }
    return units;
}

std::vector<Bytes> SplitBySizes(const Bytes& stream, const std::vector<ProbedPacket>& packets) {
    std::vector<Bytes> units;
    std::size_t offset = 0;
    for (const auto& packet : packets) {
        const auto size = static_cast<std::size_t>(packet.size);
        // Stops at the first size that runs past the end: sizes 100 and 50 over 120 bytes give one
        // unit, and the last 20 bytes are left out.
        if (offset + size > stream.size()) break;
        units.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(offset),
                           stream.begin() + static_cast<std::ptrdiff_t>(offset + size));
        offset += size;
    }
    return units;
}

}  // namespace muxertest
