/*
 * Reads audio files into mono 16-bit samples and writes such samples back out, through FFmpeg or,
 * for WAV, byte by byte. Decoding goes from packets to frames to the MonoMixer, which gathers the
 * samples at the wanted rate; encoding goes from frames to packets to the container. Both
 * directions feed the codec, empty it after each feed, and finish with a null input that brings
 * out what it held back. The duration comes from the file's own figures where it has them, else
 * from a full decode. Failures come back as an empty optional or false.
 */
#include "oskit/device/AudioFileCodec.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

#include "oskit/device/FFmpegHandles.h"
#include "oskit/device/FFmpegLog.h"
#include "oskit/device/MonoMixer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace oskit::device {

namespace {

using ffmpeg::CodecContext;
using ffmpeg::FormatInput;
using ffmpeg::Frame;
using ffmpeg::Packet;

// The file is closed before the context is freed, because the context holds the handle. The flag
// keeps the close away from a context that was never allocated or whose file was not opened.
struct FormatOutput {
  AVFormatContext* context = nullptr;
  bool opened = false;
  ~FormatOutput() {
    if (opened) avio_closep(&context->pb);
    avformat_free_context(context);
  }
};

// The sample format must be one that both the encoder accepts and fillFrame can write: anything
// but 16-bit is filled as float.
struct EncodingChoice {
  AVCodecID codec;
  const char* container;
  AVSampleFormat sampleFormat;
};

EncodingChoice encodingOf(AudioFileFormat format) {
  switch (format) {
    case AudioFileFormat::pcmInCaf:
      return {AV_CODEC_ID_PCM_S16BE, "caf", AV_SAMPLE_FMT_S16};
    case AudioFileFormat::mp3:
      return {AV_CODEC_ID_MP3, "mp3", AV_SAMPLE_FMT_FLTP};
    case AudioFileFormat::aacInMpeg4:
      break;
  }
  // Planar floats are the only input the built-in AAC encoder takes.
  return {AV_CODEC_ID_AAC, "ipod", AV_SAMPLE_FMT_FLTP};
}

// One channel of samples into a frame of the encoder's sample format (16-bit or float).
void fillFrame(AVFrame* frame, const std::int16_t* samples, int count) {
  // With a single channel, planar and interleaved layouts are the same, so the first data plane
  // holds all the samples.
  if (frame->format == AV_SAMPLE_FMT_S16) {
    std::copy(samples, samples + count, reinterpret_cast<std::int16_t*>(frame->data[0]));
    return;
  }
  auto* target = reinterpret_cast<float*>(frame->data[0]);
  // Full scale becomes -1 to just under 1: -32768 gives -1.0 and 16384 gives 0.5.
  for (int i = 0; i < count; ++i) target[i] = samples[i] / 32768.0f;
}

// The samples of so many seconds at the rate; an infinite length gives the most there can be.
std::size_t samplesIn(double seconds, int rate) {
  constexpr auto kMost = std::numeric_limits<std::size_t>::max();
  const double samples = std::max(0.0, seconds) * rate;
  // The comparison comes before the cast, as casting a double too large for the type is undefined.
  // 2.5 seconds at 44100 give 110250 samples; a negative length gives 0.
  return samples < double(kMost) ? static_cast<std::size_t>(samples) : kMost;
}

}  // namespace

std::optional<AudioSamples> AudioFileCodec::decodeMono(const std::string& path, int sampleRate, double longestSeconds) {
  ffmpeg::FFmpegLog::sendToLog();
  FormatInput input;
  if (input.openMediaFile(path) < 0) return std::nullopt;
  if (avformat_find_stream_info(input.context, nullptr) < 0) return std::nullopt;
  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(input.context, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (stream < 0 || !decoder) return std::nullopt;
  CodecContext codec;
  codec.context = avcodec_alloc_context3(decoder);
  if (!codec.context || avcodec_parameters_to_context(codec.context, input.context->streams[stream]->codecpar) < 0 ||
      avcodec_open2(codec.context, decoder, nullptr) < 0)
    return std::nullopt;

  AudioSamples samples;
  // Zero or a negative rate asks for the file's own. Both rates must pass the check before the
  // mixer is built.
  samples.sampleRate = sampleRate > 0 ? sampleRate : codec.context->sample_rate;
  if (!sampleRateAcceptable(samples.sampleRate) || !sampleRateAcceptable(codec.context->sample_rate)) return std::nullopt;
  MonoMixer mixer(samples.sampleRate, samplesIn(longestSeconds, samples.sampleRate));

  Packet packet;
  Frame frame;
  auto drain = [&]() {
    // One packet may give no frame or several, so the decoder is read until it has none ready.
    // False means the mixer refused a frame, which ends the whole decode.
    while (avcodec_receive_frame(codec.context, frame.frame) == 0) {
      const bool appended = mixer.append(*frame.frame);
      av_frame_unref(frame.frame);
      if (!appended) return false;
    }
    return true;
  };
  while (av_read_frame(input.context, packet.packet) >= 0) {
    const bool ours = packet.packet->stream_index == stream;
    // The decoder was drained after the packet before, so a refusal here is a real error and not a
    // full decoder.
    if (ours && avcodec_send_packet(codec.context, packet.packet) < 0) {
      av_packet_unref(packet.packet);
      return std::nullopt;
    }
    // Each packet read holds a reference that must be let go, also when it belongs to another
    // stream.
    av_packet_unref(packet.packet);
    if (ours && !drain()) return std::nullopt;
  }
  // The null packet tells the decoder that the input is over; without it the last frames would be
  // lost.
  avcodec_send_packet(codec.context, nullptr);
  if (!drain() || !mixer.finish()) return std::nullopt;
  samples.mono = mixer.takeSamples();
  return samples;
}

std::optional<double> AudioFileCodec::durationOf(const std::string& path, double longestSeconds) {
  ffmpeg::FFmpegLog::sendToLog();
  auto withinBound = [longestSeconds](double seconds) -> std::optional<double> {
    // The bound itself is allowed: with a longest length of 60, 60.0 passes and 60.1 gives none.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > longestSeconds) return std::nullopt;
    return seconds;
  };
  {
    FormatInput input;
    if (input.openMediaFile(path) < 0) return std::nullopt;
    if (avformat_find_stream_info(input.context, nullptr) < 0) return std::nullopt;
    const int index = av_find_best_stream(input.context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return std::nullopt;
    const AVStream* stream = input.context->streams[index];
    // The stream counts in its own time base: 441000 ticks of 1/44100 are 10 seconds. The
    // container's figure, tried next, is in microseconds. A figure beyond the bound gives none at
    // once, without a decode.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
      return withinBound(stream->duration * av_q2d(stream->time_base));
    if (input.context->duration != AV_NOPTS_VALUE && input.context->duration > 0)
      return withinBound(static_cast<double>(input.context->duration) / AV_TIME_BASE);
  }
  // Neither figure was usable, so the samples are counted at the file's own rate, under the same
  // bound.
  const auto samples = decodeMono(path, 0, longestSeconds);
  if (!samples) return std::nullopt;
  return samples->duration();
}

bool AudioFileCodec::encodeFile(const AudioSamples& samples, const std::string& path, AudioFileFormat format) {
  ffmpeg::FFmpegLog::sendToLog();
  if (samples.sampleRate <= 0) return false;
  const EncodingChoice choice = encodingOf(format);
  const AVCodec* encoder = avcodec_find_encoder(choice.codec);
  if (!encoder) return false;
  FormatOutput output;
  if (avformat_alloc_output_context2(&output.context, nullptr, choice.container, path.c_str()) < 0 || !output.context)
    return false;
  AVStream* stream = avformat_new_stream(output.context, nullptr);
  CodecContext codec;
  codec.context = avcodec_alloc_context3(encoder);
  if (!stream || !codec.context) return false;
  codec.context->sample_fmt = choice.sampleFormat;
  codec.context->sample_rate = samples.sampleRate;
  codec.context->ch_layout = AV_CHANNEL_LAYOUT_MONO;
  codec.context->bit_rate = 32000;
  // One tick is one sample, so a frame's pts is the number of samples before it.
  codec.context->time_base = AVRational{1, samples.sampleRate};
  // Such containers keep the codec's setup data in their header, so the flag must be set before
  // the encoder is opened.
  if (output.context->oformat->flags & AVFMT_GLOBALHEADER) codec.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(codec.context, encoder, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(stream->codecpar, codec.context) < 0) return false;
  stream->time_base = codec.context->time_base;
  // Up to here an existing file is untouched; from here it is overwritten, and a later failure can
  // leave an incomplete one.
  if (avio_open(&output.context->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  output.opened = true;
  if (avformat_write_header(output.context, nullptr) < 0) return false;

  Packet packet;
  auto writePackets = [&]() {
    int result;
    while ((result = avcodec_receive_packet(codec.context, packet.packet)) == 0) {
      // Writing the header may have changed the stream's time base, so the times are converted
      // from the encoder's.
      av_packet_rescale_ts(packet.packet, codec.context->time_base, stream->time_base);
      packet.packet->stream_index = stream->index;
      if (av_interleaved_write_frame(output.context, packet.packet) < 0) return false;
    }
    // Wanting more input and having been fully emptied are the two normal ends; any other result
    // is a failure.
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
  };
  // A frame size of 0 means the encoder takes any count. With 1024, 2500 samples go out as 1024,
  // 1024 and 452; only the last frame may be short.
  const int frameSize = codec.context->frame_size > 0 ? codec.context->frame_size : 1024;
  Frame frame;
  std::int64_t pts = 0;
  for (std::size_t at = 0; at < samples.mono.size(); at += static_cast<std::size_t>(frameSize)) {
    const int count = static_cast<int>(std::min<std::size_t>(frameSize, samples.mono.size() - at));
    // The unref at the end of each round clears these fields with the buffer, so they are set anew
    // before the next buffer is allocated.
    frame.frame->nb_samples = count;
    frame.frame->format = codec.context->sample_fmt;
    frame.frame->sample_rate = codec.context->sample_rate;
    av_channel_layout_copy(&frame.frame->ch_layout, &codec.context->ch_layout);
    if (av_frame_get_buffer(frame.frame, 0) < 0) return false;
    fillFrame(frame.frame, samples.mono.data() + at, count);
    frame.frame->pts = pts;
    pts += count;
    const bool sent = avcodec_send_frame(codec.context, frame.frame) >= 0;
    av_frame_unref(frame.frame);
    if (!sent || !writePackets()) return false;
  }
  // The flush must come before the trailer, which closes the container's records. With no samples
  // the loop is skipped, and header and trailer are still written.
  if (avcodec_send_frame(codec.context, nullptr) < 0 || !writePackets()) return false;
  return av_write_trailer(output.context) >= 0;
}

bool AudioFileCodec::writeWavFile(const AudioSamples& samples, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  // Shifting the bytes out gives little-endian order on any machine.
  auto le32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  auto le16 = [&](std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)); out.put(static_cast<char>(v >> 8)); };
  const auto dataBytes = static_cast<std::uint32_t>(samples.mono.size() * 2);
  out.write("RIFF", 4);
  // The size leaves out the first 8 bytes of the 44-byte header: 1000 samples are 2000 data bytes,
  // giving 2036.
  le32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  le32(16);
  le16(1);
  le16(1);
  le32(static_cast<std::uint32_t>(samples.sampleRate));
  // Bytes per second for one 16-bit channel: 16000 samples per second give 32000.
  le32(static_cast<std::uint32_t>(samples.sampleRate * 2));
  le16(2);
  le16(16);
  out.write("data", 4);
  le32(dataBytes);
  for (std::int16_t sample : samples.mono) le16(static_cast<std::uint16_t>(sample));
  return static_cast<bool>(out);
}

}  // namespace oskit::device
