#pragma once
// The live camera of the camera screen: a capture session with the back and front cameras, a
// still-picture output and a preview filling the view. A taken picture is turned upright as the
// phone was held (read from gravity when the phone has a gyroscope) and scaled to at most 1920
// pixels on its longer side.
#include <cstdint>
#include <functional>
#include <memory>

#include "oskit/device/AVCaptureDeviceInput.h"
#include "oskit/device/AVCaptureSession.h"
#include "oskit/device/AVCaptureStillImageOutput.h"
#include "oskit/device/AVCaptureVideoPreviewLayer.h"
#include "oskit/device/CMMotionManager.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageView.h"

class CameraView : public oskit::ui::UIImageView {
  OSKIT_CLASS(CameraView, oskit::ui::UIImageView)

 public:
  // Device orientations (the phone as held) and camera positions.
  enum DeviceOrientation : int64_t { kPortrait = 1, kPortraitUpsideDown = 2, kLandscapeLeft = 3, kLandscapeRight = 4 };
  enum CameraPosition : int64_t { kBackCamera = 1, kFrontCamera = 2 };
  static constexpr int kLongestSide = 1920;
  static constexpr double kMotionInterval = 0.01;

  using ShowCompletion = std::function<void(bool started)>;
  using CaptureCompletion =
      std::function<void(bool taken, const std::shared_ptr<oskit::ui::UIImage>& picture, int64_t orientation)>;

  explicit CameraView(oskit::ui::CGRect frame = {});
  ~CameraView() override;

  void showCamera(const ShowCompletion& completion);
  void startCamera();
  void stopCamera();
  // The completion runs on the capture queue, not on the main thread.
  void captureImage(CaptureCompletion completion);
  // Turns the picture by a picture-orientation code (0 up ... 7 right mirrored) and scales it
  // down to the longest side; another code throws std::logic_error.
  static std::shared_ptr<oskit::ui::UIImage> rotateImage_orr(const std::shared_ptr<oskit::ui::UIImage>& picture,
                                                             int orientation);
  int64_t currentOrientation() const;
  void sithchDevices();
  void addCaputureDeviceInput();
  std::shared_ptr<oskit::device::AVCaptureDeviceInput> caputureDeviceInputWithPosition(int64_t position);

  const std::shared_ptr<oskit::device::AVCaptureSession>& captureSession() const { return captureSession_; }
  const std::shared_ptr<oskit::device::AVCaptureStillImageOutput>& captureOutput() const { return captureOutput_; }
  int64_t currentDevicePositon() const { return currentDevicePositon_; }
  const std::shared_ptr<oskit::ui::UIImage>& cameraImage() const { return cameraImage_; }
  void setCameraImage(std::shared_ptr<oskit::ui::UIImage> picture) { cameraImage_ = std::move(picture); }

 private:
  void tellCaptured(const CaptureCompletion& completion, const std::shared_ptr<oskit::ui::UIImage>& picture,
                    int64_t position) const;

  std::shared_ptr<oskit::device::AVCaptureSession> captureSession_;
  std::shared_ptr<oskit::device::AVCaptureDeviceInput> captureDeviceInput_;
  std::shared_ptr<oskit::device::AVCaptureStillImageOutput> captureOutput_;
  std::shared_ptr<oskit::device::AVCaptureVideoPreviewLayer> previewLayer_;
  int64_t currentDevicePositon_ = kBackCamera;
  std::shared_ptr<oskit::device::AVCaptureDeviceInput> frontCameraInput_;
  std::shared_ptr<oskit::device::AVCaptureDeviceInput> backCameraInput_;
  std::unique_ptr<oskit::device::CMMotionManager> motionManager_;
  std::shared_ptr<oskit::ui::UIImage> cameraImage_;
};
