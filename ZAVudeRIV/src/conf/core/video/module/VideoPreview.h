#pragma once
// The phone's camera for the conference: front and back camera inputs, one video data output that
// delivers NV12 pictures on the serial queue "tb.video.encoder", a preview layer, 10 pictures a
// second and the presets 352×288 and 640×480. Set up and driven from the main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/device/AVCaptureDevice.h"
#include "oskit/device/AVCaptureVideoDataOutputSampleBufferDelegate.h"
#include "oskit/device/AVCaptureVideoOrientation.h"

namespace oskit {
class SerialQueue;
}
namespace oskit::device {
class AVCaptureConnection;
class AVCaptureDeviceInput;
class AVCaptureSession;
class AVCaptureVideoDataOutput;
class AVCaptureVideoPreviewLayer;
}  // namespace oskit::device
class VideoPreviewDelegate;

class VideoPreview : public oskit::device::AVCaptureVideoDataOutputSampleBufferDelegate,
                     public std::enable_shared_from_this<VideoPreview> {
 public:
  static constexpr int64_t kConfigResolution = 1, kConfigFrameRate = 2;
  static constexpr int64_t kResolution352x288 = 1, kResolution640x480 = 2;

  VideoPreview();
  ~VideoPreview() override;
  VideoPreview(const VideoPreview&) = delete;
  VideoPreview& operator=(const VideoPreview&) = delete;

  // Failures are logged and leave the camera unusable; the module goes on.
  void initModule();
  // Stops the camera and waits until no picture is being handed on any more.
  void unInitModule();

  std::shared_ptr<oskit::device::AVCaptureVideoPreviewLayer> capturePreviewLayer() const { return _previewLayer; }
  // (640, 480) with the 640×480 preset, else (352, 288).
  std::pair<int64_t, int64_t> captureResolution() const;
  bool isCaptureRunning() const;
  // False without a session or when it already runs; posts "notification_myvideoenabled".
  bool startCapture();
  // Posts "notification_myvideounenabled" when the camera ran. Always false.
  bool stopCapture();
  void removeInput();
  void recoverInput();
  void swithchCamera(oskit::device::AVCaptureDevicePosition aPosition);
  void configCamera_Value(int64_t aType, int64_t aValue);
  void configCapturerVideoOrientation();
  oskit::device::AVCaptureDevicePosition capturerCameraPosition() const { return _capturerCameraPosition; }
  bool isCapturerCameraPositionFront() const {
    return _capturerCameraPosition == oskit::device::AVCaptureDevicePosition::front;
  }
  std::shared_ptr<oskit::device::AVCaptureConnection> captureConnection() const;

  // Not owned; cleared before the receiver goes.
  void setVideoPreviewDelegate(VideoPreviewDelegate* aDelegate) { _videoPreviewDelegate = aDelegate; }

  void captureOutput_didOutputSampleBuffer_fromConnection(
      oskit::device::AVCaptureVideoDataOutput& aOutput,
      const std::shared_ptr<oskit::device::CMSampleBuffer>& aSampleBuffer,
      oskit::device::AVCaptureConnection& aConnection) override;

 private:
  int p_initCaptureSeesion();
  int p_initPreviewLayer();
  void p_setFrameRate();
  void p_applyConnectionOrientation();
  static bool p_systemVersionBelow7();

  int32_t _fps = 10;
  std::string _captureResolution;
  std::shared_ptr<oskit::device::AVCaptureSession> _captureSession;
  std::shared_ptr<oskit::device::AVCaptureDeviceInput> _frontCameraInput;
  std::shared_ptr<oskit::device::AVCaptureDeviceInput> _backCameraInput;
  std::shared_ptr<oskit::device::AVCaptureVideoDataOutput> _videoDataOutput;
  std::shared_ptr<oskit::SerialQueue> _captureQueue;
  std::shared_ptr<oskit::device::AVCaptureVideoPreviewLayer> _previewLayer;
  oskit::device::AVCaptureDevicePosition _capturerCameraPosition = oskit::device::AVCaptureDevicePosition::front;
  oskit::device::AVCaptureVideoOrientation _capturerVideoOrientation = oskit::device::AVCaptureVideoOrientation::portrait;
  std::atomic<VideoPreviewDelegate*> _videoPreviewDelegate{nullptr};
};
