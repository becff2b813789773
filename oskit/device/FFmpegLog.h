#pragma once
// FFmpeg's own messages ("[caf @ 0x...] Estimating duration from bitrate...") go to the log as
// debug entries, never straight to the terminal. Every entry point into FFmpeg calls
// sendToLog() first; the route is set once per process, and with it the largest block FFmpeg may
// allocate (FFmpegAllocationLimit), the other setting every user of FFmpeg needs.

namespace oskit::ffmpeg {

class FFmpegLog {
public:
    static void sendToLog();
};

}  // namespace oskit::ffmpeg
