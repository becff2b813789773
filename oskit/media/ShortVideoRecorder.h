#pragma once
// The short-video recorder: a camera session (front or back camera) whose frames show in its
// preview and, while recording, are written to an MP4 file of the output size. It reports that
// recording began, that it ended, and that the file is finished (its path, or the error), each on
// the main queue. The camera's frames come from the test through camera().
#include <memory>
#include <string>

#include "oskit/device/CameraFrameSource.h"
#include "oskit/media/MovieFileOutput.h"
#include "oskit/ui/UIImageView.h"

namespace oskit::media {

class ShortVideoRecorder;

class ShortVideoRecorderDelegate {
 public:
  virtual ~ShortVideoRecorderDelegate() = default;
  virtual void recorderDidBeginRecording(ShortVideoRecorder& recorder) {}
  virtual void recorderDidEndRecording(ShortVideoRecorder& recorder) {}
  virtual void recorder_didFinishRecordingToOutFile_error(ShortVideoRecorder& recorder, const std::string& path,
                                                          const ui::NSError* error) {}
};

class ShortVideoRecorder : public std::enable_shared_from_this<ShortVideoRecorder> {
 public:
  // The size in points; the video has the screen's pixels for it.
  static std::shared_ptr<ShortVideoRecorder> create(std::string outputFilePath, ui::CGSize outputSize);

  void setDelegate(std::weak_ptr<ShortVideoRecorderDelegate> delegate) { delegate_ = std::move(delegate); }
  // A view showing what the camera sees, filling its frame.
  const std::shared_ptr<ui::UIImageView>& previewLayer() const { return preview_; }
  void startRunning() { camera_->startRunning(); }
  void stopRunning() { camera_->stopRunning(); }
  bool isRunning() const { return camera_->isRunning(); }
  void startRecording();
  void stopRecording();
  bool isRecording() const { return output_ != nullptr; }
  void swapFrontAndBackCameras() { frontCamera_ = !frontCamera_; }
  bool usesFrontCamera() const { return frontCamera_; }
  const std::string& outputFilePath() const { return path_; }

  // Test side
  const std::shared_ptr<device::CameraFrameSource>& camera() const { return camera_; }

 private:
  ShortVideoRecorder(std::string path, ui::CGSize size);
  void frameArrived(const std::shared_ptr<ui::UIImage>& frame);

  std::string path_;
  ui::CGSize outputSize_;
  std::weak_ptr<ShortVideoRecorderDelegate> delegate_;
  std::shared_ptr<ui::UIImageView> preview_;
  std::shared_ptr<device::CameraFrameSource> camera_ = std::make_shared<device::CameraFrameSource>();
  std::unique_ptr<MovieFileOutput> output_;
  bool frontCamera_ = false;
};

}  // namespace oskit::media
