#pragma once
// A session output that takes one still picture on request: the next picture the camera delivers
// after the request is coded as JPEG and handed to the completion on the output's own serial
// queue (the capture framework's queue), never on the main thread. The session carries the
// output's video data output.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "oskit/device/AVCaptureVideoDataOutput.h"
#include "oskit/foundation/SerialQueue.h"

namespace oskit::device {

inline constexpr const char* AVVideoCodecJPEG = "jpeg";

class AVCaptureStillImageOutput : public AVCaptureVideoDataOutputSampleBufferDelegate,
                                  public std::enable_shared_from_this<AVCaptureStillImageOutput> {
 public:
  using Bytes = std::vector<unsigned char>;
  // The JPEG bytes, or none with an error text.
  using Completion = std::function<void(const Bytes* jpeg, const std::string* error)>;
  static constexpr double kJpegQuality = 0.9;

  static std::shared_ptr<AVCaptureStillImageOutput> create();

  // Only JPEG is made.
  const std::string& codec() const { return codec_; }
  void setOutputSettings(const std::string& codec) {
    if (codec == AVVideoCodecJPEG) codec_ = codec;
  }

  const std::shared_ptr<AVCaptureVideoDataOutput>& videoDataOutput() const { return videoOutput_; }
  std::shared_ptr<AVCaptureConnection> connectionWithMediaType(const std::string& mediaType) const {
    return videoOutput_->connectionWithMediaType(mediaType);
  }
  const std::shared_ptr<SerialQueue>& queue() const { return queue_; }

  // Without a connection of this output the completion gets an error at once.
  void captureStillImageAsynchronouslyFromConnection_completionHandler(
      const std::shared_ptr<AVCaptureConnection>& connection, Completion completion);

  void captureOutput_didOutputSampleBuffer_fromConnection(AVCaptureVideoDataOutput& output,
                                                          const std::shared_ptr<CMSampleBuffer>& sampleBuffer,
                                                          AVCaptureConnection& connection) override;

 private:
  AVCaptureStillImageOutput() = default;

  std::string codec_ = AVVideoCodecJPEG;
  std::shared_ptr<AVCaptureVideoDataOutput> videoOutput_ = std::make_shared<AVCaptureVideoDataOutput>();
  std::shared_ptr<SerialQueue> queue_ = std::make_shared<SerialQueue>("com.capture.stillimage");
  std::mutex mutex_;
  std::vector<Completion> waiting_;
};

}  // namespace oskit::device
