/*
 * Runs the MPEG audio, AC-3 and MPEG-2 video parsers over whole streams and checks the access
 * units that reach the recording callbacks. Most streams are made by ffmpeg and measured by
 * ffprobe, whose packet sizes and times serve as the reference; the reset test builds its bytes by
 * hand and needs no tools. Streams are fed in chunks of several sizes, because the result must not
 * depend on where a chunk ends. Times are in 90 kHz ticks.
 */
#include <gtest/gtest.h>

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_AC3.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_M2V.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_MP2.h"
#include "TBVideo/src/tests/MuxerTestMedia.h"

#include <cmath>
#include <memory>

using namespace muxertest;

namespace {

using EsParserFactory = IElementaryStreamParser* (*)(IElementaryStreamParserCallbacks*, const ElementaryStreamCodecConfig*);

// Feeds the stream in chunks, the first with caller time 0, and flushes.
void esParse(EsParserFactory factory, const Bytes& bytes, std::size_t chunk, RecordingCallbacks& callbacks) {
    // The parser holds a pointer to the callbacks, so they belong to the caller and outlive it; it
    // is destroyed on return, before the tests read what was recorded.
    std::unique_ptr<IElementaryStreamParser> parser(factory(&callbacks, nullptr));
    const std::int64_t start = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
        // The last chunk may be shorter. Only the first carries a time, so the parser has to
        // derive all later times from the stream itself.
        const auto n = static_cast<std::int32_t>(std::min(chunk, bytes.size() - offset));
        EXPECT_EQ(parser->ProcessChunk(bytes.data() + offset, n, offset == 0 ? &start : nullptr), n);
    }
    parser->Flush();
}

}  // namespace

TEST(EsParsersTest, AudioFramesMatchFfprobe) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // Durations are samples per frame * 90000 / rate, rounded down: 1152 samples at 48 kHz give
    // 2160, 1536 at 44.1 kHz give 3134 (from 3134.69). Sizes are checked where the bit rate
    // divides evenly, as in 128000 * 0.024 / 8 = 384; at 44.1 kHz padding makes them vary.
    const struct {
        const char* file;
        const char* options;
        EsParserFactory factory;
        std::int64_t firstSize;      // 0: not checked
        std::int64_t firstDuration;  // ticks
    } cases[] = {
        {"layer2.mp2", "-ar 48000 -c:a mp2 -b:a 128k", &CMP2ESParser::Create, 384, 2160},
        {"layer2-padded.mp2", "-ar 44100 -c:a mp2 -b:a 128k", &CMP2ESParser::Create, 0, 2351},
        {"layer2-lsf.mp2", "-ar 24000 -c:a mp2 -b:a 64k", &CMP2ESParser::Create, 384, 4320},
        {"layer3.mp3", "-ar 44100 -c:a libmp3lame -b:a 128k", &CMP2ESParser::Create, 0, 2351},
        {"layer3-lsf.mp3", "-ar 22050 -c:a libmp3lame -b:a 32k", &CMP2ESParser::Create, 0, 2351},
        {"48k.ac3", "-ar 48000 -c:a ac3 -b:a 192k", &CAC3ESParser::Create, 768, 2880},
        {"44k.ac3", "-ar 44100 -c:a ac3 -b:a 192k", &CAC3ESParser::Create, 0, 3134},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The encoder's own times, kept by a container; a raw stream's reader guesses them from the bit rate.
        const std::string timed = std::string(c.file) + ".nut";
        MakeMedia("-f lavfi -i sine=frequency=440:sample_rate=48000 -t 2 " + std::string(c.options), timed);
        // Copies the same packets out of the container. Without -write_xing 0 the MP3 muxer would
        // add an information frame that the probed packets do not have.
        const Bytes bytes = MakeMedia("-i " + timed + " -c copy -write_xing 0", c.file);
        ASSERT_FALSE(bytes.empty());
        const auto probed = ProbePackets(timed, "a:0");
        // Single bytes split every header, 1000 cuts frames at shifting places, and the last size
        // hands over the whole stream at once.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{1000}, bytes.size()}) {
            RecordingCallbacks callbacks;
            esParse(c.factory, bytes, chunk, callbacks);
            // The parser is gone by now, so every reference it took must have been given back.
            EXPECT_EQ(callbacks.references, 0);
            EXPECT_EQ(callbacks.RecordedBytes(), static_cast<std::int64_t>(bytes.size()));
            const auto kept = callbacks.Kept();
            // Stops here on a mismatch, since the checks below index both lists together.
            ASSERT_EQ(kept.size(), probed.size()) << "chunks of " << chunk;
            if (c.firstSize != 0) {
                EXPECT_EQ(kept[0].size, c.firstSize);
            }
            EXPECT_EQ(kept[0].duration, c.firstDuration);
            for (std::size_t i = 0; i < kept.size(); ++i) {
                EXPECT_EQ(kept[i].size, probed[i].size) << "frame " << i;
                EXPECT_EQ(kept[i].flags, AccessUnitInfo_t::kRandomAccess | AccessUnitInfo_t::kPtsPresent);
                // The tolerance does not allow adding up rounded durations: AC-3 at 44.1 kHz loses
                // 0.69 ticks a frame, about 35 ticks after 50 frames.
                EXPECT_NEAR(static_cast<double>(kept[i].pts), (probed[i].ptsSeconds - probed[0].ptsSeconds) * 90000, 1.5) << "frame " << i;
                // Sent a frame and a half and 100 ms ahead of its time.
                EXPECT_NEAR(static_cast<double>(kept[i].pts - kept[i].sendTime), kept[0].duration * 1.5 + 9000, 2.0);
            }
        }
    }
}

TEST(EsParsersTest, DamagedAudioFramesAreSkipped) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const struct {
        const char* file;
        const char* options;
        EsParserFactory factory;
        std::size_t frameBytes;
    } cases[] = {
        {"damaged.ac3", "-ar 48000 -c:a ac3 -b:a 192k", &CAC3ESParser::Create, 768},
        {"rate-change.mp2", "-ar 48000 -c:a mp2 -b:a 128k", &CMP2ESParser::Create, 384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Bytes bytes = MakeMedia("-f lavfi -i sine=sample_rate=48000 -t 1 " + std::string(c.options), c.file);
        const auto frames = bytes.size() / c.frameBytes;
        // Makes sure that the frames at index 3 and 5, changed below, exist.
        ASSERT_GT(frames, 10u);
        // The first AC-3 checksum covers five eighths of the frame, 480 of 768 bytes, so offset
        // 100 falls under it and offset 700 under the second.
        if (c.factory == &CAC3ESParser::Create) {
            bytes[3 * c.frameBytes + 100] ^= 0x01;  // a bit of the third frame's first CRC span
            bytes[5 * c.frameBytes + 700] ^= 0x80;  // and of the fifth's second
        } else {
            // Flips both sampling-rate bits. At 32 kHz a 128 kbit/s frame would take 576 bytes,
            // which no longer fits the 384-byte spacing of the stream.
            bytes[3 * c.frameBytes + 2] ^= 0x0C;  // 48 kHz to 32 kHz in the third frame's header
            bytes[5 * c.frameBytes + 2] ^= 0x0C;
        }
        RecordingCallbacks callbacks;
        esParse(c.factory, bytes, 700, callbacks);
        const auto kept = callbacks.Kept();
        // Only the two damaged frames may be lost, not their neighbours; their bytes still count
        // in RecordedBytes.
        EXPECT_EQ(kept.size(), frames - 2);
        EXPECT_EQ(callbacks.RecordedBytes(), static_cast<std::int64_t>(bytes.size()));
        for (const auto& record : kept) EXPECT_EQ(record.size, static_cast<std::int32_t>(c.frameBytes));
    }
}

TEST(EsParsersTest, AResetInsideAFrameDiscardsItsBytesOnce) {
    // A frame header that asks for more bytes than come before the reset: what was held of it is
    // discarded, and only the bytes after the reset are scanned again.
    const struct {
        const char* name;
        EsParserFactory factory;
        // The two headers announce 384 and 768 bytes, both more than the 100 that are fed before
        // the reset.
        Bytes header;
    } cases[] = {
        {"MPEG audio", &CMP2ESParser::Create, {0xFF, 0xFD, 0x84, 0xC4}},
        {"AC-3", &CAC3ESParser::Create, {0x0B, 0x77, 0x00, 0x00, 0x14, 0x40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes partial = c.header;
        // The filler 0x55 cannot form a sync word of either format, so no other frame can start in
        // it.
        partial.resize(100, 0x55);
        const Bytes after(100, 0x55);
        RecordingCallbacks callbacks;
        {
            std::unique_ptr<IElementaryStreamParser> parser(c.factory(&callbacks, nullptr));
            ASSERT_EQ(parser->ProcessChunk(partial.data(), static_cast<std::int32_t>(partial.size()), nullptr), 100);
            parser->RequestReset();
            ASSERT_EQ(parser->ProcessChunk(after.data(), static_cast<std::int32_t>(after.size()), nullptr), 100);
            parser->Flush();
        }
        // Discarding the held bytes a second time would make the records add up to more than the
        // data received.
        EXPECT_EQ(callbacks.RecordedBytes(), static_cast<std::int64_t>(callbacks.data.size()));
        EXPECT_TRUE(callbacks.Kept().empty());
    }
}

TEST(EsParsersTest, Mpeg2VideoPicturesMatchFfprobe) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const struct {
        const char* file;
        const char* options;
        // 90000 / 25 is 3600, and 90000 * 1001 / 30000 is 3003.
        std::int64_t frameTicks;
    } cases[] = {
        {"ip.m2v", "-r 25 -bf 0", 3600},
        {"ibbp.m2v", "-r 25 -bf 2", 3600},
        {"ntsc.m2v", "-r 30000/1001 -bf 2", 3003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes bytes = MakeMedia("-f lavfi -i testsrc=size=160x120:rate=25 -frames:v 24 -c:v mpeg2video -g 6 " + std::string(c.options), c.file);
        const auto probed = ProbePackets(c.file, "v:0");
        ASSERT_EQ(probed.size(), 24u);
        // One byte at a time splits every start code across calls.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{4096}}) {
            RecordingCallbacks callbacks;
            esParse(&CM2VESParser::Create, bytes, chunk, callbacks);
            EXPECT_EQ(callbacks.RecordedBytes(), static_cast<std::int64_t>(bytes.size()));
            const auto kept = callbacks.Kept();
            ASSERT_EQ(kept.size(), probed.size());
            // Pictures come in coding order, with B pictures after the later picture they refer
            // to: times such as 0, 10800, 3600, 7200 have to be sorted before they can be checked
            // for gaps and repeats.
            std::vector<std::int64_t> shown;
            for (std::size_t i = 0; i < kept.size(); ++i) {
                EXPECT_EQ(kept[i].size, probed[i].size) << "picture " << i;
                EXPECT_EQ((kept[i].flags & AccessUnitInfo_t::kRandomAccess) != 0, probed[i].key) << "picture " << i;
                // Compared relative to the first picture, because ffprobe's times may start
                // elsewhere.
                EXPECT_NEAR(static_cast<double>(kept[i].dts - kept[0].dts), (probed[i].dtsSeconds - probed[0].dtsSeconds) * 90000, 1.0) << "picture " << i;
                EXPECT_LE(kept[i].dts, kept[i].pts);
                EXPECT_EQ(kept[i].duration, c.frameTicks);
                // Sending starts three frames before decoding, 10800 ticks or 120 ms at 25 frames
                // a second.
                EXPECT_EQ(kept[i].sendTime, kept[i].dts - 3 * c.frameTicks);
                shown.push_back(kept[i].pts);
            }
            // Every picture is shown once, one frame after another, from caller time 0.
            std::sort(shown.begin(), shown.end());
            for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], static_cast<std::int64_t>(i) * c.frameTicks);
        }
    }
}
