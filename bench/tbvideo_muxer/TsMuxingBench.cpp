// One H.264 elementary stream (640x480 at 10 frames a second, 500 kbit/s, 30 s) muxed into a
// transport stream, frame by frame with its time: through the capture channel's muxer (parser,
// queues and the output thread, packets to a sink), side by side with FFmpeg's MPEG-TS muxer in
// this process (goal: at least as fast, in MB of elementary stream a second).

#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "SideBySide.h"
#include "TBVideo/src/Muxer/TSMuxer/src/CTsMuxer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Frame = std::vector<std::uint8_t>;

// The stream's frames, made once by ffmpeg in the run's temporary folder.
const std::vector<Frame>& benchFrames() {
    // The lambda runs once, on the first call. Both benchmarks fetch the frames before their
    // loops, so neither ffmpeg nor the splitting is timed.
    static const std::vector<Frame> frames = [] {
        const char* folder = std::getenv("TMPDIR");
        const std::string file = std::string(folder != nullptr ? folder : "/tmp") + "/tbvideo_muxer_bench.h264";
        // Other code relies on these options: "-g 50" matches the key flag set on every 50th frame
        // for FFmpeg's muxer, and zerolatency encodes without B-frames, so decoding and display
        // order agree.
        const std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x480:rate=10 -t 30 -c:v libx264 "
                                 "-preset veryfast -tune zerolatency -b:v 500k -g 50 -x264-params aud=1 " + file;
        if (std::system(make.c_str()) != 0) std::abort();
        std::vector<Frame> split;
        std::ifstream in(file, std::ios::binary);
        const Frame bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // ffprobe prints one packet size a line, in stream order, and adding them up gives the
        // cuts: sizes 5000 and 800 make frames of bytes 0 to 4999 and 5000 to 5799.
        FILE* sizes = popen(("ffprobe -v error -show_entries packet=size -of csv=p=0 " + file).c_str(), "r");
        std::size_t offset = 0;
        long size = 0;
        while (sizes != nullptr && std::fscanf(sizes, "%ld", &size) == 1) {
            split.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset + static_cast<std::size_t>(size)));
            offset += static_cast<std::size_t>(size);
        }
        if (sizes != nullptr) pclose(sizes);
        // A failed popen or a probe without sizes also ends here, as the loop above then adds
        // nothing.
        if (split.empty()) std::abort();
        return split;
    }();
    return frames;
}

std::int64_t benchStreamBytes() {
    std::int64_t total = 0;
    for (const auto& frame : benchFrames()) total += static_cast<std::int64_t>(frame.size());
    return total;
}

class BenchTsSink : public ITbTsMuxerSink {
public:
    void OnTsData(const std::uint8_t* packet, std::int32_t length) override {
        // Reading the last byte makes each packet's memory count as used; the length must be at
        // least 1.
        checksum += packet[length - 1];
        ++packets;
    }
    std::uint64_t checksum = 0;
    std::uint64_t packets = 0;
};

void BM_OurTsMuxing(benchmark::State& state) {
    const auto& frames = benchFrames();
    for (auto _ : state) {
        // The sink is declared before the muxer and so outlives it. Both are new in each
        // iteration, so opening and closing are part of the measured time.
        BenchTsSink sink;
        CTsMuxer muxer;
        std::int32_t index = -1;
        if (!muxer.Open(&sink) || !muxer.AddVideoStream(0, index)) state.SkipWithError("the muxer did not open");
        // Frame i carries the time 100 * i ms, up to 29900 for the last of 300. A refused frame is
        // offered again before the next one, so none is skipped or reordered.
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // A stream a second ahead of its output waits for the output thread.
            while (!muxer.InputData(index, frames[i].data(), static_cast<std::int32_t>(frames[i].size()), static_cast<std::int32_t>(100 * i)))
                std::this_thread::yield();
        }
        muxer.RemoveStream(index);
        muxer.Close();
        benchmark::DoNotOptimize(sink.checksum);
    }
    // The count is of elementary stream bytes put in, not transport packets put out, so both
    // muxers are rated on the same amount of data.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * benchStreamBytes());
}
BENCHMARK(BM_OurTsMuxing)->Unit(benchmark::kMillisecond)->UseRealTime();

int benchDiscardPackets(void* opaque, std::uint8_t* buffer, int size) {
    *static_cast<std::uint64_t*>(opaque) += buffer[size - 1];
    // Returning the full size tells FFmpeg that the whole buffer was taken.
    return size;
}

void BM_FfmpegTsMuxing(benchmark::State& state) {
    const auto& frames = benchFrames();
    for (auto _ : state) {
        std::uint64_t checksum = 0;
        AVFormatContext* context = nullptr;
        avformat_alloc_output_context2(&context, nullptr, "mpegts", nullptr);
        constexpr int kBufferSize = 188 * 64;
        // The buffer must come from av_malloc, because the I/O context may free or replace it. It
        // holds 64 transport packets of 188 bytes, so one callback can cover many packets.
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        context->pb = avio_alloc_context(buffer, kBufferSize, 1, &checksum, nullptr, &benchDiscardPackets, nullptr);
        AVStream* stream = avformat_new_stream(context, nullptr);
        stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        stream->codecpar->codec_id = AV_CODEC_ID_H264;
        stream->codecpar->width = 640;
        stream->codecpar->height = 480;
        // This is only a request: avformat_write_header may change it, and the MPEG-TS muxer works
        // in units of 1/90000 s.
        stream->time_base = AVRational{1, 1000};
        if (avformat_write_header(context, nullptr) < 0) state.SkipWithError("FFmpeg's muxer did not open");
        AVPacket* packet = av_packet_alloc();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // The packet only borrows the frame's memory and has no buffer reference, so freeing
            // the packet leaves the shared frames intact.
            packet->data = const_cast<std::uint8_t*>(frames[i].data());
            packet->size = static_cast<int>(frames[i].size());
            packet->stream_index = 0;
            // The time base is read back from the stream after the header is written: frame 1 at
            // 100 ms becomes 9000.
            packet->pts = packet->dts = av_rescale_q(static_cast<std::int64_t>(100 * i), AVRational{1, 1000}, stream->time_base);
            packet->flags = i % 50 == 0 ? AV_PKT_FLAG_KEY : 0;
            if (av_write_frame(context, packet) < 0) state.SkipWithError("FFmpeg's muxer refused a frame");
        }
        // The trailer flushes what the muxer still holds, so it must come while the I/O context is
        // alive.
        av_write_trailer(context);
        av_packet_free(&packet);
        // The buffer is freed through the context, as it may no longer be the one allocated above.
        // It goes before the I/O context, and avformat_free_context does not free a custom one.
        av_freep(&context->pb->buffer);
        avio_context_free(&context->pb);
        avformat_free_context(context);
        benchmark::DoNotOptimize(checksum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * benchStreamBytes());
}
BENCHMARK(BM_FfmpegTsMuxing)->Unit(benchmark::kMillisecond)->UseRealTime();

// With 1.0 as the limit, the two speeds in bytes a second are compared directly; equal speed just
// meets the goal.
const bool registered = SideBySide::compare("transport-stream muxing of 640x480 H.264 at 500 kbit/s, speed of FFmpeg's muxer",
                                            "BM_OurTsMuxing/real_time", "BM_FfmpegTsMuxing/real_time",
                                            SideBySide::Measure::speedOfReference, 1.0);

}  // namespace
