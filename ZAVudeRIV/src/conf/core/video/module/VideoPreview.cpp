/*
 * Runs the device camera through one capture session and hands its pictures to a receiver on a
 * serial queue. initModule prepares inputs, output and preview layer but leaves the session empty;
 * startCapture attaches them through recoverInput, and stopCapture takes them out again. The
 * chosen camera, preset and orientation are kept in fields, so a restart brings back the last
 * choice. Orientation belongs to the output's connection, which exists only while an input and the
 * output are both attached, so it is applied after them. initModule must come first, on an object
 * held by a shared_ptr.
 */
#include "ZAVudeRIV/src/conf/core/video/module/VideoPreview.h"

#include <cstdlib>

#include "ZAVudeRIV/src/conf/core/video/module/VideoPreviewDelegate.h"
#include "oskit/device/AVCaptureDeviceInput.h"
#include "oskit/device/AVCaptureSession.h"
#include "oskit/device/AVCaptureVideoDataOutput.h"
#include "oskit/device/AVCaptureVideoPreviewLayer.h"
#include "oskit/device/CMSampleBuffer.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/SerialQueue.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIColor.h"

using oskit::device::AVCaptureDevicePosition;
using oskit::device::AVCaptureVideoOrientation;

namespace {

// Ends a configuration block however the block is left.
class PreviewConfigurationBlock {
 public:
  explicit PreviewConfigurationBlock(oskit::device::AVCaptureSession& aSession) : _session(aSession) {
    _session.beginConfiguration();
  }
  ~PreviewConfigurationBlock() { _session.commitConfiguration(); }
  PreviewConfigurationBlock(const PreviewConfigurationBlock&) = delete;
  PreviewConfigurationBlock& operator=(const PreviewConfigurationBlock&) = delete;

 private:
  // Held by reference, so the session must outlive the block; users of the block check
  // _captureSession for null beforehand.
  oskit::device::AVCaptureSession& _session;
};

}  // namespace

VideoPreview::VideoPreview() = default;

VideoPreview::~VideoPreview() { unInitModule(); }

bool VideoPreview::p_systemVersionBelow7() {
  // atof reads the leading number and ignores the rest: "6.1.3" gives 6.1 and is below 7, while
  // "10.2" gives 10.2 and is not, which a plain string comparison would get wrong.
  return std::atof(oskit::device::UIDevice::currentDevice().systemVersion().c_str()) < 7.0;
}

void VideoPreview::initModule() {
  // This preset is only remembered here; recoverInput gives it to the session when capture starts.
  _captureResolution = oskit::device::AVCaptureSessionPreset352x288;
  _fps = 10;
  if (p_initCaptureSeesion() != 0) oskit::ConsoleLog::write(std::string(__func__) + " p_initCaptureSeesion fail");
  if (p_initPreviewLayer() != 0) oskit::ConsoleLog::write(std::string(__func__) + " p_initPreviewLayer fail");
}

int VideoPreview::p_initCaptureSeesion() {
  using namespace oskit::device;
  for (const auto& device : AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo)) {
    // Cameras that are neither front nor back are passed over. A missing camera leaves its input
    // null, which the later steps check for.
    if (device->position() != AVCaptureDevicePosition::front && device->position() != AVCaptureDevicePosition::back)
      continue;
    std::string error;
    auto input = AVCaptureDeviceInput::deviceInputWithDevice(device, &error);
    // Failing here comes before the session is created, so a first initialisation leaves none and
    // startCapture answers false.
    if (!input) return 1;
    (device->position() == AVCaptureDevicePosition::front ? _frontCameraInput : _backCameraInput) = input;
  }
  _captureSession = AVCaptureSession::create();
  if (!_captureSession) return 2;
  // The property exists only from system version 7. Turning it off gives the capture session its
  // own audio session instead of the application's.
  if (!p_systemVersionBelow7()) _captureSession->setUsesApplicationAudioSession(false);
  {
    PreviewConfigurationBlock block(*_captureSession);
    _capturerCameraPosition = AVCaptureDevicePosition::front;
    _capturerVideoOrientation = AVCaptureVideoOrientation::portrait;
  }
  _videoDataOutput = std::make_shared<AVCaptureVideoDataOutput>();
  _captureQueue = std::make_shared<oskit::SerialQueue>("tb.video.encoder");
  // The output gets a weak reference, so it doesn't keep this object alive; weak_from_this is
  // empty unless a shared_ptr already owns the object.
  _videoDataOutput->setSampleBufferDelegate_queue(weak_from_this(), _captureQueue);
  // The receiver gets a luma plane and an interleaved chroma plane at quarter resolution: for
  // 352x288 that is 101376 plus 50688 bytes, without row padding.
  _videoDataOutput->setPixelFormatType(kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange);
  return 0;
}

int VideoPreview::p_initPreviewLayer() {
  _previewLayer = oskit::device::AVCaptureVideoPreviewLayer::layerWithSession(_captureSession);
  if (!_previewLayer) return 1;
  _previewLayer->backgroundColor = oskit::ui::UIColor::blackColor();
  // The whole picture is fitted into the layer with its proportions kept, so the black background
  // shows in the bars left over.
  _previewLayer->setVideoGravity(oskit::device::AVLayerVideoGravityResizeAspect);
  if (auto connection = captureConnection(); connection && _previewLayer->isOrientationSupported())
    _previewLayer->setOrientation(connection->videoOrientation());
  return 0;
}

// A repeated call, such as the destructor's after an explicit one, finds the pointers null and
// does nothing.
void VideoPreview::unInitModule() {
  // The session stops first, and the camera's queue is drained, so that no picture reaches the
  // receiver once this returns.
  if (_captureSession) {
    _captureSession->stopRunning();
    if (_videoDataOutput) _captureSession->removeOutput(_videoDataOutput);
    if (_frontCameraInput) _captureSession->removeInput(_frontCameraInput);
    if (_backCameraInput) _captureSession->removeInput(_backCameraInput);
  }
  if (_captureQueue) _captureQueue->waitUntilIdle();
  _videoDataOutput.reset();
  _frontCameraInput.reset();
  _backCameraInput.reset();
  _previewLayer.reset();
  _captureSession.reset();
  _captureQueue.reset();
}

// Asks the session rather than _captureResolution; no session, or any preset other than 640x480,
// gives 352x288.
std::pair<int64_t, int64_t> VideoPreview::captureResolution() const {
  if (_captureSession && _captureSession->sessionPreset() == oskit::device::AVCaptureSessionPreset640x480)
    return {640, 480};
  return {352, 288};
}

bool VideoPreview::isCaptureRunning() const { return _captureSession && _captureSession->isRunning(); }

// True means that this call started the camera; an already running session gives false, just like
// a missing one.
bool VideoPreview::startCapture() {
  if (!_captureSession || _captureSession->isRunning()) return false;
  recoverInput();
  _captureSession->startRunning();
  oskit::NotificationCenter::defaultCenter().post("notification_myvideoenabled");
  return true;
}

bool VideoPreview::stopCapture() {
  if (isCaptureRunning()) {
    // Must come before stopRunning, because removeInput does nothing once the session has stopped.
    removeInput();
    _captureSession->stopRunning();
    oskit::NotificationCenter::defaultCenter().post("notification_myvideounenabled");
  }
  return false;
}

void VideoPreview::removeInput() {
  if (!isCaptureRunning()) return;
  PreviewConfigurationBlock block(*_captureSession);
  if (_videoDataOutput) _captureSession->removeOutput(_videoDataOutput);
  if (_frontCameraInput) _captureSession->removeInput(_frontCameraInput);
  if (_backCameraInput) _captureSession->removeInput(_backCameraInput);
}

void VideoPreview::recoverInput() {
  // The session is not running yet when the camera starts: the inputs go in all the same.
  if (!_captureSession) return;
  PreviewConfigurationBlock block(*_captureSession);
  _captureSession->setSessionPreset(_captureResolution);
  const bool back = _capturerCameraPosition == AVCaptureDevicePosition::back;
  const auto& wanted = back ? _backCameraInput : _frontCameraInput;
  const auto& other = back ? _frontCameraInput : _backCameraInput;
  // The other camera goes out first, since the session would refuse a second camera beside it.
  if (other) _captureSession->removeInput(other);
  if (wanted && _captureSession->canAddInput(wanted)) _captureSession->addInput(wanted);
  if (_videoDataOutput && _captureSession->canAddOutput(_videoDataOutput)) _captureSession->addOutput(_videoDataOutput);
  p_applyConnectionOrientation();
  p_setFrameRate();
}

void VideoPreview::p_applyConnectionOrientation() {
  auto connection = captureConnection();
  if (!connection || connection->videoOrientation() == _capturerVideoOrientation ||
      !connection->isVideoOrientationSupported())
    return;
  connection->setVideoOrientation(_capturerVideoOrientation);
  if (_previewLayer && _previewLayer->isOrientationSupported()) _previewLayer->setOrientation(connection->videoOrientation());
}

void VideoPreview::p_setFrameRate() {
  // One frame lasts 1/_fps seconds: the 10 from initModule gives 0.1 s. Below version 7 the
  // connection takes it as both shortest and longest duration; later versions set only the
  // shortest on each camera, which caps the rate but lets it drop.
  const auto frameDuration = oskit::device::CMTimeMake(1, _fps);
  if (p_systemVersionBelow7()) {
    auto connection = captureConnection();
    if (!connection) return;
    if (connection->isVideoMinFrameDurationSupported()) connection->setVideoMinFrameDuration(frameDuration);
    if (connection->isVideoMaxFrameDurationSupported()) connection->setVideoMaxFrameDuration(frameDuration);
    return;
  }
  for (const auto& device : oskit::device::AVCaptureDevice::devicesWithMediaType(oskit::device::AVMediaTypeVideo)) {
    // The device accepts a new frame duration only while locked; a camera that can't be locked
    // keeps its old rate.
    if (!device->lockForConfiguration()) continue;
    device->setActiveVideoMinFrameDuration(frameDuration);
    device->unlockForConfiguration();
  }
}

// The argument names the camera being left, not the one wanted: front removes the front input,
// adds the back one and records back. Any other position keeps the camera and only renews
// orientation and frame rate.
void VideoPreview::swithchCamera(AVCaptureDevicePosition aPosition) {
  if (!_captureSession) return;
  PreviewConfigurationBlock block(*_captureSession);
  if (aPosition == AVCaptureDevicePosition::front || aPosition == AVCaptureDevicePosition::back) {
    const bool toBack = aPosition == AVCaptureDevicePosition::front;
    const auto& leaving = toBack ? _frontCameraInput : _backCameraInput;
    const auto& coming = toBack ? _backCameraInput : _frontCameraInput;
    if (leaving) _captureSession->removeInput(leaving);
    if (!coming || !_captureSession->canAddInput(coming)) {
      OSKIT_LOG_ERROR("assert failed, %s %d", "ZAVudeRIV/src/conf/core/video/module/VideoPreview", __LINE__);
      return;
    }
    _captureSession->addInput(coming);
    // Recorded only after the input went in, because recoverInput picks the camera from this
    // field.
    _capturerCameraPosition = toBack ? AVCaptureDevicePosition::back : AVCaptureDevicePosition::front;
  }
  configCapturerVideoOrientation();
  p_setFrameRate();
}

void VideoPreview::configCamera_Value(int64_t aType, int64_t aValue) {
  if (!_captureSession) return;
  if (aType == kConfigResolution) {
    // Only the two presets are offered; any other value changes nothing.
    if (aValue != kResolution352x288 && aValue != kResolution640x480) return;
    const std::string preset = aValue == kResolution640x480 ? oskit::device::AVCaptureSessionPreset640x480
                                                            : oskit::device::AVCaptureSessionPreset352x288;
    if (_captureSession->sessionPreset() == preset) {
      oskit::ConsoleLog::write(std::string(__func__) + " resolution not change");
      return;
    }
    PreviewConfigurationBlock block(*_captureSession);
    if (_captureSession->canSetSessionPreset(preset)) {
      _captureSession->setSessionPreset(preset);
      // Remembered only if the session took it, so the next recoverInput sets the same preset
      // again.
      _captureResolution = preset;
    }
    p_setFrameRate();
  } else if (aType == kConfigFrameRate) {
    PreviewConfigurationBlock block(*_captureSession);
    p_setFrameRate();
  }
}

void VideoPreview::configCapturerVideoOrientation() {
  const long statusBar = static_cast<long>(oskit::ui::UIApplication::sharedApplication().statusBarOrientation());
  // The cast relies on both enumerations numbering the four orientations alike: 1 is portrait in
  // each. An unknown status bar orientation, 0, becomes landscapeRight.
  _capturerVideoOrientation = statusBar >= 1 && statusBar <= 4 ? static_cast<AVCaptureVideoOrientation>(statusBar)
                                                               : AVCaptureVideoOrientation::landscapeRight;
  p_applyConnectionOrientation();
}

std::shared_ptr<oskit::device::AVCaptureConnection> VideoPreview::captureConnection() const {
  return _videoDataOutput ? _videoDataOutput->connectionWithMediaType(oskit::device::AVMediaTypeVideo) : nullptr;
}

void VideoPreview::captureOutput_didOutputSampleBuffer_fromConnection(
    oskit::device::AVCaptureVideoDataOutput&, const std::shared_ptr<oskit::device::CMSampleBuffer>& aSampleBuffer,
    oskit::device::AVCaptureConnection&) {
  if (!aSampleBuffer || !aSampleBuffer->dataIsReady()) return;
  // Runs on the capture queue. The pointer is loaded once, so the null test and the call see the
  // same receiver even if it is changed meanwhile.
  if (VideoPreviewDelegate* receiver = _videoPreviewDelegate.load())
    receiver->videoPreviewDelegate_didOutputSampleBuffer(aSampleBuffer);
}
