#pragma once
// The largest block FFmpeg may allocate at once, for the whole process. Its demuxers allocate what
// a file's headers claim before reading it (a WAV whose tag claims 1.8 GB, in a file of 2 KB, has
// that much allocated and cleared), and the files come from other users. The largest block a
// picture or sound the client accepts needs is a plane of a 4096 x 2304 picture, about 10 MB.
#include <cstddef>

namespace oskit::ffmpeg {

class FFmpegAllocationLimit {
public:
    static constexpr std::size_t kLargestBlock = std::size_t{64} << 20;

    // Sets the limit; FFmpeg refuses larger blocks as if memory had run out.
    static void apply();
};

}  // namespace oskit::ffmpeg
