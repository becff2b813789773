#include "TBVideo/src/tests/MuxerTestMedia.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace muxertest {

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0; }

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
    const int result = pclose(pipe);
    if (status != nullptr) *status = result;
    return output;
}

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
    Run("ffmpeg -nostdin -v error -y " + arguments + " " + file + " 2>&1", &status);
    return status == 0 ? ReadFile(file) : Bytes{};
}

std::vector<ProbedPacket> ProbePackets(const std::string& file, const std::string& stream) {
    const std::string output = Run("ffprobe -v error -select_streams " + stream +
                                   " -show_entries packet=size,flags,pts_time,dts_time -of csv=p=0:nk=0 " + file);
    std::vector<ProbedPacket> packets;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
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

std::vector<Bytes> SplitBySizes(const Bytes& stream, const std::vector<ProbedPacket>& packets) {
    std::vector<Bytes> units;
    std::size_t offset = 0;
    for (const auto& packet : packets) {
        const auto size = static_cast<std::size_t>(packet.size);
        if (offset + size > stream.size()) break;
        units.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(offset),
                           stream.begin() + static_cast<std::ptrdiff_t>(offset + size));
        offset += size;
    }
    return units;
}

}  // namespace muxertest
