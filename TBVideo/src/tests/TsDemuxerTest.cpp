#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "TBVideo/src/Demuxer/CDemuxerImp.h"
#include "TBVideo/src/Demuxer/CH264TsDemuxer.h"
#include "TBVideo/src/Demuxer/IDemuxerSink.h"
#include "TBVideo/src/tests/FfmpegVideoFiles.h"
#include "TBVideo/src/tests/SyntheticTsPackets.h"

namespace {

using TsBytes = std::vector<std::uint8_t>;
using Ts = SyntheticTsPackets;

struct TsDemuxedUnit {
    bool keyFrame;
    TsBytes data;
    std::int64_t ptsMillis;
};

class TsDemuxedRecorder : public IDemuxerSink {
public:
    void OnDemuxedData(bool keyFrame, const std::uint8_t* data, std::int32_t length, std::int64_t ptsMillis) override
    {
        units.push_back({keyFrame, TsBytes(data, data + length), ptsMillis});
    }
    std::vector<TsDemuxedUnit> units;
};

// Records which packets reach OnPayload, to see the PAT and PMT choose the stream.
class TsPayloadPidRecorder : public ITsDemuxerBase {
public:
    TsPayloadPidRecorder() : ITsDemuxerBase(kStreamTypeH264) {}
    void OnPayload(const TsPacketHeader& header, const std::uint8_t*, std::int32_t) override
    {
        pids.push_back(header.Pid);
    }
    std::vector<std::int32_t> pids;
};

void TsFeedInPieces(IDemuxer& demuxer, const TsBytes& stream, std::size_t piece)
{
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        std::size_t length = std::min(piece, stream.size() - at);
        demuxer.InputData(stream.data() + at, static_cast<std::int32_t>(length));
    }
}

std::vector<TsDemuxedUnit> TsDemux(const TsBytes& stream, std::size_t piece)
{
    TsDemuxedRecorder sink;
    CDemuxerImp demuxer;
    EXPECT_TRUE(demuxer.Configure(IDemuxer::kTypeTransportStream, &sink));
    TsFeedInPieces(demuxer, stream, piece);
    return sink.units;
}

// Three PES on PID 258, each an access unit: delimiter, then the given NAL types.
TsBytes TsThreeUnitStream()
{
    TsBytes stream;
    Ts::Append(stream, Ts::Pat(256));
    Ts::Append(stream, Ts::Pmt(256, {{0x1B, 258}}));
    const std::vector<TsBytes> units = {
        {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x65, 0x88},
        {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x41, 0x9A},
        {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x41, 0x9B},
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        Ts::Append(stream, Ts::Packet(258, true, Ts::Pes(90000 + 9000 * static_cast<std::int64_t>(i), units[i])));
    }
    return stream;
}

class TsDemuxerFfmpegTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_files = new FfmpegVideoFiles("testsrc", 320, 240, 12, 5); }
    static void TearDownTestSuite()
    {
        delete s_files;
        s_files = nullptr;
    }
    static FfmpegVideoFiles* s_files;
};
FfmpegVideoFiles* TsDemuxerFfmpegTest::s_files = nullptr;

}  // namespace

// The access units come out as ffmpeg put them in, whatever the cut of the input; each is handed on
// once the PES after the next one begins, so the last two stay behind.
TEST_F(TsDemuxerFfmpegTest, AccessUnitsEqualTheElementaryStreamFfmpegMuxed)
{
    auto expected = FfmpegVideoFiles::SplitAccessUnits(s_files->ElementaryStream());
    ASSERT_EQ(expected.size(), 12u);
    TsBytes stream = s_files->TransportStream();

    std::istringstream probe(s_files->ProbePackets());
    std::vector<std::int64_t> probedPts;
    std::vector<bool> probedKey;
    for (std::string line; std::getline(probe, line);) {
        if (line.empty()) {
            continue;
        }
        probedPts.push_back(std::stoll(line.substr(0, line.find(','))));
        probedKey.push_back(line.find('K') != std::string::npos);
    }
    ASSERT_EQ(probedPts.size(), expected.size());

    for (std::size_t piece : {stream.size(), std::size_t{188}, std::size_t{1000}, std::size_t{7}, std::size_t{1}}) {
        SCOPED_TRACE("piece " + std::to_string(piece));
        auto units = TsDemux(stream, piece);
        ASSERT_EQ(units.size(), expected.size() - 2);
        for (std::size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(units[i].data, expected[i]) << "unit " << i;
            EXPECT_EQ(units[i].ptsMillis, probedPts[i] / 90) << "unit " << i;
            EXPECT_EQ(units[i].keyFrame, probedKey[i]) << "unit " << i;
        }
    }
}

// Damage in front of or inside the stream costs at most what it touched.
TEST_F(TsDemuxerFfmpegTest, DamagedStreamsRecover)
{
    auto expected = FfmpegVideoFiles::SplitAccessUnits(s_files->ElementaryStream());
    const TsBytes clean = s_files->TransportStream();

    TsBytes garbageInFront(333, 0x5A);
    garbageInFront.insert(garbageInFront.end(), clean.begin(), clean.end());
    auto units = TsDemux(garbageInFront, 1000);
    ASSERT_EQ(units.size(), expected.size() - 2);
    EXPECT_EQ(units.front().data, expected.front());

    // A packet cut short in the middle of the stream: the demuxer finds its way back to the packets
    // and the units after the damaged one come out whole.
    TsBytes cutShort(clean.begin(), clean.begin() + 188 * 40 + 100);
    cutShort.insert(cutShort.end(), clean.begin() + 188 * 41, clean.end());
    units = TsDemux(cutShort, 500);
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units.back().data, expected[expected.size() - 3]);
    EXPECT_EQ(units[units.size() - 2].data, expected[expected.size() - 4]);

    // The stream ending inside a packet: whatever came out is a prefix of the stream.
    TsBytes truncated(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(clean.size() / 2 + 77));
    units = TsDemux(truncated, 4096);
    ASSERT_FALSE(units.empty());
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i].data, expected[i]);
    }
}

// An access unit begins only with a PES that begins with its delimiter: a PES that carries one
// further in continues the unit before it, whatever it holds.
TEST(TsDemuxerTest, APesWithADelimiterInsideContinuesTheAccessUnit)
{
    const TsBytes first{0, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x65, 0x88};
    const TsBytes continued{0x12, 0x34, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x41, 0x9A};
    const TsBytes second{0, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x41, 0x9B};
    TsBytes stream;
    Ts::Append(stream, Ts::Pat(256));
    Ts::Append(stream, Ts::Pmt(256, {{0x1B, 258}}));
    std::int64_t pts = 90000;
    // A unit is complete once the next has begun: two more PES close the second.
    for (const TsBytes* es : {&first, &continued, &second, &first, &second}) {
        Ts::Append(stream, Ts::Packet(258, true, Ts::Pes(pts, *es)));
        pts += 9000;
    }
    const auto units = TsDemux(stream, stream.size());
    ASSERT_EQ(units.size(), 2u);
    TsBytes whole = first;
    whole.insert(whole.end(), continued.begin(), continued.end());
    EXPECT_EQ(units[0].data, whole);
    EXPECT_EQ(units[1].data, second);
}

TEST(TsDemuxerTest, OnlyTheFirstStreamOfTheWantedTypeReachesThePayload)
{
    TsPayloadPidRecorder demuxer;
    ASSERT_TRUE(demuxer.Init());
    EXPECT_FALSE(demuxer.Init());
    TsBytes stream;
    Ts::Append(stream, Ts::Packet(257, true, {1, 2, 3}));  // before the PAT: skipped
    Ts::Append(stream, Ts::Pat(256));
    Ts::Append(stream, Ts::Pmt(256, {{0xAA, 257}, {0x1B, 258}, {0x1B, 259}}));
    for (int pid : {257, 258, 259, 258, 256}) {
        Ts::Append(stream, Ts::Packet(pid, true, {1, 2, 3}));
    }
    ASSERT_TRUE(demuxer.InputData(stream.data(), static_cast<std::int32_t>(stream.size())));
    EXPECT_EQ(demuxer.pids, (std::vector<std::int32_t>{258, 258}));
    EXPECT_EQ(demuxer.VideoPid(), 258);
    ASSERT_NE(demuxer.Pat(), nullptr);
    EXPECT_EQ(demuxer.Pat()->PmtPidByProgram.at(1), 256);
    ASSERT_EQ(demuxer.Pmts().count(256), 1u);
    EXPECT_EQ(demuxer.Pmts().at(256).StreamsByPid.size(), 3u);
    EXPECT_EQ(demuxer.Pmts().at(256).PcrPid, 0x100);
}

// Tables that claim more than their packet holds are not read; the next good copy is.
TEST(TsDemuxerTest, TablesPastTheirPacketAreIgnored)
{
    struct Case {
        const char* name;
        TsBytes packet;
    };
    TsBytes pat = Ts::Pat(256);
    TsBytes longPat = pat;
    longPat[4 + 1 + 183 - 17 + 2] = 0xBF;  // section_length 0xF0D
    TsBytes pmt = Ts::Pmt(256, {{0x1B, 258}});
    TsBytes longPmt = pmt;
    longPmt[4 + 1 + 183 - 22 + 3] = 0xFF;  // section_length 0x0FF
    const std::vector<Case> cases = {
        {"PAT section past the packet", longPat},
        {"pointer field past the packet", Ts::Raw(0, true, 1, {200})},
        {"adaptation field past the packet", Ts::Raw(0, true, 3, {190})},
        {"table id of another table", Ts::Packet(0, true, {0x00, 0x40, 0xB0, 0x0D})},
        {"PMT section past the packet", longPmt},
        {"PMT program info past the section", Ts::Packet(256, true, {0x00, 0x02, 0xB0, 0x0D, 0x00, 0x01, 0xC1,
                                                                     0x00, 0x00, 0xE1, 0x00, 0xFF, 0xFF,
                                                                     0x00, 0x00, 0x00, 0x00})},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        TsPayloadPidRecorder demuxer;
        ASSERT_TRUE(demuxer.Init());
        TsBytes stream;
        if ((((bad.packet[1] & 0x1F) << 8) | bad.packet[2]) == 0) {
            Ts::Append(stream, bad.packet);
        } else {
            Ts::Append(stream, pat);
            Ts::Append(stream, bad.packet);
        }
        Ts::Append(stream, Ts::Packet(258, true, {1}));
        demuxer.InputData(stream.data(), static_cast<std::int32_t>(stream.size()));
        EXPECT_TRUE(demuxer.pids.empty());
        EXPECT_EQ(demuxer.VideoPid(), -1);

        stream.clear();
        if (demuxer.Pat() == nullptr) {
            Ts::Append(stream, pat);
        }
        Ts::Append(stream, pmt);
        Ts::Append(stream, Ts::Packet(258, true, {1}));
        demuxer.InputData(stream.data(), static_cast<std::int32_t>(stream.size()));
        EXPECT_EQ(demuxer.pids, std::vector<std::int32_t>{258});
    }
}

// The first unit is handed on when the third PES starts; a unit with an SPS is a key frame, and
// each unit keeps the time stamp of the PES that began it.
TEST(TsDemuxerTest, UnitsAreHandedOnWhenThePesAfterTheNextBegins)
{
    TsBytes stream = TsThreeUnitStream();
    std::size_t beforeThird = stream.size() - 188;
    TsDemuxedRecorder sink;
    CDemuxerImp demuxer;
    ASSERT_TRUE(demuxer.Configure(IDemuxer::kTypeTransportStream, &sink));
    EXPECT_FALSE(demuxer.Configure(IDemuxer::kTypeTransportStream, &sink));
    demuxer.InputData(stream.data(), static_cast<std::int32_t>(beforeThird));
    EXPECT_TRUE(sink.units.empty());
    demuxer.InputData(stream.data() + beforeThird, 188);
    ASSERT_EQ(sink.units.size(), 1u);
    EXPECT_TRUE(sink.units[0].keyFrame);
    EXPECT_EQ(sink.units[0].ptsMillis, 1000);
    EXPECT_EQ(sink.units[0].data.size(), 18u);

    TsBytes more;
    Ts::Append(more, Ts::Packet(258, true, Ts::Pes(117000, {0, 0, 1, 0x09, 0xF0})));
    demuxer.InputData(more.data(), static_cast<std::int32_t>(more.size()));
    ASSERT_EQ(sink.units.size(), 2u);
    EXPECT_FALSE(sink.units[1].keyFrame);
    EXPECT_EQ(sink.units[1].ptsMillis, 1100);
}

TEST(TsDemuxerTest, ConfigurationAcceptsOnlyTransportStreams)
{
    TsDemuxedRecorder sink;
    CDemuxerImp demuxer;
    EXPECT_FALSE(demuxer.InputData(reinterpret_cast<const std::uint8_t*>("G"), 1));
    EXPECT_FALSE(demuxer.Configure(2, &sink));
    EXPECT_FALSE(demuxer.Configure(0, &sink));
    EXPECT_TRUE(demuxer.Configure(IDemuxer::kTypeTransportStream, &sink));
}

// Hostile PES and adaptation fields: the damaged unit is dropped, the ones after it come out.
TEST(TsDemuxerTest, HostileVideoPacketsCostOnlyTheirOwnUnit)
{
    const TsBytes delimiter = {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x41};
    struct Case {
        const char* name;
        std::vector<TsBytes> packets;  // on the video PID, after PAT and PMT, before three good units
    };
    TsBytes headerPastPacket = Ts::Pes(0, {});
    headerPastPacket[8] = 200;  // PES_header_data_length
    TsBytes ptsPastHeader = Ts::Pes(0, delimiter);
    ptsPastHeader[8] = 2;  // PES_header_data_length too short for the PTS its flags announce
    TsBytes hugeLength = Ts::Pes(45000, delimiter, 0xFFFF);
    std::vector<TsBytes> oversized = {Ts::Packet(258, true, Ts::Pes(0, delimiter))};
    for (int i = 0; i < (CH264TsDemuxer::kBufferCapacity / 183) + 2; ++i) {
        oversized.push_back(Ts::Packet(258, false, TsBytes(183, 0x11)));
    }
    const std::vector<Case> cases = {
        {"adaptation field past the packet", {Ts::Raw(258, true, 3, {184, 0, 0, 1, 0xE0})}},
        {"adaptation only, length past the packet", {Ts::Raw(258, false, 2, {255})}},
        {"PES header past the packet", {Ts::Packet(258, true, headerPastPacket)}},
        {"PTS past the PES header", {Ts::Packet(258, true, ptsPastHeader)}},
        {"no start code in the PES", {Ts::Packet(258, true, TsBytes(100, 0x22))}},
        {"PES of a huge declared length", {Ts::Packet(258, true, hugeLength)}},
        {"PES longer than the buffer", oversized},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        TsBytes stream;
        Ts::Append(stream, Ts::Pat(256));
        Ts::Append(stream, Ts::Pmt(256, {{0x1B, 258}}));
        for (const TsBytes& packet : bad.packets) {
            Ts::Append(stream, packet);
        }
        TsBytes good = TsThreeUnitStream();
        stream.insert(stream.end(), good.begin() + 2 * 188, good.end());
        Ts::Append(stream, Ts::Packet(258, true, Ts::Pes(0, delimiter)));
        auto units = TsDemux(stream, 188 * 3 + 5);
        ASSERT_FALSE(units.empty());
        EXPECT_EQ(units.back().ptsMillis, 1100);
        for (const auto& unit : units) {
            EXPECT_LE(unit.data.size(), 18u);
        }
    }
}

// A PES header that ends the packet, with a PTS announced past it: nothing beyond the packet is read
// (the body lies in a block of its own size, where the address sanitizer sees any overrun).
TEST(TsDemuxerTest, PesHeaderAtThePacketEndIsReadNoFurther)
{
    TsDemuxedRecorder sink;
    CH264TsDemuxer demuxer(&sink, ITsDemuxerBase::kStreamTypeH264);
    TsPacketHeader header;
    header.PayloadUnitStartIndicator = true;
    header.AdaptationFieldControl = 1;
    header.Pid = 258;
    auto body = std::make_unique<std::uint8_t[]>(184);
    std::fill_n(body.get(), 184, 0xFF);
    const std::uint8_t pesStart[] = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x80, 0x80, 0x05};
    std::copy(std::begin(pesStart), std::end(pesStart), body.get() + 184 - sizeof pesStart);
    for (int round = 0; round < 3; ++round) {
        demuxer.OnPayload(header, body.get(), 184);
    }
    EXPECT_TRUE(sink.units.empty());
}
