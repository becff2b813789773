#pragma once
// Hands a session's camera pictures, as NV12 pixel buffers, to its delegate on a serial queue.
// The delegate is held weakly. While the delegate is still busy with a picture, newer pictures
// are dropped (unless told to queue them all: then up to kMostPicturesWaiting wait, and newer
// ones are dropped). On a virtual clock the delegate's work takes no time: a new picture waits
// for the one before (a real second at most) and is dropped only when the delegate is stuck, so
// what arrives does not depend on how busy the machine is. A dropped picture's notice carries
// its time but no picture.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "oskit/device/AVCaptureConnection.h"
#include "oskit/device/AVCaptureVideoDataOutputSampleBufferDelegate.h"
#include "oskit/foundation/SerialQueue.h"

namespace oskit::device {

class AVCaptureSession;

class AVCaptureVideoDataOutput : public std::enable_shared_from_this<AVCaptureVideoDataOutput> {
 public:
  static constexpr int kMostPicturesWaiting = 4;

  void setSampleBufferDelegate_queue(std::weak_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> delegate,
                                     std::shared_ptr<SerialQueue> queue);
  std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> sampleBufferDelegate() const;
  std::shared_ptr<SerialQueue> sampleBufferCallbackQueue() const;

  // Only the two 4:2:0 bi-planar formats are made; asking for another leaves the format unchanged.
  std::uint32_t pixelFormatType() const { return pixelFormat_; }
  bool setPixelFormatType(std::uint32_t format);

  bool alwaysDiscardsLateVideoFrames() const { return discardsLateFrames_; }
  void setAlwaysDiscardsLateVideoFrames(bool discard) { discardsLateFrames_ = discard; }

  // The connection to the session's camera: present while the output is in a session that has a
  // camera input, none otherwise or for another media type.
  std::shared_ptr<AVCaptureConnection> connectionWithMediaType(const std::string& mediaType) const;

  // Called by the session.
  void attachToSession(AVCaptureSession* session);
  void detachFromSession();
  AVCaptureConnection* connection() const { return connection_.get(); }
  // Queues the picture for the delegate, or drops it when the delegate is still busy.
  void deliver(std::shared_ptr<CMSampleBuffer> sampleBuffer);

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> delegate_;
  std::shared_ptr<SerialQueue> queue_;
  std::uint32_t pixelFormat_ = kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange;
  bool discardsLateFrames_ = true;
  AVCaptureSession* session_ = nullptr;
  std::shared_ptr<AVCaptureConnection> connection_;
  struct PicturesInFlight {
    std::mutex mutex;
    std::condition_variable finished;
    int count = 0;
  };
  // Counts the next picture in flight when there is room for it: only while the delegate is free
  // when late pictures are discarded (waited for on a virtual clock), else up to
  // kMostPicturesWaiting.
  bool admitPicture();

  std::shared_ptr<PicturesInFlight> inFlight_ = std::make_shared<PicturesInFlight>();
};

}  // namespace oskit::device
