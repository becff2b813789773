/*
 * Caps a single FFmpeg allocation at 64 MiB (64 << 20 bytes).
 */
#include "oskit/device/FFmpegAllocationLimit.h"

extern "C" {
#include <libavutil/mem.h>
}

namespace oskit::ffmpeg {

void FFmpegAllocationLimit::apply() { av_max_alloc(kLargestBlock); }

}  // namespace oskit::ffmpeg
