/*
 * Passes camera frames to the preview and, between startRecording() and stopRecording(), to a
 * MovieFileOutput with the clock's present time. output_ is also the mark that recording is on.
 * The camera's handler and the queued delegate calls hold the recorder weakly, so they do not keep
 * it alive and do nothing once it is gone.
 */
#include "oskit/media/ShortVideoRecorder.h"

#include <cmath>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIScreen.h"

namespace oskit::media {

std::shared_ptr<ShortVideoRecorder> ShortVideoRecorder::create(std::string outputFilePath, ui::CGSize outputSize) {
  auto recorder = std::shared_ptr<ShortVideoRecorder>(new ShortVideoRecorder(std::move(outputFilePath), outputSize));
  // Taken here and not in the constructor, where no shared pointer owns the recorder yet.
  std::weak_ptr<ShortVideoRecorder> weak = recorder;
  recorder->camera_->setFrameHandler([weak](const std::shared_ptr<ui::UIImage>& frame) {
    if (auto self = weak.lock()) self->frameArrived(frame);
  });
  return recorder;
}

ShortVideoRecorder::ShortVideoRecorder(std::string path, ui::CGSize size)
    : path_(std::move(path)), outputSize_(size), preview_(std::make_shared<ui::UIImageView>()) {
  preview_->setContentMode(ui::UIViewContentMode::scaleAspectFill);
  preview_->setClipsToBounds(true);
}

void ShortVideoRecorder::startRecording() {
  if (output_) return;
  double scale = ui::UIScreen::mainScreen().scale();
  // 360 × 640 points at a scale of 3 make 1080 × 1920 pixels.
  output_ = std::make_unique<MovieFileOutput>(path_, static_cast<int>(std::lround(outputSize_.width * scale)),
                                              static_cast<int>(std::lround(outputSize_.height * scale)));
  std::weak_ptr<ShortVideoRecorder> weak = weak_from_this();
  MainQueue::async([weak] {
    auto self = weak.lock();
    auto delegate = self ? self->delegate_.lock() : nullptr;
    if (delegate) delegate->recorderDidBeginRecording(*self);
  });
}

void ShortVideoRecorder::frameArrived(const std::shared_ptr<ui::UIImage>& frame) {
  preview_->setImage(frame);
  // The answer can be ignored: a failure is kept and comes back from finish().
  if (output_ && frame) output_->appendFrame(*frame, Clock::current()->monotonicMicros());
}

void ShortVideoRecorder::stopRecording() {
  if (!output_) return;
  std::optional<ui::NSError> error = output_->finish();
  output_.reset();
  std::weak_ptr<ShortVideoRecorder> weak = weak_from_this();
  // The error is copied into the closure, as output_ is gone by then; the delegate's pointer to it
  // is good only during the call.
  MainQueue::async([weak, error] {
    auto self = weak.lock();
    auto delegate = self ? self->delegate_.lock() : nullptr;
    if (!delegate) return;
    delegate->recorderDidEndRecording(*self);
    delegate->recorder_didFinishRecordingToOutFile_error(*self, self->path_, error ? &*error : nullptr);
  });
}

}  // namespace oskit::media
