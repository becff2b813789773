/*
 * Static helpers that make I420 test pictures, compare byte buffers, run shell commands, move
 * files through gtest's temporary folder and cut streams into access units. No state is kept
 * between calls, so the pictures depend only on their arguments and come out the same on each run.
 * Width and height must be positive and even for the plane arithmetic to fit.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Pictures, files and FFmpeg's command-line tools for the codec tests.
class CodecTestSupport {
public:
    // A packed I420 picture: a gradient with a bright box that moves with the index.
    static std::vector<std::uint8_t> MovingPicture(int width, int height, int index)
    {
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 3 / 2);
        // The modulus keeps the whole box inside the picture: at width 160 the box is 40 wide and
        // boxX stays within 0 to 119, so index 15 (120 % 120) starts again at the left edge.
        const int boxX = (index * 8) % (width - width / 4);
        const int boxY = (index * 4) % (height - height / 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inBox = x >= boxX && x < boxX + width / 4 && y >= boxY && y < boxY + height / 4;
                picture[static_cast<std::size_t>(y) * width + x] =
                    static_cast<std::uint8_t>(inBox ? 235 : 16 + (x + y + index) % 160);
            }
        }
        // The planes follow each other without padding: at 160x120, 19200 bytes of luma, then 4800
        // of U and 4800 of V.
        std::uint8_t* u = picture.data() + width * height;
        std::uint8_t* v = u + width * height / 4;
        for (int y = 0; y < height / 2; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                u[y * (width / 2) + x] = static_cast<std::uint8_t>(64 + (x * 2) % 128);
                v[y * (width / 2) + x] = static_cast<std::uint8_t>(64 + (y * 2 + index) % 128);
            }
        }
        return picture;
    }

    // A packed I420 picture of noise that no encoder can squeeze much.
    static std::vector<std::uint8_t> NoisePicture(int width, int height, unsigned seed)
    {
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 3 / 2);
        // Unsigned arithmetic wraps, so a seed gives the same noise on every platform.
        std::uint32_t state = seed * 2654435761u + 1;
        for (std::uint8_t& byte : picture) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        return picture;
    }

    // Gives decibels for 8-bit samples: an error of 1 in every byte has a mean square of 1 and
    // gives about 48.1.
    static double Psnr(const std::uint8_t* a, const std::uint8_t* b, std::size_t length)
    {
        double squares = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const double difference = double(a[i]) - double(b[i]);
            squares += difference * difference;
        }
        // Equal buffers would divide by zero, so they get a finite 99; a zero length ends here
        // too.
        if (squares == 0) return 99.0;
        return 10.0 * std::log10(255.0 * 255.0 / (squares / double(length)));
    }

    static bool HasTool(const std::string& tool)
    {
        return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
    }

    // Runs a shell command and gives what it wrote on standard output.
    static std::string Run(const std::string& command)
    {
        std::string out;
        // An empty result can mean that the pipe did not open or that the command wrote nothing;
        // the exit status is not passed on.
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            size_t got;
            while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
            pclose(pipe);
        }
        return out;
    }

    static std::string TempPath(const std::string& name)
    {
        return (std::filesystem::path(::testing::TempDir()) / name).string();
    }

    static std::vector<std::uint8_t> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        // Replaces an existing file; the folder must already exist.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Cuts an Annex B stream into access units at its access-unit delimiters (NAL type 9).
    static std::vector<std::vector<std::uint8_t>> SplitAtDelimiters(const std::vector<std::uint8_t>& stream)
    {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i + 3 < stream.size(); ++i) {
            if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1 && (stream[i + 3] & 0x1F) == 9) {
                // Takes in the extra zero of a 4-byte start code: for 00 00 00 01 09 the match is
                // at 1 and the unit starts at 0.
                starts.push_back(i > 0 && stream[i - 1] == 0 ? i - 1 : i);
            }
        }
        std::vector<std::vector<std::uint8_t>> units;
        for (std::size_t n = 0; n < starts.size(); ++n) {
            // A unit runs to the next delimiter, the last one to the end of the stream. Bytes
            // before the first delimiter belong to no unit, and a stream without delimiters gives
            // an empty list.
            const std::size_t end = n + 1 < starts.size() ? starts[n + 1] : stream.size();
            units.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(starts[n]),
                               stream.begin() + static_cast<std::ptrdiff_t>(end));
        }
        return units;
    }
};
