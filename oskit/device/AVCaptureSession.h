#pragma once
// A camera session, used from the main thread: inputs (cameras) and outputs, a preset that
// sets the picture size, and while it runs, one picture from the attached camera every frame
// duration of the oskit clock (on the main run loop, so virtual time drives it). The frame
// duration is the camera's active minimum frame duration, else the output connection's
// minimum, else 1/30 s.
//
// Each picture is drawn by the camera's source, turned to the connection's orientation and to
// how the phone is held (UIDevice orientation: a phone held otherwise than the connection's
// orientation sees the scene turned; unknown, face up and face down turn nothing), mirrored
// when the connection asks, and handed to the video data output and to the preview layers.
// Data output pictures are not mirrored unless asked; preview layers mirror the front camera,
// as a mirror would.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oskit/device/AVCaptureDeviceInput.h"
#include "oskit/device/AVCaptureVideoDataOutput.h"
#include "oskit/foundation/RunLoop.h"

namespace oskit::device {

class AVCaptureVideoPreviewLayer;

inline constexpr const char* AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline constexpr const char* AVCaptureSessionPreset352x288 = "AVCaptureSessionPreset352x288";
inline constexpr const char* AVCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
inline constexpr const char* AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";

class AVCaptureSession : public std::enable_shared_from_this<AVCaptureSession> {
 public:
  static std::shared_ptr<AVCaptureSession> create();
  ~AVCaptureSession();
  AVCaptureSession(const AVCaptureSession&) = delete;
  AVCaptureSession& operator=(const AVCaptureSession&) = delete;

  // Changes between the two are applied together at the commit (pictures pause meanwhile).
  void beginConfiguration();
  void commitConfiguration();
  bool isConfiguring() const { return configurationDepth_ > 0; }

  const std::string& sessionPreset() const { return preset_; }
  bool canSetSessionPreset(const std::string& preset) const;
  void setSessionPreset(const std::string& preset);  // ignored when it cannot be set
  // Landscape picture size of a preset (0 × 0 for an unknown one).
  static std::pair<std::size_t, std::size_t> dimensionsOfPreset(const std::string& preset);

  // One camera input at a time; one video data output.
  bool canAddInput(const std::shared_ptr<AVCaptureDeviceInput>& input) const;
  void addInput(const std::shared_ptr<AVCaptureDeviceInput>& input);  // ignored unless accepted
  void removeInput(const std::shared_ptr<AVCaptureDeviceInput>& input);
  const std::vector<std::shared_ptr<AVCaptureDeviceInput>>& inputs() const { return inputs_; }
  bool canAddOutput(const std::shared_ptr<AVCaptureVideoDataOutput>& output) const;
  void addOutput(const std::shared_ptr<AVCaptureVideoDataOutput>& output);
  void removeOutput(const std::shared_ptr<AVCaptureVideoDataOutput>& output);
  const std::vector<std::shared_ptr<AVCaptureVideoDataOutput>>& outputs() const { return outputs_; }

  bool usesApplicationAudioSession() const { return usesApplicationAudioSession_; }
  void setUsesApplicationAudioSession(bool uses) { usesApplicationAudioSession_ = uses; }

  void startRunning();
  void stopRunning();
  bool isRunning() const { return running_; }

  // Pictures made since the session was created: the number the source draws the next one with.
  std::uint64_t capturedPictureCount() const { return captured_; }

  // Called by the preview layer.
  void addPreviewLayer(AVCaptureVideoPreviewLayer* layer);
  void removePreviewLayer(AVCaptureVideoPreviewLayer* layer);

 private:
  AVCaptureSession() = default;

  std::shared_ptr<AVCaptureDevice> camera() const;
  std::int64_t frameDurationMicros() const;
  void scheduleNextPicture();
  void cancelNextPicture();
  void capturePicture();
  // The camera's picture for one receiver, turned to its orientation.
  std::shared_ptr<CVPixelBuffer> makePicture(AVCaptureDevice& device, AVCaptureVideoOrientation receiver, bool mirrored,
                                             std::size_t rowPadding, std::uint32_t format) const;

  int configurationDepth_ = 0;
  std::string preset_ = AVCaptureSessionPresetHigh;
  std::vector<std::shared_ptr<AVCaptureDeviceInput>> inputs_;
  std::vector<std::shared_ptr<AVCaptureVideoDataOutput>> outputs_;
  std::vector<AVCaptureVideoPreviewLayer*> previewLayers_;
  bool usesApplicationAudioSession_ = true;
  bool running_ = false;
  std::uint64_t captured_ = 0;
  RunLoop::TimerId nextPicture_ = 0;
};

}  // namespace oskit::device
