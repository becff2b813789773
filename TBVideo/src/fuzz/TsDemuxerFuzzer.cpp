// libFuzzer entry for the transport-stream demuxer: the input is fed in one piece and in pieces of
// a size the input chooses; both ways must deliver the same access units, none larger than the
// demuxer's buffer. An odd first byte puts a PAT and a PMT naming H.264 on PID 0x100 in front, so that
// the access-unit assembly is reached without the fuzzer having to find the tables first. The
// packets are also handed to the assembly one by one, each in a block of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TBVideo/src/Demuxer/CDemuxerImp.h"
#include "TBVideo/src/Demuxer/CH264TsDemuxer.h"
#include "TBVideo/src/Demuxer/IDemuxerSink.h"
#include "TBVideo/src/tests/SyntheticTsPackets.h"

namespace {

struct FuzzUnit {
    bool keyFrame;
    std::vector<std::uint8_t> data;
    std::int64_t pts;
    bool operator==(const FuzzUnit&) const = default;
};

class FuzzUnitRecorder : public IDemuxerSink {
public:
    void OnDemuxedData(bool keyFrame, const std::uint8_t* data, std::int32_t length, std::int64_t pts) override
    {
        if (length <= 0 || length > CH264TsDemuxer::kBufferCapacity) {
            __builtin_trap();
        }
        units.push_back({keyFrame, std::vector<std::uint8_t>(data, data + length), pts});
    }
    std::vector<FuzzUnit> units;
};

// The PMT lies on a PID of its own: packets of a PMT's PID never reach the access-unit assembly.
std::vector<std::uint8_t> FuzzTables()
{
    constexpr int kPmtPid = 0x1000;
    std::vector<std::uint8_t> tables;
    SyntheticTsPackets::Append(tables, SyntheticTsPackets::Pat(kPmtPid));
    SyntheticTsPackets::Append(tables, SyntheticTsPackets::Pmt(kPmtPid, {{0x1B, 0x100}}));
    return tables;
}

std::vector<FuzzUnit> FuzzDemux(const std::vector<std::uint8_t>& stream, std::size_t piece)
{
    FuzzUnitRecorder sink;
    CDemuxerImp demuxer;
    demuxer.Configure(IDemuxer::kTypeTransportStream, &sink);
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        std::size_t length = std::min(piece, stream.size() - at);
        demuxer.InputData(stream.data() + at, static_cast<std::int32_t>(length));
    }
    return sink.units;
}

// Every packet's body straight to the access-unit assembly, each in a block of its own size, so that
// the address sanitizer sees any read past a packet.
void FuzzPayloads(const std::vector<std::uint8_t>& stream)
{
    FuzzUnitRecorder sink;
    CH264TsDemuxer demuxer(&sink, ITsDemuxerBase::kStreamTypeH264);
    for (std::size_t at = 0; at + TsPacketHeader::kPacketSize <= stream.size(); at += TsPacketHeader::kPacketSize) {
        TsPacketHeader header = TsPacketHeader::Read(stream.data() + at);
        std::vector<std::uint8_t> body(stream.begin() + static_cast<std::ptrdiff_t>(at + TsPacketHeader::kHeaderSize),
                                       stream.begin() + static_cast<std::ptrdiff_t>(at + TsPacketHeader::kPacketSize));
        demuxer.OnPayload(header, body.data(), static_cast<std::int32_t>(body.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    std::vector<std::uint8_t> stream;
    if ((data[0] & 1) != 0) {
        stream = FuzzTables();
    }
    std::size_t piece = 1 + data[1] % 200;
    stream.insert(stream.end(), data + 2, data + size);
    if (FuzzDemux(stream, stream.size() + 1) != FuzzDemux(stream, piece)) {
        __builtin_trap();
    }
    FuzzPayloads(stream);
    return 0;
}
