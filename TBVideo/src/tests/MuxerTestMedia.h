#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"

#include <cstdint>
#include <string>
#include <vector>

// Media made by ffmpeg for the muxer's tests, and what ffprobe reads back.
namespace muxertest {

using Bytes = std::vector<std::uint8_t>;

bool HaveFfmpeg();
// Standard output of a shell command; its exit status in status.
std::string Run(const std::string& command, int* status = nullptr);
// Runs "ffmpeg -v error -y <arguments> <file>" in the working folder and answers the file's bytes.
Bytes MakeMedia(const std::string& arguments, const std::string& file);
Bytes ReadFile(const std::string& file);
void WriteFile(const std::string& file, const Bytes& bytes);

struct ProbedPacket {
    std::int64_t size = 0;
    bool key = false;
    double ptsSeconds = 0;  // NaN when absent
    double dtsSeconds = 0;
};
// ffprobe -show_packets of the first stream of the selector ("v:0", "a:0").
std::vector<ProbedPacket> ProbePackets(const std::string& file, const std::string& stream);

// Records what a parser delivers.
class RecordingCallbacks : public IElementaryStreamParserCallbacks {
public:
    std::int32_t ReceiveAccessUnitData(const std::uint8_t* data, std::int32_t n) override;
    bool ReceiveAccessUnitInfo(const AccessUnitInfo_t& record) override;
    void ReadClock(std::int64_t& outputTime, std::int64_t& newestInputTime) override;
    void AddRef() override { ++references; }
    void Release() override { --references; }

    // The access units that were not discarded, with their bytes.
    std::vector<AccessUnitInfo_t> Kept() const;
    std::vector<Bytes> KeptBytes() const;
    std::int64_t RecordedBytes() const;

    Bytes data;
    std::vector<AccessUnitInfo_t> records;
    int references = 0;
};

// One transport packet as a reader sees it.
struct TsPacket {
    std::uint16_t pid = 0;
    bool unitStart = false;
    int continuityCounter = 0;
    bool hasPayload = false;
    int adaptationLength = -1;  // -1 without an adaptation field
    bool randomAccess = false;
    bool hasPcr = false;
    std::int64_t pcrBase = 0;
    std::uint32_t arrivalStamp = 0;  // 192-byte packets only
    Bytes payload;
};
// Every packet of a stream of 188- or 192-byte packets; stops at the first that lacks its sync byte.
std::vector<TsPacket> ParseTs(const Bytes& stream, int packetSize = 188);

// One PES packet put together from the packets of its PID.
struct Pes {
    std::uint8_t streamId = 0;
    int packetLength = 0;
    int ptsDtsFlags = 0;
    std::int64_t pts = -1;
    std::int64_t dts = -1;
    bool randomAccess = false;
    int packets = 0;
    Bytes payload;
};
std::vector<Pes> CollectPes(const std::vector<TsPacket>& packets, std::uint16_t pid);

// The sizes ffprobe finds split a raw stream into its access units.
std::vector<Bytes> SplitBySizes(const Bytes& stream, const std::vector<ProbedPacket>& packets);

}  // namespace muxertest
