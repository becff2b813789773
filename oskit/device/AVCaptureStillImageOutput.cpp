/*
 * Requests wait in one list until the video data output hands over a picture; that single picture
 * is coded once and answers the whole list. Requests are added on the caller's thread and taken on
 * the serial queue, so the mutex guards the list.
 */
#include "oskit/device/AVCaptureStillImageOutput.h"

#include "oskit/device/NV12Colour.h"
#include "oskit/ui/UIImage.h"

namespace oskit::device {

std::shared_ptr<AVCaptureStillImageOutput> AVCaptureStillImageOutput::create() {
  auto output = std::shared_ptr<AVCaptureStillImageOutput>(new AVCaptureStillImageOutput());
  // Set after construction because the delegate must already have a shared owner; the video output
  // keeps it weakly, so the two form no ownership cycle.
  output->videoOutput_->setSampleBufferDelegate_queue(output, output->queue_);
  return output;
}

void AVCaptureStillImageOutput::captureStillImageAsynchronouslyFromConnection_completionHandler(
    const std::shared_ptr<AVCaptureConnection>& connection, Completion completion) {
  if (!completion) return;
  if (!connection || connection.get() != videoOutput_->connection()) {
    const std::string error = "no active connection";
    completion(nullptr, &error);
    return;
  }
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(completion));
}

void AVCaptureStillImageOutput::captureOutput_didOutputSampleBuffer_fromConnection(
    AVCaptureVideoDataOutput&, const std::shared_ptr<CMSampleBuffer>& sampleBuffer, AVCaptureConnection&) {
  std::vector<Completion> completions;
  {
    // The list is emptied under the lock but answered outside it, so a completion can ask for
    // another picture without deadlock.
    std::lock_guard lock(mutex_);
    completions.swap(waiting_);
  }
  if (completions.empty()) return;
  Bytes jpeg;
  if (sampleBuffer && sampleBuffer->dataIsReady() && sampleBuffer->imageBuffer()) {
    auto& picture = *sampleBuffer->imageBuffer();
    picture.lockBaseAddress(kCVPixelBufferLock_ReadOnly);
    cairo_surface_t* surface = NV12Colour::toSurface(picture);
    picture.unlockBaseAddress(kCVPixelBufferLock_ReadOnly);
    if (surface) jpeg = ui::UIImageJPEGRepresentation(ui::UIImage(surface), kJpegQuality);
  }
  const std::string error = "invalid sample buffer";
  for (const auto& completion : completions)
    completion(jpeg.empty() ? nullptr : &jpeg, jpeg.empty() ? &error : nullptr);
}

}  // namespace oskit::device
