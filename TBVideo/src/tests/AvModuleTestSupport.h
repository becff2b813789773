#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TBVideo/src/AvModule/CVideoCaptureChannel.h"
#include "TBVideo/src/AvModule/IAvModuleSink.h"
#include "TBVideo/src/tests/CodecTestSupport.h"
#include "oskit/foundation/Logger.h"

// Records what the video engine reports, from whichever of its threads.
class RecordingAvSink : public IAvModuleSink {
public:
    struct Frame {
        _CapVideoConfigure config;
        bool keyFrame;
        std::int32_t timeStamp;
        std::vector<std::uint8_t> data;
    };
    struct Picture {
        AvWindow window;
        std::int32_t length;
        std::int32_t width;
        std::int32_t height;
    };

    void OnVideoCaptureData(const _CapVideoConfigure* config, bool keyFrame, std::int32_t timeStamp,
                            const std::uint8_t* data, std::int32_t length) override
    {
        std::lock_guard lock(m_mutex);
        m_frames.push_back({*config, keyFrame, timeStamp, std::vector<std::uint8_t>(data, data + length)});
        m_changed.notify_all();
    }

    void OnVideoPlayStatistics(std::int32_t playChannelId, std::int32_t kbps) override
    {
        std::lock_guard lock(m_mutex);
        m_statistics.emplace_back(playChannelId, kbps);
    }

    void OnAvDecodeData(const std::uint8_t* rgba, std::int32_t length, const AvWindow& window, std::int32_t width,
                        std::int32_t height) override
    {
        std::lock_guard lock(m_mutex);
        m_pictures.push_back({window, rgba ? length : 0, width, height});
        m_changed.notify_all();
    }

    std::vector<Frame> Frames()
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }

    std::size_t FrameCount()
    {
        std::lock_guard lock(m_mutex);
        return m_frames.size();
    }

    // The data of every frame from the given one on, one after another.
    std::vector<std::uint8_t> Stream(std::size_t fromFrame = 0)
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::uint8_t> stream;
        for (std::size_t n = fromFrame; n < m_frames.size(); ++n) {
            stream.insert(stream.end(), m_frames[n].data.begin(), m_frames[n].data.end());
        }
        return stream;
    }

    std::vector<Picture> Pictures()
    {
        std::lock_guard lock(m_mutex);
        return m_pictures;
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> Statistics()
    {
        std::lock_guard lock(m_mutex);
        return m_statistics;
    }

    // For output of threads that virtual time does not drive (the multiplexer's, the player's):
    // waits, with a generous bound, until enough has arrived.
    bool WaitForFrames(std::size_t count) { return WaitFor([&] { return m_frames.size() >= count; }); }
    bool WaitForPictures(std::size_t count) { return WaitFor([&] { return m_pictures.size() >= count; }); }

private:
    template <typename Ready>
    bool WaitFor(Ready ready)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), ready);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Frame> m_frames;
    std::vector<Picture> m_pictures;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_statistics;
};

class AvModuleTestSupport {
public:
    // What the video module asks for: NV12 pictures from the camera, 640x480 H.264 at 10 fps.
    static constexpr _VideoSrcConfigure kCameraSource{2, 640, 480, 0};
    static constexpr _CapVideoConfigure kCameraCapture{1, 640, 480, 10, 512, 1, 1, false, 0};

    // The camera's layout of a packed I420 picture: the Y plane, then U and V interleaved.
    static std::vector<std::uint8_t> ToNV12(const std::vector<std::uint8_t>& i420, int width, int height)
    {
        std::vector<std::uint8_t> nv12(i420.begin(), i420.begin() + width * height);
        const std::uint8_t* u = i420.data() + width * height;
        const std::uint8_t* v = u + width * height / 4;
        for (int n = 0; n < width * height / 4; ++n) {
            nv12.push_back(u[n]);
            nv12.push_back(v[n]);
        }
        return nv12;
    }

    // A picture of the source's format and size.
    static std::vector<std::uint8_t> SourcePicture(const _VideoSrcConfigure& source, int index)
    {
        std::vector<std::uint8_t> i420 = CodecTestSupport::MovingPicture(source.Width, source.Height, index);
        switch (source.Format) {
        case 2: return ToNV12(i420, source.Width, source.Height);
        case 3: return std::vector<std::uint8_t>(std::size_t(source.Width) * source.Height * 4, 0x80);
        default: return i420;
        }
    }

    // Every capture log of the channel Id, one after another.
    static std::string CaptureLog(std::int32_t id)
    {
        std::string text;
        std::string prefix = "Capture(" + std::to_string(id) + ")_";
        for (const auto& entry : std::filesystem::directory_iterator(CVideoCaptureChannel::LogFolder())) {
            if (entry.path().filename().string().starts_with(prefix)) {
                std::ifstream in(entry.path(), std::ios::binary);
                text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
        return text;
    }

    // The first line of what ffprobe reads from a file with the given options, as CSV. (A
    // transport stream lists its streams twice: in their program and on their own.)
    static std::string Probe(const std::string& path, const std::string& options)
    {
        std::string out = CodecTestSupport::Run("ffprobe -v error " + options + " -of csv=p=0 '" + path + "'");
        return out.substr(0, out.find_first_of("\r\n"));
    }

    // What ffprobe reads from an H.264 elementary stream: "codec,width,height,frames".
    static std::string ProbeH264(const std::vector<std::uint8_t>& stream, const std::string& name)
    {
        std::string path = CodecTestSupport::TempPath(name + ".h264");
        CodecTestSupport::WriteFile(path, stream);
        return Probe(path, "-f h264 -count_frames -select_streams v:0 "
                           "-show_entries stream=codec_name,width,height,nb_read_frames");
    }

    // The threads of the process before a test starts its own. The logger's writer thread starts
    // with the first line logged (the codecs log) and stays for the life of the process, so it is
    // started here to be counted.
    static std::size_t ThreadCountAtRest()
    {
        oskit::Logger::shared().flush();
        return ThreadCount();
    }

    static std::size_t ThreadCount()
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            ++count;
        }
        return count;
    }

    // The names of the process's threads, for a failure message.
    static std::string ThreadNames()
    {
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(entry.path() / "comm");
            std::string name;
            std::getline(comm, name);
            names += entry.path().filename().string() + ":" + name + " ";
        }
        return names;
    }

    // The threads of the process once those that were joined have left it: the kernel lists a
    // joined thread for a moment after the join returns, so the count is read until it settles at
    // the expected one, with a generous bound.
    static std::size_t ThreadCountSettlingAt(std::size_t expected)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::size_t count = ThreadCount();
        while (count != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
            count = ThreadCount();
        }
        return count;
    }
};
