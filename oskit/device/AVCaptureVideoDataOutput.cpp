/*
 * Takes pictures from the session and passes them to the delegate's queue, or sends a drop notice
 * when too many are in flight. The count of pictures in flight rises in deliver, through
 * admitPicture, and falls at the end of the queued block, so it covers the picture being handled
 * as well as those waiting. The count has its own mutex, apart from the one for the delegate and
 * queue. Nothing is delivered before a queue is set and the output is attached to a session.
 */
#include "oskit/device/AVCaptureVideoDataOutput.h"

#include "oskit/device/AVCaptureSession.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

namespace {

// The delegate (or the output) often owns the queue the picture was handed over on, and a queue
// cannot end on its own thread: the references a picture held are let go on the main thread, in
// case they were the last.
void releaseOnMainThread(std::shared_ptr<AVCaptureVideoDataOutput> output,
                         std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> receiver) {
  if (!output && !receiver) return;
  // The block has no work: its captures carry the references, which go when the main queue
  // destroys it.
  MainQueue::async([output = std::move(output), receiver = std::move(receiver)] {});
}

}  // namespace

void AVCaptureVideoDataOutput::setSampleBufferDelegate_queue(
    std::weak_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> delegate, std::shared_ptr<SerialQueue> queue) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
  queue_ = std::move(queue);
}

std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> AVCaptureVideoDataOutput::sampleBufferDelegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

std::shared_ptr<SerialQueue> AVCaptureVideoDataOutput::sampleBufferCallbackQueue() const {
  std::lock_guard lock(mutex_);
  return queue_;
}

bool AVCaptureVideoDataOutput::setPixelFormatType(std::uint32_t format) {
  if (format != kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange && format != kCVPixelFormatType_420YpCbCr8BiPlanarFullRange)
    return false;
  pixelFormat_ = format;
  return true;
}

std::shared_ptr<AVCaptureConnection> AVCaptureVideoDataOutput::connectionWithMediaType(const std::string& mediaType) const {
  if (mediaType != AVMediaTypeVideo || !session_ || session_->inputs().empty()) return nullptr;
  return connection_;
}

void AVCaptureVideoDataOutput::attachToSession(AVCaptureSession* session) {
  // The session is a plain pointer, so it must detach the output before it ends. Each attachment
  // makes a new connection, and one kept from an earlier attachment no longer matches.
  session_ = session;
  connection_ = std::make_shared<AVCaptureConnection>();
}

void AVCaptureVideoDataOutput::detachFromSession() {
  session_ = nullptr;
  connection_.reset();
}

void AVCaptureVideoDataOutput::deliver(std::shared_ptr<CMSampleBuffer> sampleBuffer) {
  std::weak_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> delegate;
  std::shared_ptr<SerialQueue> queue;
  {
    std::lock_guard lock(mutex_);
    delegate = delegate_;
    queue = queue_;
  }
  // Tested before admitPicture, since a counted picture must reach the block that counts it down.
  if (!queue || !connection_) return;
  std::weak_ptr<AVCaptureVideoDataOutput> weakSelf = weak_from_this();
  auto connection = connection_;
  if (!admitPicture()) {
    // The picture's memory goes now: its notice carries only its time.
    auto dropped = std::make_shared<CMSampleBuffer>(nullptr, sampleBuffer->presentationTimeStamp(), false);
    queue->async([weakSelf, delegate, connection, dropped] {
      auto self = weakSelf.lock();
      auto receiver = delegate.lock();
      if (self && receiver) receiver->captureOutput_didDropSampleBuffer_fromConnection(*self, dropped, *connection);
      releaseOnMainThread(std::move(self), std::move(receiver));
    });
    return;
  }
  // The counter is captured by shared pointer, so it can still be lowered when the output has
  // gone. The count falls even without a receiver; otherwise the place would stay taken.
  queue->async([weakSelf, delegate, connection, sampleBuffer, inFlight = inFlight_] {
    auto self = weakSelf.lock();
    auto receiver = delegate.lock();
    if (self && receiver) receiver->captureOutput_didOutputSampleBuffer_fromConnection(*self, sampleBuffer, *connection);
    releaseOnMainThread(std::move(self), std::move(receiver));
    std::lock_guard lock(inFlight->mutex);
    --inFlight->count;
    inFlight->finished.notify_all();
  });
}

bool AVCaptureVideoDataOutput::admitPicture() {
  const int most = discardsLateFrames_ ? 1 : kMostPicturesWaiting;
  std::unique_lock lock(inFlight_->mutex);
  // Waiting frees the counter's mutex, which the queued block needs to lower the count.
  if (discardsLateFrames_ && Clock::current()->isVirtual())
    inFlight_->finished.wait_for(lock, std::chrono::seconds(1), [this] { return inFlight_->count == 0; });
  // When late pictures are kept, counts 0 to 3 admit one more and a count of 4 refuses it.
  if (inFlight_->count >= most) return false;
  ++inFlight_->count;
  return true;
}

}  // namespace oskit::device
