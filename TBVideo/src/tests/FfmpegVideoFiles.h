#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "oskit/foundation/tests/ExternalTool.h"
#include "oskit/foundation/tests/TemporaryFolder.h"

// Streams made by the ffmpeg tool from one of its picture sources ("testsrc", "color=c=red"),
// H.264 through libx264: the raw elementary stream, the same stream in a transport stream, and its
// pictures decoded to RGBA.
class FfmpegVideoFiles {
public:
    // pixelFormat: what libx264 encodes; "gray" is the one 4:2:0 stream whose sizes may be odd.
    FfmpegVideoFiles(const std::string& source, int width, int height, int frames, int keyInterval,
                     const std::string& pixelFormat = "yuv420p")
        : m_width(width), m_height(height), m_frames(frames)
    {
        std::string size = std::to_string(width) + "x" + std::to_string(height);
        std::string options = (source.find('=') == std::string::npos ? "=" : ":") + std::string("size=") + size;
        Run("ffmpeg -v error -y -f lavfi -i " + source + options + ":rate=10 -frames:v " + std::to_string(frames) +
            " -c:v libx264 -preset ultrafast -tune zerolatency -bf 0 -g " + std::to_string(keyInterval) +
            " -x264-params aud=1 -pix_fmt " + pixelFormat + " -f h264 " + Path("video.h264"));
        Run("ffmpeg -v error -y -framerate 10 -f h264 -i " + Path("video.h264") + " -c copy -f mpegts " +
            Path("video.ts"));
        Run("ffmpeg -v error -y -f h264 -i " + Path("video.h264") + " -pix_fmt rgba -f rawvideo " +
            Path("video.rgba"));
    }

    std::vector<std::uint8_t> ElementaryStream() const { return Read("video.h264"); }
    std::vector<std::uint8_t> TransportStream() const { return Read("video.ts"); }
    // The RGBA picture of frame index, as ffmpeg decoded it.
    std::vector<std::uint8_t> RgbaPicture(int index) const
    {
        std::size_t size = static_cast<std::size_t>(m_width) * m_height * 4;
        std::vector<std::uint8_t> picture(size);
        std::ifstream file(m_folder.path / "video.rgba", std::ios::binary);
        file.seekg(static_cast<std::streamoff>(size * static_cast<std::size_t>(index)));
        file.read(reinterpret_cast<char*>(picture.data()), static_cast<std::streamsize>(size));
        picture.resize(static_cast<std::size_t>(file.gcount()));
        return picture;
    }
    // One line "pts,flags" per video packet of the transport stream, as ffprobe reads it.
    std::string ProbePackets() const
    {
        return ExternalTool::output("ffprobe -v error -select_streams v -show_entries packet=pts,flags -of csv=p=0 " +
                                    Path("video.ts"));
    }
    int Frames() const { return m_frames; }

    // Cuts an Annex B stream before each access unit delimiter (its 4-byte start code included).
    static std::vector<std::vector<std::uint8_t>> SplitAccessUnits(const std::vector<std::uint8_t>& stream)
    {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i + 3 < stream.size(); ++i) {
            if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1 && (stream[i + 3] & 0x1F) == 9) {
                starts.push_back(i > 0 && stream[i - 1] == 0 ? i - 1 : i);
            }
        }
        starts.push_back(stream.size());
        std::vector<std::vector<std::uint8_t>> units;
        for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
            units.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                               stream.begin() + static_cast<std::ptrdiff_t>(starts[i + 1]));
        }
        return units;
    }

private:
    std::string Path(const std::string& name) const { return (m_folder.path / name).string(); }
    std::vector<std::uint8_t> Read(const std::string& name) const
    {
        std::ifstream file(m_folder.path / name, std::ios::binary | std::ios::ate);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.tellg()));
        file.seekg(0);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }
    static void Run(const std::string& command) { ExternalTool::output(command); }

    TemporaryFolder m_folder;
    int m_width;
    int m_height;
    int m_frames;
};
