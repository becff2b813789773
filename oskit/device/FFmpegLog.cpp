#include "oskit/device/FFmpegLog.h"

#include <cstdarg>
#include <mutex>
#include <string>

#include "oskit/device/FFmpegAllocationLimit.h"
#include "oskit/foundation/Logger.h"

extern "C" {
#include <libavutil/log.h>
}

namespace oskit::ffmpeg {

namespace {

// FFmpeg may hand over a line in several pieces; each thread gathers its own until the line ends.
void writeFFmpegLine(void* context, int level, const char* format, va_list arguments)
{
    if (level > av_log_get_level()) return;
    thread_local std::string pending;
    thread_local int printPrefix = 1;
    char piece[1024];
    av_log_format_line2(context, level, format, arguments, piece, sizeof piece, &printPrefix);
    pending += piece;
    if (pending.empty() || pending.back() != '\n') return;
    pending.pop_back();
    const LogLevel ours = level <= AV_LOG_ERROR ? LogLevel::Info : LogLevel::Debug;
    OSKIT_LOG_AT(ours, "%s", pending.c_str());
    pending.clear();
}

}  // namespace

void FFmpegLog::sendToLog()
{
    static std::once_flag routed;
    std::call_once(routed, [] {
        av_log_set_callback(writeFFmpegLine);
        FFmpegAllocationLimit::apply();
    });
}

}  // namespace oskit::ffmpeg
