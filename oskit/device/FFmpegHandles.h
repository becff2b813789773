#pragma once
// Owners of FFmpeg's demuxer, codec, frame and packet handles, so that every early return of the
// audio and video code frees what it opened.

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace oskit::ffmpeg {

struct FormatInput {
  // The containers a voice message or a short video comes in. Playlists, scripts and picture
  // sequences are left out: they name further files, and a file someone sent would then open
  // others on the device.
  static constexpr const char* kMediaFormats = "wav,w64,amr,mp3,aac,mov,caf,flac,ogg,matroska,avi,mpegts,aiff";

  AVFormatContext* context = nullptr;
  FormatInput() = default;
  FormatInput(const FormatInput&) = delete;
  FormatInput& operator=(const FormatInput&) = delete;
  ~FormatInput() { avformat_close_input(&context); }

  // Opens a media file on the device in one of kMediaFormats; below 0 when it is none of them.
  int openMediaFile(const std::string& path) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kMediaFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int result = avformat_open_input(&context, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    return result;
  }
};

struct CodecContext {
  AVCodecContext* context = nullptr;
  CodecContext() = default;
  CodecContext(const CodecContext&) = delete;
  CodecContext& operator=(const CodecContext&) = delete;
  ~CodecContext() { avcodec_free_context(&context); }
};

struct Frame {
  AVFrame* frame = av_frame_alloc();
  Frame() = default;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  ~Frame() { av_frame_free(&frame); }
};

struct Packet {
  AVPacket* packet = av_packet_alloc();
  Packet() = default;
  Packet(const Packet&) = delete;
  Packet& operator=(const Packet&) = delete;
  ~Packet() { av_packet_free(&packet); }
};

}  // namespace oskit::ffmpeg
