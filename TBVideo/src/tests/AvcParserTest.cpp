/*
 * Checks the H.264 elementary stream parser against ffprobe and against hand-worked tables.
 * Streams made with FFmpeg are cut into chunks or access units, fed to the parser, flushed, and
 * then compared through the records and bytes that RecordingCallbacks collected. The helpers turn
 * Annex B units into the length-prefixed form for the out-of-band configuration test. Tests that
 * need FFmpeg skip themselves when it is not installed; the timing window and the malformed inputs
 * are tested without it.
 */
#include <gtest/gtest.h>

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_AVC.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/PtsReorderWindow.h"
#include "TBVideo/src/tests/MuxerTestMedia.h"

#include <memory>
#include <random>

using namespace muxertest;

namespace {

// Thirty frames with a key frame interval of 10 put key frames at 0, 10 and 20, which the tests
// below count on. The trailing space matters, because further options are appended directly.
constexpr const char* kAvcSource = "-f lavfi -i testsrc=size=160x120:rate=10 -frames:v 30 -c:v libx264 -g 10 ";

// Create returns a raw pointer that the caller owns; wrapping it lets a test end the parser's life
// by closing a scope. The callbacks must outlive the parser.
std::unique_ptr<IElementaryStreamParser> avcParser(RecordingCallbacks& callbacks, const ElementaryStreamCodecConfig* config = nullptr) {
    return std::unique_ptr<IElementaryStreamParser>(CAVCESParser::Create(&callbacks, config));
}

// Caller times count in units of 100 ns, so 100 ms becomes 1000000.
std::int64_t avcHundredNs(std::int64_t milliseconds) { return milliseconds * 10000; }

// Each NAL unit of an Annex B access unit, without start codes.
std::vector<Bytes> avcNalUnits(const Bytes& unit) {
    // Holds the index of the first byte after each 00 00 01. A four-byte start code is found
    // through its last three bytes, and its extra zero is trimmed from the unit before it. For 00
    // 00 00 01 67 42 00 00 00 01 68 the starts are 4 and 10; the first unit ends at 10 - 3 = 7,
    // then at 6 once the zero is dropped, leaving 67 42.
    std::vector<std::size_t> starts;
    // Adding to i instead of subtracting from size() keeps the unsigned arithmetic from wrapping
    // when the unit has fewer than two bytes.
    for (std::size_t i = 0; i + 2 < unit.size(); ++i)
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1) starts.push_back(i + 3);
    std::vector<Bytes> nals;
    for (std::size_t n = 0; n < starts.size(); ++n) {
        // The last unit has no following start code and runs to the end of the data.
        std::size_t end = n + 1 < starts.size() ? starts[n + 1] - 3 : unit.size();
        while (end > starts[n] && unit[end - 1] == 0) --end;
        nals.emplace_back(unit.begin() + static_cast<std::ptrdiff_t>(starts[n]), unit.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return nals;
}

// Writes a four-byte big-endian length before each NAL unit, so 300 bytes are preceded by 00 00 01
// 2C. The width has to agree with the 4 given in the codec configuration below.
Bytes avcLengthPrefixed(const std::vector<Bytes>& nals) {
    Bytes out;
    for (const auto& nal : nals) {
        const auto n = static_cast<std::uint32_t>(nal.size());
        out.insert(out.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                               static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
        out.insert(out.end(), nal.begin(), nal.end());
    }
    return out;
}

}  // namespace

TEST(AvcParserTest, AccessUnitsMatchFfprobeWhateverTheChunkSize) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const struct {
        const char* name;
        const char* options;
    } streams[] = {
        {"plain.h264", "-bf 0"},
        {"bframes.h264", "-bf 3"},
        {"delimited.h264", "-bf 2 -x264-params aud=1"},
        {"slices.h264", "-x264-params slices=3"},
    };
    for (const auto& stream : streams) {
        const Bytes bytes = MakeMedia(kAvcSource + std::string(stream.options), stream.name);
        // ffprobe's packet sizes and key flags serve as the reference for where access units begin
        // and end.
        const auto probed = ProbePackets(stream.name, "v:0");
        ASSERT_EQ(probed.size(), 30u) << stream.name;
        // One-byte chunks split each start code and header across calls, 13 puts the cuts at
        // shifting places, and the full size gives everything in a single call. The outcome must
        // not depend on the choice.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{13}, std::size_t{4096}, bytes.size()}) {
            SCOPED_TRACE(std::string(stream.name) + " in chunks of " + std::to_string(chunk));
            RecordingCallbacks callbacks;
            {
                // The inner scope destroys the parser before the reference count is checked, so
                // references it might still hold would show up as a difference from 0.
                auto parser = avcParser(callbacks);
                for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
                    // The last chunk is shorter when the size is not a multiple of the chunk
                    // length.
                    const auto n = static_cast<std::int32_t>(std::min(chunk, bytes.size() - offset));
                    EXPECT_EQ(parser->ProcessChunk(bytes.data() + offset, n, nullptr), n);
                }
                parser->Flush();
            }
            EXPECT_EQ(callbacks.references, 0);
            EXPECT_EQ(callbacks.data, bytes);
            EXPECT_EQ(callbacks.RecordedBytes(), static_cast<std::int64_t>(bytes.size()));
            const auto kept = callbacks.Kept();
            ASSERT_EQ(kept.size(), probed.size());
            // The first unit starts at the sequence parameter set; a delimiter before it is dropped.
            const std::int64_t leading = static_cast<std::int64_t>(bytes.size()) - callbacks.RecordedBytes() +
                                         (callbacks.records.front().flags & AccessUnitInfo_t::kDiscard ? callbacks.records.front().size : 0);
            // The byte totals were just found equal, so the leading part is simply the size of a
            // first record marked as discarded, or 0. ffprobe counts those bytes in its first
            // packet, hence the addition.
            EXPECT_EQ(kept[0].size + leading, probed[0].size);
            for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i].size, probed[i].size) << "unit " << i;
            for (std::size_t i = 0; i < kept.size(); ++i)
                EXPECT_EQ((kept[i].flags & AccessUnitInfo_t::kRandomAccess) != 0, probed[i].key) << "unit " << i;
        }
    }
}

TEST(AvcParserTest, CallerTimesGiveDecodingTimesAndDurations) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // One access unit per call, delimiter first, as the encoder hands them over; 10 frames a second
    // in the stream's timing information make a first duration of 9000.
    const Bytes bytes = MakeMedia(std::string(kAvcSource) + "-bf 0 -x264-params aud=1", "timed.h264");
    const auto units = SplitBySizes(bytes, ProbePackets("timed.h264", "v:0"));
    ASSERT_GE(units.size(), 5u);
    // The last time jumps back from 300 ms to 50 ms to show that decoding times do not follow it.
    const std::int64_t times[] = {0, 100, 200, 300, 50};
    RecordingCallbacks callbacks;
    auto parser = avcParser(callbacks);
    for (std::size_t i = 0; i < 5; ++i) {
        const std::int64_t time = avcHundredNs(times[i]);
        parser->ProcessChunk(units[i].data(), static_cast<std::int32_t>(units[i].size()), &time);
    }
    parser->Flush();
    const auto kept = callbacks.Kept();
    ASSERT_EQ(kept.size(), 5u);
    // Times are in 90 kHz ticks: 100 ms is 9000 and 50 ms is 4500. Each decoding time lies one
    // frame before the presentation time until the jump, so the first one is 0 - 9000 = -9000. The
    // last unit keeps its own presentation time of 4500 but gets 18000 + 9000 = 27000 to decode,
    // with no duration.
    const struct {
        std::int64_t pts, dts, duration;
        std::int32_t flags;
    } expected[] = {
        {0, -9000, 9000, 0x7},
        {9000, 0, 9000, 0x6},
        {18000, 9000, 9000, 0x6},
        {27000, 18000, 9000, 0x6},
        {4500, 27000, 0, 0x6},  // back in time: held at the expected decoding time
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("unit " + std::to_string(i));
        EXPECT_EQ(kept[i].pts, expected[i].pts);
        EXPECT_EQ(kept[i].dts, expected[i].dts);
        EXPECT_EQ(kept[i].duration, expected[i].duration);
        EXPECT_EQ(kept[i].flags, expected[i].flags);
        // The send time trails the decoding time by a fixed 9009 ticks, even when that makes it
        // negative.
        EXPECT_EQ(kept[i].sendTime, kept[i].dts - 9009);
    }
}

TEST(AvcParserTest, ReorderWindowTakesTheSmallestRecentTime) {
    // The first decoding time is the first entry less the given duration, 0 - 3003. After that the
    // smallest time still waiting is used, and the duration is the step from the decoding time
    // before. In the reordered row, 3600 arrives while 10800 waits and is used at once; 10800
    // comes out only when 21600 arrives. In the last row, 0 would go backwards, so 900000 is
    // repeated with duration 0.
    const struct {
        const char* name;
        std::vector<std::int64_t> pts;
        std::vector<CPtsReorderWindow::Timing> expected;
    } cases[] = {
        {"in order", {0, 3600, 7200}, {{-3003, 3003}, {0, 3003}, {3600, 3600}}},
        {"reordered", {0, 10800, 3600, 7200, 21600}, {{-3003, 3003}, {0, 3003}, {3600, 3600}, {7200, 3600}, {10800, 3600}}},
        {"far back", {900000, 903600, 0}, {{896997, 3003}, {900000, 3003}, {900000, 0}}},
    };
    for (const auto& c : cases) {
        // A new window for each row, since its result depends on the times entered before.
        CPtsReorderWindow window;
        for (std::size_t i = 0; i < c.pts.size(); ++i) {
            // The 3003 stands in for the first duration, when there is no earlier decoding time to
            // measure from.
            const auto timing = window.Enter(c.pts[i], 3003);
            EXPECT_EQ(timing.dts, c.expected[i].dts) << c.name << " " << i;
            EXPECT_EQ(timing.duration, c.expected[i].duration) << c.name << " " << i;
        }
    }
}

TEST(AvcParserTest, EverythingBeforeTheFirstKeyFrameIsDiscarded) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const Bytes bytes = MakeMedia(std::string(kAvcSource) + "-bf 0", "cut.h264");
    const auto units = SplitBySizes(bytes, ProbePackets("cut.h264", "v:0"));
    ASSERT_EQ(units.size(), 30u);
    RecordingCallbacks callbacks;
    std::int64_t skipped = 0;
    {
        auto parser = avcParser(callbacks);
        for (std::size_t i = 1; i < units.size(); ++i) {  // starts with a P frame
            parser->ProcessChunk(units[i].data(), static_cast<std::int32_t>(units[i].size()), nullptr);
            // Units 1 to 9 come before the key frame at 10, so their sizes add up to what the
            // parser has to discard.
            if (i < 10) skipped += static_cast<std::int64_t>(units[i].size());
        }
        parser->Flush();
    }
    const auto kept = callbacks.Kept();
    // Units 10 to 29 remain, and the first of them must be a random access point.
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(kept[0].flags & AccessUnitInfo_t::kRandomAccess, AccessUnitInfo_t::kRandomAccess);
    // Discarded bytes are still reported in records with a discard flag, so the sum can be
    // compared with what was skipped.
    std::int64_t discarded = 0;
    for (const auto& record : callbacks.records)
        if (record.flags & AccessUnitInfo_t::kDiscard) discarded += record.size;
    EXPECT_EQ(discarded, skipped);
}

TEST(AvcParserTest, LengthPrefixedUnitsAndOutOfBandParameterSets) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const Bytes bytes = MakeMedia(std::string(kAvcSource) + "-bf 0", "prefixed.h264");
    const auto probed = ProbePackets("prefixed.h264", "v:0");
    const auto units = SplitBySizes(bytes, probed);
    ASSERT_EQ(units.size(), 30u);
    // Parameter sets out of band, two-byte lengths before each, as a container's configuration has them.
    Bytes parameterSets;
    std::vector<Bytes> chunks;
    for (const auto& unit : units) {
        std::vector<Bytes> pictureNals;
        for (auto& nal : avcNalUnits(unit)) {
            const int type = nal[0] & 0x1F;
            // Chunks is empty only while the first unit is handled, so the configuration gets one
            // copy of the parameter sets. Copies repeated in later units are left out of the
            // stream as well, which forces the parser to rely on the configuration.
            if ((type == 7 || type == 8) && chunks.empty()) {
                parameterSets.push_back(static_cast<std::uint8_t>(nal.size() >> 8));
                parameterSets.push_back(static_cast<std::uint8_t>(nal.size() & 0xFF));
                parameterSets.insert(parameterSets.end(), nal.begin(), nal.end());
            }
            if (type != 7 && type != 8) pictureNals.push_back(nal);
        }
        chunks.push_back(avcLengthPrefixed(pictureNals));
    }
    // The configuration only points into parameterSets, which is therefore not changed any more
    // and outlives the parser.
    const ElementaryStreamCodecConfig config{4, parameterSets.data(), static_cast<std::int32_t>(parameterSets.size())};
    RecordingCallbacks callbacks;
    {
        auto parser = avcParser(callbacks, &config);
        // A unit whose length runs past the chunk is refused whole.
        const Bytes broken = {0x00, 0x00, 0x01, 0x00, 0x65, 0x88};
        // The prefix 00 00 01 00 announces 256 bytes where only two follow. The call takes nothing
        // and emits nothing, and the same parser must still accept the good chunks afterwards.
        EXPECT_EQ(parser->ProcessChunk(broken.data(), static_cast<std::int32_t>(broken.size()), nullptr), 0);
        EXPECT_TRUE(callbacks.data.empty());
        for (const auto& chunk : chunks)
            EXPECT_EQ(parser->ProcessChunk(chunk.data(), static_cast<std::int32_t>(chunk.size()), nullptr),
                      static_cast<std::int32_t>(chunk.size()));
        parser->Flush();
    }
    const auto kept = callbacks.Kept();
    ASSERT_EQ(kept.size(), 30u);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ((kept[i].flags & AccessUnitInfo_t::kRandomAccess) != 0, probed[i].key) << "unit " << i;
    // What came out is an Annex B stream FFmpeg decodes whole.
    WriteFile("converted.h264", callbacks.data);
    int status = 0;
    // The file is named relative to the working directory, where it was just written. Counting
    // frames makes ffprobe decode them, so missing parameter sets or wrong start codes would lower
    // the count.
    const std::string frames = muxertest::Run("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 converted.h264", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::atoi(frames.c_str()), 30);
}

TEST(AvcParserTest, HostileBytesAreTakenAndNeverSentAsPictures) {
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    Bytes noise(65536);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    Bytes longSps = {0, 0, 0, 1, 0x67, 0x64, 0x00, 0x1F};
    longSps.resize(3000, 0x00);  // Exp-Golomb codes longer than 32 bits
    longSps.insert(longSps.end(), {0, 0, 1, 0x65, 0x88, 0x84, 0, 0, 1, 0x09, 0xF0});
    Bytes partitions = {0, 0, 1, 0x67, 0x42, 0x00, 0x1E, 0xF4, 0, 0, 1, 0x68, 0xCE, 0, 0, 1, 0x23, 0x11, 0, 0, 1, 0x24, 0x22, 0, 0, 1, 0x09, 0xF0};
    Bytes startCodes;
    for (int i = 0; i < 1000; ++i) startCodes.insert(startCodes.end(), {0, 0, 1});
    // The rows refer to the buffers above instead of copying them, so the buffers must be complete
    // here and stay in scope through the loop.
    const struct {
        const char* name;
        const Bytes& bytes;
    } cases[] = {{"noise", noise}, {"overlong codes", longSps}, {"data partitions", partitions}, {"start codes only", startCodes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCallbacks callbacks;
        {
            auto parser = avcParser(callbacks);
            // Malformed input is consumed in full, unlike a bad length prefix, which is refused
            // with 0.
            EXPECT_EQ(parser->ProcessChunk(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()), nullptr),
                      static_cast<std::int32_t>(c.bytes.size()));
            parser->Flush();
        }
        // Nothing is kept, yet the records still have to account for each input byte.
        EXPECT_EQ(callbacks.RecordedBytes(), static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_TRUE(callbacks.Kept().empty());
    }
}
