/*
 * Runs a transport stream muxer through its façade, through CTsMuxer and through the handle
 * functions, and compares what comes out with what went in. Test media is made with ffmpeg, cut
 * into access units and fed one unit at a time; a sink gathers the packets, which are then parsed
 * back into packets and PES units or given to ffprobe and ffmpeg. The sinks also count packets, so
 * that a feeder whose frame is refused can wait for the output to move on and offer it again. A
 * sink has to outlive its muxer, and its bytes are read only once the muxer has been closed or
 * destroyed. Tests that need media skip themselves when ffmpeg is not installed.
 */
#include <gtest/gtest.h>

#include "TBVideo/src/Muxer/CMuxerImp.h"
#include "TBVideo/src/Muxer/TSMuxer/src/CTsMuxer.h"
#include "TBVideo/src/Muxer/TSMuxer/src/MPEG2MuxLib.h"
#include "TBVideo/src/Muxer/TSMuxer/src/TsPacketBuilder.h"
#include "TBVideo/src/Muxer/TSMuxer/src/Utils/Crc32Mpeg2.h"
#include "TBVideo/src/tests/MuxerTestMedia.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

using namespace muxertest;

namespace {

// One hour in 90 kHz ticks, 3600 * 90000. The muxer adds it to the time stamps, so a frame given
// at 1000 ms is expected at 324000000 + 90000 ticks, which is 3601 s.
constexpr std::int64_t kTsHour = 324000000;

// Counts packets so a feeder can wait for the output to move on, bounded in real time.
class TsPacketCounter {
public:
    std::size_t Count() {
        std::lock_guard lock(m_countMutex);
        return m_count;
    }
    // True once more than `seen` packets went out.
    bool WaitBeyond(std::size_t seen) {
        std::unique_lock lock(m_countMutex);
        // The predicate is tested before the first sleep and decides the result, so a packet
        // counted before this call is not missed, and a timeout gives false unless the count has
        // passed `seen` by then.
        return m_counted.wait_for(lock, std::chrono::seconds(60), [&] { return m_count > seen; });
    }

protected:
    // Sinks call this after they have stored a packet, so a feeder that wakes up finds the packet
    // already recorded.
    void Counted() {
        std::lock_guard lock(m_countMutex);
        ++m_count;
        m_counted.notify_all();
    }

private:
    std::mutex m_countMutex;
    std::condition_variable m_counted;
    std::size_t m_count = 0;
};

// Offers a frame until the stream takes it: a stream more than a second ahead of its output takes
// nothing until the output moves on.
template <typename Offer>
bool tsOfferUntilTaken(TsPacketCounter& counter, Offer offer) {
    for (;;) {
        // The count has to be read before the offer. If a packet goes out between the refusal and
        // the wait, the count is already beyond `seen` and the wait ends at once; read after the
        // refusal, that packet would be missed and the feeder could sleep until the timeout.
        const std::size_t seen = counter.Count();
        if (offer()) return true;
        if (!counter.WaitBeyond(seen)) return false;
    }
}

// One sink for three ways of delivery: the two callback interfaces and the plain function pointer,
// whose `user` argument has to be the sink itself. All of them end in Record.
class TsRecordingSink : public ITbStreamMuxerSink, public ITbTsMuxerSink, public TsPacketCounter {
public:
    void OnMuxedData(const std::uint8_t* data, std::int32_t length) override { Record(data, length); }
    void OnTsData(const std::uint8_t* packet, std::int32_t length) override { Record(packet, length); }
    static void Collect(const std::uint8_t* packet, std::int32_t length, void* user) {
        static_cast<TsRecordingSink*>(user)->Record(packet, length);
    }

    // Holds the output thread in its first packet until Release().
    void HoldFirstPacket() { m_hold = true; }
    // Clears the flag under the mutex that Record waits with, so the wake-up cannot slip in
    // between its test and its sleep. HoldFirstPacket takes no lock and therefore has to be called
    // before a muxer starts to use the sink.
    void Release() {
        std::lock_guard lock(m_mutex);
        m_hold = false;
        m_released.notify_all();
    }

    Bytes bytes;
    std::vector<std::int32_t> lengths;

private:
    void Record(const std::uint8_t* data, std::int32_t length) {
        std::unique_lock lock(m_mutex);
        // While the hold is on, the calling thread stays in here and the muxer gets no further
        // with its output. Without a hold the wait returns at once.
        m_released.wait(lock, [&] { return !m_hold; });
        bytes.insert(bytes.end(), data, data + length);
        lengths.push_back(length);
        // Unlocked before counting, so the sink's mutex and the counter's mutex are never held
        // together and no lock order has to be kept between them.
        lock.unlock();
        Counted();
    }

    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_hold = false;
};

// Frames x264 makes for a capture channel: delimiter first, one access unit each.
std::vector<Bytes> tsEncodedFrames(const std::string& file, const std::string& size, int frames, const std::string& options = "-bf 0") {
    // With -g 10 key frames come at least every ten frames, which the random access check relies
    // on. The default "-bf 0" turns B-frames off, so frames are stored in the order of their times
    // and a frame's index gives its time.
    const Bytes bytes = MakeMedia("-f lavfi -i testsrc=size=" + size + ":rate=10 -frames:v " + std::to_string(frames) +
                                      " -c:v libx264 -g 10 -b:v 500k -x264-params aud=1 " + options, file);
    // Cuts the file along the packets probed from it. Callers compare the number of pieces with
    // the number of frames they asked for before they index into the result.
    return SplitBySizes(bytes, ProbePackets(file, "v:0"));
}

struct PmtEntry {
    int streamType;
    int pid;
};

// The PMT's streams and PCR PID, after checking its CRC.
std::vector<PmtEntry> tsReadPmt(const TsPacket& packet, int& pcrPid) {
    const Bytes& b = packet.payload;
    // The first payload byte is the pointer field: it tells how many bytes to skip before the
    // section starts. The whole section is expected in this one packet.
    const std::uint8_t* section = b.data() + 1 + b[0];
    // The 12-bit length counts the bytes after itself, CRC included, so the section takes 3 +
    // sectionLength bytes in all.
    const int sectionLength = ((section[1] & 0x0F) << 8) | section[2];
    // This CRC has no final inversion, so running it over a section together with its stored CRC
    // gives 0 when both agree.
    EXPECT_EQ(Crc32Mpeg2(section, static_cast<std::size_t>(3 + sectionLength)), 0u);
    pcrPid = ((section[8] & 0x1F) << 8) | section[9];
    std::vector<PmtEntry> entries;
    // Entries of five bytes start at byte 12 and end before the four CRC bytes. Two streams give a
    // section length of 23, so i takes 12 and 17 and stops at 22. The fixed start and step hold
    // only for a PMT without program or stream descriptors.
    for (int i = 12; i < 3 + sectionLength - 4; i += 5) entries.push_back({section[i], ((section[i + 1] & 0x1F) << 8) | section[i + 2]});
    return entries;
}

// Checks the counter of each PID on its own, as packets of several PIDs are mixed. The first
// packet of a PID only sets the starting value; after that every packet has to be one further on
// modulo 16, so 15 is followed by 0. A lost, doubled or swapped packet shows up here.
void tsExpectWholeContinuity(const std::vector<TsPacket>& packets) {
    std::map<int, int> last;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const auto found = last.find(packets[i].pid);
        if (found != last.end()) {
            EXPECT_EQ(packets[i].continuityCounter, (found->second + 1) % 16) << "packet " << i << " PID " << packets[i].pid;
        }
        last[packets[i].pid] = packets[i].continuityCounter;
    }
}

// Decodes the file twice: ffmpeg fills `errors` with whatever it complains about, its error output
// being redirected into the captured text, and ffprobe counts the decoded frames. Output that does
// not start with a number counts as 0 frames.
int tsDecodedFrames(const std::string& file, std::string& errors) {
    errors = muxertest::Run("ffmpeg -nostdin -v error -i " + file + " -f null - 2>&1");
    return std::atoi(muxertest::Run("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 " + file).c_str());
}

// Sink for the handle functions. Only the packet count is guarded by a mutex; `bytes` and
// `lengths` are not, so they must not be touched by a test until NeM2Mux_Close has returned.
struct TsHandleSink : TsPacketCounter {
    static void Collect(const std::uint8_t* packet, std::int32_t length, void* user) {
        auto* sink = static_cast<TsHandleSink*>(user);
        sink->bytes.insert(sink->bytes.end(), packet, packet + length);
        sink->lengths.push_back(length);
        sink->Counted();
    }
    Bytes bytes;
    std::vector<std::int32_t> lengths;
};

}  // namespace

// Checks the façade's output on three levels: the single packets with their tables and PCRs, the
// PES units against the frames fed in, and finally what ffprobe and ffmpeg make of the file.
TEST(TsMuxerTest, MuxedH264IsReadByFfprobeAndDecodesWhole) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // PCRs come every 80 ms of stream time, well within the 100 ms the standard allows, however few
    // packets that time holds: at 500 kbit/s video packets come every few milliseconds; tiny frames
    // of one packet each leave a frame's time between them, at 10 and at 4 frames a second.
    const struct {
        const char* name;
        const char* size;
        std::int64_t frameMillis;
    } cases[] = {{"vga", "640x480", 100}, {"tiny", "16x16", 100}, {"sparse", "16x16", 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = tsEncodedFrames(std::string(c.name) + ".h264", c.size, 30);
        ASSERT_EQ(frames.size(), 30u);
        TsRecordingSink sink;
        {
            // The inner scope destroys the muxer before the sink is looked at. The checks below
            // count on all thirty units having gone out by then, the last one included, although
            // no later frame follows it.
            CMuxerImp muxer(&sink);
            ASSERT_TRUE(muxer.Configure(CMuxerImp::kTypeTransportStream, true));
            for (std::size_t i = 0; i < frames.size(); ++i)
                ASSERT_TRUE(tsOfferUntilTaken(sink, [&] {
                    // Times start at 1000 ms, not 0, so the checks can tell the offset of an hour
                    // from the frame's own time. In the sparse case frame 4 is given 1000 + 250 *
                    // 4 = 2000 ms.
                    return muxer.InputData(frames[i].data(), static_cast<std::int32_t>(frames[i].size()), static_cast<std::int32_t>(1000 + c.frameMillis * static_cast<std::int64_t>(i)));
                }));
        }
        // Each callback has to carry exactly one packet.
        for (auto length : sink.lengths) ASSERT_EQ(length, 188);
        const auto packets = ParseTs(sink.bytes);
        ASSERT_EQ(packets.size() * 188, sink.bytes.size());
        ASSERT_GE(packets.size(), 3u);
        EXPECT_EQ(packets[0].pid, 0);
        EXPECT_EQ(packets[1].pid, 256);
        EXPECT_EQ(packets[2].pid, 258);
        int pcrPid = 0;
        const auto entries = tsReadPmt(packets[1], pcrPid);
        // One video stream was added, yet the table has two entries: the PID that carries the PCR
        // is listed as a stream of its own, after the video.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].streamType, 0x1B);
        EXPECT_EQ(entries[0].pid, 258);
        EXPECT_EQ(entries[1].streamType, 0xAA);
        EXPECT_EQ(entries[1].pid, 257);
        EXPECT_EQ(pcrPid, 257);
        tsExpectWholeContinuity(packets);

        // PAT once a second: no more than fourteen PCRs between two.
        std::int64_t lastPcr = -1;
        std::size_t lastPat = 0;
        for (std::size_t i = 0; i < packets.size(); ++i) {
            if (packets[i].pid == 0) {
                if (i > 0) {
                    // A second holds 1000 / 80 = 12.5 PCR intervals, so 12 or 13 PCRs are normal
                    // between two PATs. The limit of 14 leaves room for a PAT that has to wait for
                    // the packet it follows.
                    EXPECT_LE(std::count_if(packets.begin() + static_cast<std::ptrdiff_t>(lastPat), packets.begin() + static_cast<std::ptrdiff_t>(i),
                                            [](const TsPacket& p) { return p.hasPcr; }), 14) << "PAT at " << i;
                }
                lastPat = i;
            }
            if (!packets[i].hasPcr) continue;
            EXPECT_EQ(packets[i].pid, 257);
            // lastPcr is -1 until the first PCR has been seen, as there is no distance to check
            // before that.
            if (lastPcr >= 0) {
                EXPECT_GT(packets[i].pcrBase, lastPcr);
                // 80 ms are 80 * 90 = 7200 ticks, and the distance has to be exact, whatever the
                // frame rate.
                EXPECT_EQ(packets[i].pcrBase - lastPcr, 7200) << "PCR at packet " << i;
            }
            lastPcr = packets[i].pcrBase;
        }

        // The units come out whole, with their times an hour on, random access on key frames.
        const auto pes = CollectPes(packets, 258);
        ASSERT_EQ(pes.size(), frames.size());
        for (std::size_t i = 0; i < pes.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            // The six bytes are the four of the start code, the NAL header 0x09 and its single
            // payload byte. Only the first unit loses them; later units keep their delimiter.
            const Bytes expected = i == 0 ? Bytes(frames[0].begin() + 6, frames[0].end()) : frames[i];  // the first delimiter is dropped
            EXPECT_EQ(pes[i].payload, expected);
            EXPECT_EQ(pes[i].streamId, 0xE0);
            // A length of 0 is allowed for video and leaves the size open: the unit ends where the
            // next one starts.
            EXPECT_EQ(pes[i].packetLength, 0);
            // In the sparse case frame 4 has 2000 ms, so its time stamp is 324000000 + 180000 =
            // 324180000.
            EXPECT_EQ(pes[i].pts, kTsHour + (1000 + c.frameMillis * static_cast<std::int64_t>(i)) * 90);
            // The packet count checked next rounds up to whole payloads of 184 bytes, with 19
            // bytes ahead of each unit and 2 more on a random access unit. A unit of 532 bytes
            // needs 551 and fits into 3 packets; as a key frame it needs 553 and takes 4.
            EXPECT_EQ(pes[i].randomAccess, i % 10 == 0);
            // The packets of a unit carry it with nothing between: stuffing only where it ends.
            EXPECT_EQ(pes[i].packets, static_cast<int>((expected.size() + 19 + (pes[i].randomAccess ? 2 : 0) + 183) / 184));
        }

        const std::string file = std::string(c.name) + ".ts";
        WriteFile(file, sink.bytes);
        const auto probed = ProbePackets(file, "v:0");
        ASSERT_EQ(probed.size(), frames.size());
        // The hour added by the muxer plus the 1000 ms of the first frame.
        EXPECT_NEAR(probed[0].ptsSeconds, 3601.0, 1e-6);
        std::string errors;
        EXPECT_EQ(tsDecodedFrames(file, errors), 30);
        EXPECT_EQ(errors, "");
    }
}

// The frames, 100 ms apart, muxed into 192-byte packets through the handle; false when refused.
bool tsMux192(const std::vector<Bytes>& frames, TsHandleSink& sink) {
    NeM2Mux_Params params;
    params.mode192 = 1;
    NeM2Mux_Handle handle = NeM2Mux_Open(params, &TsHandleSink::Collect, &sink);
    if (handle == nullptr) return false;
    NeM2Mux_StreamDesc desc;
    desc.kind = NeM2Mux_KindH264;
    const std::int32_t index = NeM2Mux_AddElementaryStream(handle, desc);
    // The first stream added to a new handle gets index 0. Any other result skips the feeding but
    // still reaches the close below.
    bool taken = index == 0;
    for (std::size_t i = 0; taken && i < frames.size(); ++i) {
        // Handle times count units of 100 ns, ten million to the second, unlike the façade, which
        // takes milliseconds.
        const std::int64_t time = static_cast<std::int64_t>(i) * 1000000;  // 100 ms
        taken = tsOfferUntilTaken(sink, [&] {
            // The readiness test comes first because input for a stream that is not ready is
            // refused with -1. Either failure makes the offer fail, and it is repeated after the
            // next packet.
            return NeM2Mux_GetInputStatus(handle, index) == 1 &&
                   NeM2Mux_ProcessInput(handle, index, frames[i].data(), static_cast<std::int32_t>(frames[i].size()), &time) > 0;
        });
    }
    // Closed on every path that opened a handle, and before returning, so the caller finds the
    // sink complete.
    NeM2Mux_Close(handle);
    return taken;
}

TEST(TsMuxerTest, PacketsOf192BytesCarryTheirArrivalTime) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const auto frames = tsEncodedFrames("stamped.h264", "320x240", 20);
    ASSERT_EQ(frames.size(), 20u);
    TsHandleSink sink;
    ASSERT_TRUE(tsMux192(frames, sink));
    for (auto length : sink.lengths) ASSERT_EQ(length, 192);
    const auto packets = ParseTs(sink.bytes, 192);
    ASSERT_EQ(packets.size() * 192, sink.bytes.size());
    int pcrs = 0;
    for (const auto& packet : packets) {
        // The stamp has 30 bits, so the top two bits of the four-byte prefix have to be 0.
        EXPECT_EQ(packet.arrivalStamp >> 30, 0u);
        if (!packet.hasPcr) continue;
        ++pcrs;
        // The stamp runs at 27 MHz, 300 times the PCR base, and wraps at 2^30, about every 39.8 s.
        // A base of 3579139 gives 1073741700, just below the wrap; 3579140 gives 1073742000 and so
        // a stamp of 176.
        EXPECT_EQ(packet.arrivalStamp, static_cast<std::uint32_t>((packet.pcrBase * 300) % (1 << 30)));
    }
    // Twenty frames cover 2 s, and 2000 / 80 makes about 25 PCRs.
    EXPECT_GT(pcrs, 20);
    tsExpectWholeContinuity(packets);
    WriteFile("stamped.m2ts", sink.bytes);
    std::string errors;
    EXPECT_EQ(tsDecodedFrames("stamped.m2ts", errors), 20);
    EXPECT_EQ(errors, "");
}

// Uses the 192-byte form because its stamps give every packet a time, not only those with a PCR.
// One PCR serves as anchor to turn stamps into stream time; the order of the packets is then
// checked against these times.
TEST(TsMuxerTest, PatPmtAndPcrGoOutWhereTheirTimeFalls) {
    // A PAT is due at every whole second of stream time and a PMT a quarter second after: each goes
    // out right after the first packet that reaches its time. A PCR goes out before the first packet
    // later than its value. All of them even in the middle of a frame's packets.
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const auto frames = tsEncodedFrames("tables.h264", "320x240", 30);
    ASSERT_EQ(frames.size(), 30u);
    TsHandleSink sink;
    ASSERT_TRUE(tsMux192(frames, sink));
    const auto packets = ParseTs(sink.bytes, 192);
    ASSERT_GT(packets.size(), 100u);
    const int pmtPid = packets[1].pid;
    const auto anchor = std::find_if(packets.begin(), packets.end(), [](const TsPacket& p) { return p.hasPcr; });
    ASSERT_NE(anchor, packets.end());
    // Stream time of a packet, from its stamp's distance to a PCR's.
    const auto timeOf = [&](const TsPacket& packet) {
        // The mask takes the difference modulo 2^30, so a wrap between the two stamps does no
        // harm. A packet stamped before the anchor comes out as a large number, which the next
        // line turns negative: 3000 ticks earlier gives 2^30 - 3000, then -3000, and -10 in 90 kHz
        // ticks. This holds within 2^29 ticks, almost 20 s, of the anchor; the stream lasts 3 s.
        const std::int64_t ticks = (std::int64_t{packet.arrivalStamp} - anchor->arrivalStamp) & ((1 << 30) - 1);
        return anchor->pcrBase - CTsPacketBuilder::kPcrOffset + (ticks >= (1 << 29) ? ticks - (1 << 30) : ticks) / 300;
    };
    // With a single video stream, the only PID left besides the PAT, the PMT and the PCR is the
    // video's.
    const int videoPid = std::find_if(packets.begin(), packets.end(), [&](const TsPacket& p) {
                             return p.pid != 0 && p.pid != pmtPid && p.pid != anchor->pid;
                         })->pid;
    // Numbers the seconds of stream time, each beginning at `phase`. The thousand seconds added
    // keep the dividend positive, because integer division rounds towards zero: times -45000 and
    // 100 would both give 0 and hide the boundary at 0, while with the shift they give 999 and
    // 1000.
    const auto second = [](std::int64_t time, std::int64_t phase) { return (time - phase + 90000 * 1000) / 90000; };
    struct Table { const char* name; int pid; std::int64_t phase; } tables[] = {{"PAT", 0, 0}, {"PMT", pmtPid, 22500}};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.name);
        int reached = 0;
        std::int64_t previous = INT64_MIN;
        // Stops two packets early because the check looks at the two packets after i.
        for (std::size_t i = 0; i + 2 < packets.size(); ++i) {
            if (packets[i].pid != videoPid) continue;
            const std::int64_t time = timeOf(packets[i]);
            // The first video packet only sets the start. After that, a packet counts only if it
            // is the first one in a new second of this table.
            if (previous == INT64_MIN || second(time, table.phase) == second(previous, table.phase)) {
                previous = time;
                continue;
            }
            previous = time;
            ++reached;
            // The PAT comes first when both fall due at one packet.
            const bool follows = packets[i + 1].pid == table.pid || (table.pid == pmtPid && packets[i + 1].pid == 0 && packets[i + 2].pid == pmtPid);
            EXPECT_TRUE(follows) << "packet " << i << " at " << time;
        }
        // Keeps the loop from passing without having met any boundary.
        EXPECT_GE(reached, 2);
        const auto sent = std::count_if(packets.begin(), packets.end(), [&](const TsPacket& p) { return p.pid == table.pid; });
        EXPECT_EQ(sent, reached + 1) << "one at the start, then one a second";
    }
    std::int64_t lastVideo = INT64_MIN;
    int pcrs = 0;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        if (packets[i].pid == videoPid) lastVideo = timeOf(packets[i]);
        if (packets[i].pid != anchor->pid || lastVideo == INT64_MIN) continue;
        ++pcrs;
        const std::int64_t pcr = timeOf(packets[i]);
        // Stream time of a PCR packet is the time of its value, so the last video packet before it
        // may be equal but not later, and the next one has to be later. PCRs ahead of the first
        // video packet have nothing to compare with and are skipped above.
        EXPECT_LE(lastVideo, pcr) << "PCR at packet " << i;
        const auto next = std::find_if(packets.begin() + static_cast<std::ptrdiff_t>(i), packets.end(), [&](const TsPacket& p) { return p.pid == videoPid; });
        if (next != packets.end()) EXPECT_GT(timeOf(*next), pcr) << "PCR at packet " << i;
    }
    // Three seconds hold about 3000 / 80 = 37 PCRs.
    EXPECT_GT(pcrs, 30);
}

TEST(TsMuxerTest, OnlyTransportStreamsOfH264CanBeConfigured) {
    const struct {
        std::int32_t type;
        bool isH264;
        bool configured;
        bool secondTimeTaken;  // a type that made no muxer leaves the façade free
    } cases[] = {{1, true, true, false}, {1, false, false, false}, {2, true, false, false}, {0, true, false, true}, {3, true, false, true}};
    // Each case tries a first configuration and then a valid one on the same façade. Type 1
    // without H.264 and type 2 are refused and still use the façade up, so the valid attempt fails
    // too; after types 0 and 3 it succeeds.
    for (const auto& c : cases) {
        TsRecordingSink sink;
        CMuxerImp muxer(&sink);
        const std::uint8_t frame[] = {0, 0, 0, 1, 0x09, 0x10};
        // Input is refused as long as nothing has been configured.
        EXPECT_FALSE(muxer.InputData(frame, sizeof frame, 0));
        EXPECT_EQ(muxer.Configure(c.type, c.isH264), c.configured) << "type " << c.type << " H.264 " << c.isH264;
        EXPECT_EQ(muxer.Configure(1, true), c.secondTimeTaken) << "type " << c.type << " configured again";
    }
}

TEST(TsMuxerTest, FramesMoreThanASecondAheadOfTheOutputAreRefused) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const auto frames = tsEncodedFrames("ahead.h264", "160x120", 20);
    ASSERT_EQ(frames.size(), 20u);
    TsRecordingSink sink;
    sink.HoldFirstPacket();  // the output cannot move on
    std::vector<std::int32_t> accepted;
    {
        CTsMuxer muxer;
        ASSERT_TRUE(muxer.Open(&sink));
        std::int32_t index = -1;
        ASSERT_TRUE(muxer.AddVideoStream(0, index));
        // An unknown index or missing data is answered with true, so a caller does not take it for
        // a full queue and try again. Nothing is queued: the unit count at the end includes
        // neither call.
        EXPECT_TRUE(muxer.InputData(-1, frames[0].data(), 10, 0));
        EXPECT_TRUE(muxer.InputData(index, nullptr, 10, 0));
        // Refused frames are not offered again. Unit 7 goes out at 6 * 9000 - 9009 = 44991, which
        // is 89991 ticks after -45000 and just under a second; unit 8 goes out at 53991, 98991
        // ticks after it. Unit 8 is complete only when frame 9 begins, so frames 0 to 9 are taken
        // and frame 10 is the first refused.
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto time = static_cast<std::int32_t>(100 * i);
            if (muxer.InputData(index, frames[i].data(), static_cast<std::int32_t>(frames[i].size()), time)) accepted.push_back(time);
        }
        // Has to come before the stream is removed and the muxer closed: until then the output
        // thread sits in the sink and cannot send the units already accepted.
        sink.Release();
        EXPECT_TRUE(muxer.RemoveStream(index));
        EXPECT_TRUE(muxer.Close());
        EXPECT_FALSE(muxer.InputData(index, frames[0].data(), 10, 0));
    }
    // Unit k goes out 9009 ticks before its decoding time (k - 1) * 9000; the output stays at its
    // start, -45000, so unit 8 is the first a second ahead and the frame after it is refused.
    ASSERT_EQ(accepted.size(), 10u);
    const auto pes = CollectPes(ParseTs(sink.bytes), 258);
    ASSERT_EQ(pes.size(), accepted.size());
    // The units that went out are the accepted ones, in order and with their own times.
    for (std::size_t i = 0; i < pes.size(); ++i) EXPECT_EQ(pes[i].pts, kTsHour + accepted[i] * 90);
}

TEST(TsMuxerTest, InputForAStreamThatIsNotReadyIsRefusedAtOnce) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const auto frames = tsEncodedFrames("waiting.h264", "160x120", 20);
    ASSERT_EQ(frames.size(), 20u);
    TsRecordingSink sink;
    sink.HoldFirstPacket();
    NeM2Mux_Handle handle = NeM2Mux_Open(NeM2Mux_Params{}, &TsRecordingSink::Collect, &sink);
    ASSERT_NE(handle, nullptr);
    NeM2Mux_StreamDesc desc;
    desc.kind = NeM2Mux_KindH264;
    const std::int32_t index = NeM2Mux_AddElementaryStream(handle, desc);
    std::size_t fed = 0;
    // Feeds until the stream reports that it is not ready. With the output held, nothing makes it
    // ready again, so the state stays the same for the call tested below.
    for (; fed < frames.size() && NeM2Mux_GetInputStatus(handle, index) == 1; ++fed) {
        const std::int64_t time = static_cast<std::int64_t>(fed) * 1000000;
        NeM2Mux_ProcessInput(handle, index, frames[fed].data(), static_cast<std::int32_t>(frames[fed].size()), &time);
    }
    ASSERT_LT(fed, frames.size());
    // Nothing would wake a wait for readiness here: the call answers at once and queues nothing.
    const std::int64_t time = static_cast<std::int64_t>(fed) * 1000000;
    EXPECT_EQ(NeM2Mux_ProcessInput(handle, index, frames[fed].data(), static_cast<std::int32_t>(frames[fed].size()), &time), -1);
    sink.Release();
    NeM2Mux_Close(handle);
    // As many units as were fed before the refusal: those were all sent, and the refused frame
    // left nothing behind.
    EXPECT_EQ(CollectPes(ParseTs(sink.bytes), 258).size(), fed);
}

TEST(TsMuxerTest, ChunksThatDoNotFitAreRefusedAndUnitsStayWhole) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // The stream is kept in one piece to be fed as a single chunk; its units are cut out only to
    // compare the output with them.
    const Bytes stream = MakeMedia("-f lavfi -i testsrc=size=160x120:rate=10 -frames:v 40 -c:v libx264 -g 10 -bf 0", "whole.h264");
    const auto units = SplitBySizes(stream, ProbePackets("whole.h264", "v:0"));
    ASSERT_EQ(units.size(), 40u);
    TsHandleSink sink;
    NeM2Mux_Handle handle = NeM2Mux_Open(NeM2Mux_Params{}, &TsHandleSink::Collect, &sink);
    ASSERT_NE(handle, nullptr);
    NeM2Mux_StreamDesc small;
    small.kind = NeM2Mux_KindH264;
    small.dataQueueSize = 4096;
    const std::int32_t cramped = NeM2Mux_AddElementaryStream(handle, small);
    ASSERT_GE(cramped, 0);
    const std::int64_t time = 0;
    // A chunk larger than the whole queue of 4096 bytes can never fit and is refused outright,
    // while 1000 bytes are taken and their number is returned.
    EXPECT_EQ(NeM2Mux_ProcessInput(handle, cramped, stream.data(), 5000, &time), -1);
    EXPECT_EQ(NeM2Mux_ProcessInput(handle, cramped, stream.data(), 1000, &time), 1000);
    EXPECT_EQ(NeM2Mux_RemoveElementaryStream(handle, cramped), 0);

    // Room for three records only: the whole stream in one chunk closes far more units at once.
    NeM2Mux_StreamDesc fewRecords;
    fewRecords.kind = NeM2Mux_KindH264;
    fewRecords.infoQueueSize = 121;
    // A PID of its own keeps this stream's units apart from anything sent for the removed one.
    fewRecords.pid = 300;
    const std::int32_t index = NeM2Mux_AddElementaryStream(handle, fewRecords);
    ASSERT_GE(index, 0);
    // The chunk is taken in full although its units do not all find a record. Units without one
    // are left out whole, which the search below confirms.
    EXPECT_EQ(NeM2Mux_ProcessInput(handle, index, stream.data(), static_cast<std::int32_t>(stream.size()), &time),
              static_cast<std::int32_t>(stream.size()));
    NeM2Mux_Close(handle);
    const auto packets = ParseTs(sink.bytes);
    tsExpectWholeContinuity(packets);
    // The search only moves forward, so each unit sent has to equal an access unit of the input
    // and come in the original order. Units passed over are the ones that found no record.
    std::size_t next = 0;
    int sent = 0;
    for (const auto& pes : CollectPes(packets, 300)) {
        while (next < units.size() && units[next] != pes.payload) ++next;
        EXPECT_LT(next, units.size()) << "a unit that is no access unit of the stream went out";
        ++sent;
    }
    // Some units have to get through and some have to be missing, otherwise the shortage of
    // records was not put to the test.
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, 40);
}

TEST(TsMuxerTest, PacketsDoNotDependOnWhereTheDataQueueWraps) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const auto frames = tsEncodedFrames("wrap.h264", "160x120", 30);
    ASSERT_EQ(frames.size(), 30u);
    std::size_t largest = 0;
    for (const auto& frame : frames) largest = std::max(largest, frame.size());
    // Muxes all frames on a new handle and returns the bytes after the close. The bytes must not
    // depend on how often the feeder had to wait, which lets runs with different queue sizes be
    // compared byte by byte.
    const auto mux = [&](std::int32_t dataQueueSize, bool mode192) {
        TsHandleSink sink;
        NeM2Mux_Params params;
        params.mode192 = mode192 ? 1 : 0;
        NeM2Mux_Handle handle = NeM2Mux_Open(params, &TsHandleSink::Collect, &sink);
        EXPECT_NE(handle, nullptr);
        NeM2Mux_StreamDesc desc;
        desc.kind = NeM2Mux_KindH264;
        desc.dataQueueSize = dataQueueSize;
        const std::int32_t index = NeM2Mux_AddElementaryStream(handle, desc);
        EXPECT_GE(index, 0);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::int64_t time = static_cast<std::int64_t>(i) * 1000000;
            // A full queue takes the frame once the output has made room.
            EXPECT_TRUE(tsOfferUntilTaken(sink, [&] {
                return NeM2Mux_GetInputStatus(handle, index) == 1 &&
                       NeM2Mux_ProcessInput(handle, index, frames[i].data(), static_cast<std::int32_t>(frames[i].size()), &time) > 0;
            }));
        }
        NeM2Mux_Close(handle);
        return sink.bytes;
    };
    const Bytes roomy = mux(0, false);
    ASSERT_GT(roomy.size(), 100u * 188);
    for (const bool mode192 : {false, true}) {
        SCOPED_TRACE(mode192 ? "192-byte packets" : "188-byte packets");
        const Bytes expected = mode192 ? mux(0, true) : roomy;
        if (mode192) {
            ASSERT_EQ(expected.size() / 192, roomy.size() / 188);
            // Both forms hold the same packets, the longer one with a four-byte stamp in front.
            // Packet 2 starts at byte 376 in one and at 2 * 192 + 4 = 388 in the other.
            for (std::size_t k = 0; k < roomy.size() / 188; ++k)
                ASSERT_TRUE(std::equal(roomy.begin() + static_cast<std::ptrdiff_t>(k * 188), roomy.begin() + static_cast<std::ptrdiff_t>(k * 188 + 188),
                                       expected.begin() + static_cast<std::ptrdiff_t>(k * 192 + 4))) << "packet " << k;
        }
        // Queues just large enough for two of the largest frames (a unit closes when the next one
        // begins) wrap several times, at offsets all over a packet's header and payload.
        for (const std::int32_t extra : {512, 515, 698, 1001}) {
            // If the largest frame had 6000 bytes, the sizes would be 12512, 12515, 12698 and
            // 13001, so the wraps fall at different places in each run.
            const auto size = 2 * static_cast<std::int32_t>(largest) + extra;
            EXPECT_EQ(mux(size, mode192), expected) << "data queue of " << size << " bytes";
        }
    }
}

TEST(TsMuxerTest, StreamSlotsAndPids) {
    TsHandleSink sink;
    NeM2Mux_Params badPmt;
    // 8191 is the PID of null packets and cannot carry a table.
    badPmt.pmtPid = 8191;
    EXPECT_EQ(NeM2Mux_Open(badPmt, &TsHandleSink::Collect, &sink), nullptr);
    NeM2Mux_Params samePids;
    // 256 is the PMT's PID by default, and two parts of the program cannot share one.
    samePids.pcrPid = 256;
    EXPECT_EQ(NeM2Mux_Open(samePids, &TsHandleSink::Collect, &sink), nullptr);

    NeM2Mux_Handle handle = NeM2Mux_Open(NeM2Mux_Params{}, &TsHandleSink::Collect, &sink);
    ASSERT_NE(handle, nullptr);
    const struct {
        const char* name;
        std::int32_t kind;
        std::int16_t pid;
        std::int32_t result;
    } cases[] = {
        {"H.264", NeM2Mux_KindH264, 0, 0},
        {"MPEG audio", NeM2Mux_KindMpegAudio, 0, 1},
        {"teletext has no parser", NeM2Mux_KindTeletext, 0, -1},
        {"unknown kind", 99, 0, -1},
        {"PID in use", NeM2Mux_KindAc3, 256, -1},
        {"PID out of range", NeM2Mux_KindAc3, 8191, -1},
        {"negative PID", NeM2Mux_KindAc3, -3, -1},
        {"own PID", NeM2Mux_KindAc3, 300, 2},
    };
    for (const auto& c : cases) {
        NeM2Mux_StreamDesc desc;
        desc.kind = c.kind;
        desc.pid = c.pid;
        EXPECT_EQ(NeM2Mux_AddElementaryStream(handle, desc), c.result) << c.name;
    }
    // The PID table holds 20: two for the program, three streams, fifteen more.
    int added = 0;
    for (int i = 0; i < 16; ++i) {
        NeM2Mux_StreamDesc desc;
        desc.kind = NeM2Mux_KindMpegAudio;
        desc.dataQueueSize = 4096;
        if (NeM2Mux_AddElementaryStream(handle, desc) >= 0) ++added;
    }
    // Three of the sixteen slots are taken, so 13 of the 16 attempts succeed. The PID table would
    // have had room for fifteen, so the slots set the limit here.
    EXPECT_EQ(added, 13);  // sixteen input slots
    // A slot can be freed once; the second attempt fails. The status of a freed slot and of index
    // 16, one past the last slot, is 0, the same as for a stream that is not ready.
    EXPECT_EQ(NeM2Mux_RemoveElementaryStream(handle, 1), 0);
    EXPECT_EQ(NeM2Mux_RemoveElementaryStream(handle, 1), -1);
    EXPECT_EQ(NeM2Mux_GetInputStatus(handle, 1), 0);
    EXPECT_EQ(NeM2Mux_GetInputStatus(handle, 16), 0);
    NeM2Mux_Close(handle);
}

// The empty input shows the starting value, all bits set and not inverted at the end; the digits
// give the usual check value of CRC-32/MPEG-2. tsReadPmt depends on the missing inversion when it
// expects 0.
TEST(TsMuxerTest, Crc32OfSections) {
    const struct {
        std::string text;
        std::uint32_t crc;
    } cases[] = {{"", 0xFFFFFFFFu}, {"123456789", 0x0376E6E7u}};
    for (const auto& c : cases)
        EXPECT_EQ(Crc32Mpeg2(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()), c.crc) << c.text;
}

TEST(TsMuxerTest, VideoAndTwoAudioStreamsShareOneProgram) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const struct {
        const char* file;
        const char* source;
        NeM2Mux_Kind kind;
        int streamType;
        const char* codec;
        std::int64_t unitMs;  // to interleave the feeding
    } streams[] = {
        {"shared.m2v", "-f lavfi -i testsrc=size=160x120:rate=25 -frames:v 50 -c:v mpeg2video -g 6 -bf 2", NeM2Mux_KindMpeg2Video, 0x02, "mpeg2video", 40},
        {"shared.mp2", "-f lavfi -i sine=sample_rate=48000 -t 2 -c:a mp2 -b:a 128k", NeM2Mux_KindMpegAudio, 0x03, "mp2", 24},
        {"shared.ac3", "-f lavfi -i sine=sample_rate=48000 -t 2 -c:a ac3 -b:a 192k", NeM2Mux_KindAc3, 0x81, "ac3", 32},
    };
    TsHandleSink sink;
    NeM2Mux_Handle handle = NeM2Mux_Open(NeM2Mux_Params{}, &TsHandleSink::Collect, &sink);
    ASSERT_NE(handle, nullptr);
    std::vector<std::vector<Bytes>> units;
    std::vector<std::int32_t> indexes;
    for (const auto& stream : streams) {
        const Bytes bytes = MakeMedia(stream.source, stream.file);
        units.push_back(SplitBySizes(bytes, ProbePackets(stream.file, "0")));
        ASSERT_GT(units.back().size(), 40u) << stream.file;
        NeM2Mux_StreamDesc desc;
        desc.kind = stream.kind;
        indexes.push_back(NeM2Mux_AddElementaryStream(handle, desc));
        ASSERT_GE(indexes.back(), 0);
    }
    // Units in the order of their times, each stream's first with time 0.
    std::vector<std::size_t> next(3, 0);
    for (;;) {
        int pick = -1;
        for (int s = 0; s < 3; ++s)
            if (next[s] < units[s].size() && (pick < 0 || static_cast<std::int64_t>(next[s]) * streams[s].unitMs < static_cast<std::int64_t>(next[pick]) * streams[pick].unitMs)) pick = s;
        if (pick < 0) break;
        const Bytes& unit = units[pick][next[pick]];
        const std::int64_t start = 0;
        ASSERT_TRUE(tsOfferUntilTaken(sink, [&] {
            // Only a stream's first unit is given a time; the others pass null and the muxer goes
            // on without one.
            return NeM2Mux_GetInputStatus(handle, indexes[pick]) == 1 &&
                   NeM2Mux_ProcessInput(handle, indexes[pick], unit.data(), static_cast<std::int32_t>(unit.size()), next[pick] == 0 ? &start : nullptr) > 0;
        }));
        ++next[pick];
    }
    NeM2Mux_Close(handle);

    const auto packets = ParseTs(sink.bytes);
    tsExpectWholeContinuity(packets);
    const auto pmt = std::find_if(packets.begin(), packets.end(), [](const TsPacket& p) { return p.pid == 256; });
    ASSERT_NE(pmt, packets.end());
    int pcrPid = 0;
    const auto entries = tsReadPmt(*pmt, pcrPid);
    // The three streams in the order they were added, with PIDs from 258 upwards, and one more
    // entry that belongs to none of them.
    ASSERT_EQ(entries.size(), 4u);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(entries[static_cast<std::size_t>(s)].streamType, streams[s].streamType);
        EXPECT_EQ(entries[static_cast<std::size_t>(s)].pid, 258 + s);
        const auto pes = CollectPes(packets, static_cast<std::uint16_t>(258 + s));
        // Every unit has to be there after the close, including each stream's last, which no later
        // unit has completed.
        ASSERT_EQ(pes.size(), units[static_cast<std::size_t>(s)].size()) << streams[s].file;
        for (std::size_t i = 0; i < pes.size(); ++i) EXPECT_EQ(pes[i].payload, units[static_cast<std::size_t>(s)][i]) << streams[s].file << " unit " << i;
    }
    WriteFile("shared.ts", sink.bytes);
    const std::string codecs = muxertest::Run("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 shared.ts");
    for (const auto& stream : streams) EXPECT_NE(codecs.find(stream.codec), std::string::npos) << codecs;
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(ProbePackets("shared.ts", std::to_string(s)).size(), units[static_cast<std::size_t>(s)].size()) << streams[s].file;
}
