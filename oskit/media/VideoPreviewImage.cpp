/*
 * Opens a video file, picks its best video stream, decodes until the first picture comes out and
 * has VideoFramePicture turn it upright. A step that fails ends the work with null. The pixel
 * limit is tested on the size the file declares, before the decoder is opened, and again on the
 * decoded frame, whose size may differ.
 */
#include "oskit/media/VideoPreviewImage.h"

#include "oskit/media/VideoFramePicture.h"
#include "oskit/ui/UIImageCodec.h"

#include "oskit/device/FFmpegHandles.h"
#include "oskit/device/FFmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace oskit::media {

namespace {

using ffmpeg::CodecContext;
using ffmpeg::FormatInput;
using ffmpeg::Frame;
using ffmpeg::Packet;

// Packets of other streams, and those the decoder refuses, are passed over, so a damaged start
// does not end the search.
bool decodeFirstFrame(AVFormatContext* format, int streamIndex, AVCodecContext* codec, AVFrame* frame) {
  Packet packet;
  while (av_read_frame(format, packet.packet) >= 0) {
    const bool ours = packet.packet->stream_index == streamIndex;
    const bool sent = ours && avcodec_send_packet(codec, packet.packet) >= 0;
    av_packet_unref(packet.packet);
    if (sent && avcodec_receive_frame(codec, frame) >= 0) return true;
  }
  // A decoder may hold pictures back to put them in order. The null packet makes it release them,
  // which matters for a video of very few pictures.
  avcodec_send_packet(codec, nullptr);
  return avcodec_receive_frame(codec, frame) >= 0;
}

}  // namespace

std::shared_ptr<ui::UIImage> VideoPreviewImage::imageAtTimeZero(const std::string& path) {
  ffmpeg::FFmpegLog::sendToLog();
  FormatInput input;
  if (input.openMediaFile(path) < 0) return nullptr;
  if (avformat_find_stream_info(input.context, nullptr) < 0) return nullptr;
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(input.context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) return nullptr;
  const AVStream& stream = *input.context->streams[index];
  // Widened before multiplying, so that large sides cannot overflow an int.
  const int64_t pixels = int64_t(stream.codecpar->width) * stream.codecpar->height;
  if (pixels <= 0 || pixels > ui::UIImageCodec::kMaxPixels) return nullptr;
  CodecContext codec;
  codec.context = avcodec_alloc_context3(decoder);
  if (!codec.context || avcodec_parameters_to_context(codec.context, stream.codecpar) < 0 ||
      avcodec_open2(codec.context, decoder, nullptr) < 0)
    return nullptr;
  Frame frame;
  if (!decodeFirstFrame(input.context, index, codec.context, frame.frame)) return nullptr;
  if (int64_t(frame.frame->width) * frame.frame->height > ui::UIImageCodec::kMaxPixels) return nullptr;
  VideoFramePicture picture;
  return picture.imageOf(*frame.frame, VideoFramePicture::quarterTurns(stream));
}

}  // namespace oskit::media
