#pragma once
// Owners of FFmpeg's demuxer, codec, frame and packet handles, so that every early return of the
// audio and video code frees what it opened.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace oskit::ffmpeg {

struct FormatInput {
  AVFormatContext* context = nullptr;
  FormatInput() = default;
  FormatInput(const FormatInput&) = delete;
  FormatInput& operator=(const FormatInput&) = delete;
  ~FormatInput() { avformat_close_input(&context); }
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
