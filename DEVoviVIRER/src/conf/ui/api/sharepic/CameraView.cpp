/*
 * Runs a capture session with a live preview and delivers still pictures already turned upright.
 * showCamera builds the session, the output and the preview, so it comes before capturing or
 * switching. captureImage takes a JPEG asynchronously, stops the session and passes the decoded
 * picture to tellCaptured, which finds how the phone was held, maps that to a turning code and
 * redraws the picture through rotateImage_orr. currentDevicePositon_ ties switching to capturing,
 * because the front camera needs other codes in landscape.
 */
#include "DEVoviVIRER/src/conf/ui/api/sharepic/CameraView.h"

#include <cmath>
#include <stdexcept>

#include "oskit/device/AVCaptureDevice.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UIGraphics.h"

using oskit::device::AVCaptureDevice;
using oskit::device::AVCaptureDeviceInput;
using oskit::device::AVCaptureDevicePosition;
using oskit::ui::UIImage;

namespace {
// Picture-orientation codes the capture hands to the turning.
constexpr int kPictureUp = 0;
constexpr int kPictureDown = 1;
constexpr int kPictureRight = 3;
constexpr int kLastPictureOrientation = 7;

std::shared_ptr<AVCaptureDevice> videoDeviceAt(AVCaptureDevicePosition position) {
  for (const auto& device : AVCaptureDevice::devicesWithMediaType(oskit::device::AVMediaTypeVideo))
    if (device->position() == position) return device;
  return nullptr;
}

// Gives null after logging the reason when the device can't be opened, so callers have to check
// the result.
std::shared_ptr<AVCaptureDeviceInput> cameraInputOf(const std::shared_ptr<AVCaptureDevice>& device) {
  std::string error;
  auto input = AVCaptureDeviceInput::deviceInputWithDevice(device, &error);
  if (!input) OSKIT_LOG_ERROR("%s, %s", __func__, error.c_str());
  return input;
}

// The picture code that turns a capture upright, by how the phone was held and which camera took it.
int uprightCodeOf(int64_t orientation, bool front) {
  // Only the landscape cases depend on the camera: front and back swap the up and down codes
  // there.
  switch (orientation) {
    case CameraView::kPortrait:
      return kPictureRight;
    case CameraView::kPortraitUpsideDown:
      return 2;
    case CameraView::kLandscapeLeft:
      return front ? kPictureDown : kPictureUp;
    case CameraView::kLandscapeRight:
      return front ? kPictureUp : kPictureDown;
    default:
      // No turning code fits, for instance when the device reports an orientation other than these
      // four.
      return -1;
  }
}
}  // namespace

CameraView::CameraView(oskit::ui::CGRect frame) : UIImageView(frame) {
  auto manager = std::make_unique<oskit::device::CMMotionManager>();
  // Without a gyroscope motionManager_ stays null, and tellCaptured then relies on the orientation
  // reported by the device.
  if (!manager->isGyroAvailable()) return;
  manager->setDeviceMotionUpdateInterval(kMotionInterval);
  // The handler is empty because currentOrientation reads the latest motion itself; the updates
  // only have to be running.
  manager->startDeviceMotionUpdatesToRunLoop_withHandler(oskit::RunLoop::main(),
                                                         [](const auto&, const std::string*) {});
  motionManager_ = std::move(manager);
}

CameraView::~CameraView() {
  if (motionManager_) motionManager_->stopDeviceMotionUpdates();
  if (captureSession_) captureSession_->stopRunning();
}

// Prepares both camera inputs but attaches just the back one; the front input waits for
// sithchDevices. Without a back camera the session isn't started and the completion isn't called.
void CameraView::showCamera(const ShowCompletion& completion) {
  captureSession_ = oskit::device::AVCaptureSession::create();
  captureSession_->setUsesApplicationAudioSession(false);
  currentDevicePositon_ = kBackCamera;
  for (const auto& device : AVCaptureDevice::devicesWithMediaType(oskit::device::AVMediaTypeVideo)) {
    if (device->position() == AVCaptureDevicePosition::front) frontCameraInput_ = cameraInputOf(device);
    if (device->position() == AVCaptureDevicePosition::back) backCameraInput_ = cameraInputOf(device);
  }
  if (backCameraInput_ && captureSession_->canAddInput(backCameraInput_)) captureSession_->addInput(backCameraInput_);
  captureOutput_ = oskit::device::AVCaptureStillImageOutput::create();
  captureOutput_->setOutputSettings(oskit::device::AVVideoCodecJPEG);
  captureSession_->addOutput(captureOutput_->videoDataOutput());
  previewLayer_ = oskit::device::AVCaptureVideoPreviewLayer::layerWithSession(captureSession_);
  // The bounds are copied at this moment, so the view should have its final size before
  // showCamera.
  previewLayer_->frame = bounds();
  previewLayer_->setVideoGravity(oskit::device::AVLayerVideoGravityResizeAspectFill);
  layer().addSublayer(previewLayer_);
  if (!backCameraInput_) return;
  captureSession_->startRunning();
  if (completion) completion(true);
}

void CameraView::startCamera() {
  if (captureSession_ && !captureSession_->isRunning()) captureSession_->startRunning();
}

void CameraView::stopCamera() {
  if (captureSession_ && captureSession_->isRunning()) captureSession_->stopRunning();
}

// Calls the completion only on success: without an output, a connection or a readable picture it
// returns silently. The session is stopped after each attempt, so startCamera is needed to go live
// again.
void CameraView::captureImage(CaptureCompletion completion) {
  if (!captureOutput_) return;
  auto connection = captureOutput_->connectionWithMediaType(oskit::device::AVMediaTypeVideo);
  if (!connection) return;
  std::weak_ptr<CameraView> weak = std::static_pointer_cast<CameraView>(shared_from_this());
  // Copied now, so that switching cameras before the picture arrives doesn't change how it is
  // turned.
  const int64_t position = currentDevicePositon_;
  captureOutput_->captureStillImageAsynchronouslyFromConnection_completionHandler(
      connection, [weak, position, completion](const oskit::device::AVCaptureStillImageOutput::Bytes* jpeg,
                                               const std::string* error) {
        // The session belongs to the main thread.
        oskit::MainQueue::async([weak] {
          if (auto self = weak.lock()) self->stopCamera();
        });
        if (!jpeg || error) return;
        auto picture = UIImage::imageWithData(*jpeg);
        auto self = weak.lock();
        if (!picture || !self) return;
        self->tellCaptured(completion, picture, position);
      });
}

void CameraView::tellCaptured(const CaptureCompletion& completion, const std::shared_ptr<UIImage>& picture,
                              int64_t position) const {
  if (!completion) return;
  // Gravity is preferred when motion updates run; the device's reported orientation is the
  // fallback.
  const int64_t held = motionManager_ ? currentOrientation()
                                      : static_cast<int64_t>(oskit::device::UIDevice::currentDevice().orientation());
  const int code = uprightCodeOf(held, position == kFrontCamera);
  if (code < 0) {
    // The picture goes out as taken, with orientation 0 telling that no turning was applied.
    completion(true, picture, 0);
    return;
  }
  completion(true, rotateImage_orr(picture, code), held);
}

std::shared_ptr<UIImage> CameraView::rotateImage_orr(const std::shared_ptr<UIImage>& picture, int orientation) {
  // Checked before the null test, so a bad code throws even without a picture.
  if (orientation < kPictureUp || orientation > kLastPictureOrientation)
    throw std::logic_error("Invalid image orientation");
  if (!picture) return nullptr;
  const double w = picture->pixelWidth(), h = picture->pixelHeight();
  double targetWidth = w, targetHeight = h;
  if (w > kLongestSide || h > kLongestSide) {
    // Scales the longer side to the limit and the other in proportion: 4000 by 3000 becomes 1920
    // by 1440.
    if (w / h > 1) {
      targetWidth = kLongestSide;
      targetHeight = kLongestSide * h / w;
    } else {
      targetWidth = kLongestSide * w / h;
      targetHeight = kLongestSide;
    }
  }
  // Left and right (mirrored or not) stand the picture on its side.
  const bool onItsSide = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
  // The context needs the size after turning, so with code 3 the 1920 by 1440 of a wide picture
  // becomes 1440 by 1920.
  if (onItsSide) std::swap(targetWidth, targetHeight);
  // This only tags the same pixels with an orientation; drawing them into the context below makes
  // the turn part of the pixels. Scale 1 keeps points equal to pixels.
  auto turned =
      UIImage::imageWithCGImage(picture->CGImage(), 1, static_cast<oskit::ui::UIImageOrientation>(orientation));
  oskit::ui::UIGraphicsBeginImageContextWithOptions({targetWidth, targetHeight}, false, 1);
  oskit::ui::UIGraphicsGetCurrentContext()->drawImage_inRect(*turned, {{0, 0}, {targetWidth, targetHeight}});
  // The result must be fetched before the context is ended.
  auto result = oskit::ui::UIGraphicsGetImageFromCurrentImageContext();
  oskit::ui::UIGraphicsEndImageContext();
  return result;
}

int64_t CameraView::currentOrientation() const {
  if (!motionManager_) return kPortrait;
  const auto motion = motionManager_->deviceMotion();
  if (!motion) return kPortrait;
  const float gx = static_cast<float>(motion->gravity.x), gy = static_cast<float>(motion->gravity.y);
  // Turns the direction of gravity into an angle. Upright, gravity is about (0, -1), giving
  // atan2(-1, 0) = -1.57, inside the portrait range; (-1, 0) gives 0, landscape left; (0, 1) gives
  // 1.57, upside down.
  const float angle = static_cast<float>(std::atan2(static_cast<double>(gy), -static_cast<double>(gx)));
  if (std::isnan(angle)) return kPortrait;
  if (angle >= -2.25f && angle <= -0.75f) return kPortrait;
  if (angle > -0.75f && angle <= 0.75f) return kLandscapeLeft;
  if (angle > 0.75f && angle <= 2.25f) return kPortraitUpsideDown;
  // What remains are angles near plus or minus pi, where gravity points along positive x.
  return kLandscapeRight;
}

// The old input is removed before the other is added, inside one configuration change. The
// position is updated along with it, since captureImage reads it to choose the turning.
void CameraView::sithchDevices() {
  if (!captureSession_) return;
  captureSession_->beginConfiguration();
  if (currentDevicePositon_ == kFrontCamera) {
    captureSession_->removeInput(frontCameraInput_);
    captureSession_->addInput(backCameraInput_);
    currentDevicePositon_ = kBackCamera;
  } else if (currentDevicePositon_ == kBackCamera) {
    captureSession_->removeInput(backCameraInput_);
    captureSession_->addInput(frontCameraInput_);
    currentDevicePositon_ = kFrontCamera;
  }
  captureSession_->commitConfiguration();
}

std::shared_ptr<AVCaptureDeviceInput> CameraView::caputureDeviceInputWithPosition(int64_t position) {
  auto device = videoDeviceAt(static_cast<AVCaptureDevicePosition>(position));
  if (!device) return nullptr;
  // Our cameras have no focus, exposure or white-balance modes to set; the lock still tells
  // whether the camera can be configured at all.
  if (device->lockForConfiguration()) device->unlockForConfiguration();
  return cameraInputOf(device);
}

// Needs the session from showCamera: the failure alert appears when there is no session as well as
// when the back camera can't be opened.
void CameraView::addCaputureDeviceInput() {
  captureDeviceInput_ = caputureDeviceInputWithPosition(kBackCamera);
  if (captureDeviceInput_ && captureSession_) {
    captureSession_->addInput(captureDeviceInput_);
    return;
  }
  std::make_shared<oskit::ui::UIAlertView>(
      std::nullopt, "打开设备失败", std::weak_ptr<oskit::ui::UIAlertViewDelegate>(), "好", std::vector<std::string>{})
      ->show();
}
