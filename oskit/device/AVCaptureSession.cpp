/*
 * Produces camera pictures on a chain of one-shot main run loop timers, each of which captures and
 * then schedules the next. A capture draws the scene separately for the data output and for each
 * preview layer, because they may differ in orientation, mirroring and row padding. All of them
 * are drawn with the same picture number, which goes up once the round is done. Outputs and layers
 * are linked to the session by raw pointers, so the destructor has to tell both that it is gone.
 */
#include "oskit/device/AVCaptureSession.h"

#include <algorithm>

#include "oskit/device/AVCaptureVideoPreviewLayer.h"
#include "oskit/device/NV12PictureTurn.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/Clock.h"

namespace oskit::device {

namespace {

// Integer division gives 33333 microseconds, which the timer's whole milliseconds cut to 33.
constexpr std::int64_t kSessionDefaultFrameMicros = 1000000 / 30;

// Quarter turns, counter-clockwise, of a phone held in this orientation, from portrait.
int sessionQuarterTurnsOf(AVCaptureVideoOrientation orientation) {
  switch (orientation) {
    case AVCaptureVideoOrientation::portrait: return 0;
    case AVCaptureVideoOrientation::landscapeRight: return 1;
    case AVCaptureVideoOrientation::portraitUpsideDown: return 2;
    case AVCaptureVideoOrientation::landscapeLeft: return 3;
  }
  // Reached only by a number outside the four enumerators, which then counts as portrait.
  return 0;
}

bool sessionIsPortrait(AVCaptureVideoOrientation orientation) {
  return orientation == AVCaptureVideoOrientation::portrait || orientation == AVCaptureVideoOrientation::portraitUpsideDown;
}

// How the phone is held, where it says (face up or down and unknown say nothing).
std::optional<AVCaptureVideoOrientation> sessionHeldOrientation() {
  const long held = static_cast<long>(UIDevice::currentDevice().orientation());
  if (held < 1 || held > 4) return std::nullopt;
  // The cast carries the number over unchanged, so it relies on both enumerations giving 1 to 4 to
  // matching ways of holding the phone.
  return static_cast<AVCaptureVideoOrientation>(held);
}

// A picture of the preset's size turned for the orientation, without row padding unless asked.
std::shared_ptr<CVPixelBuffer> sessionPictureFor(std::pair<std::size_t, std::size_t> preset,
                                                 AVCaptureVideoOrientation orientation, std::size_t rowPadding = 0,
                                                 std::uint32_t format = kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange) {
  auto [width, height] = preset;
  // A 1280 × 720 preset becomes 720 wide and 1280 high in portrait; with 64 bytes of padding its
  // rows are then 784 bytes apart.
  if (sessionIsPortrait(orientation)) std::swap(width, height);
  return CVPixelBuffer::createNV12(width, height, width + rowPadding, format);
}

}  // namespace

std::shared_ptr<AVCaptureSession> AVCaptureSession::create() {
  return std::shared_ptr<AVCaptureSession>(new AVCaptureSession());
}

AVCaptureSession::~AVCaptureSession() {
  // The timer goes first, then the receivers are told. The loops walk the member lists themselves,
  // so neither callback may add to or remove from them.
  cancelNextPicture();
  for (const auto& output : outputs_) output->detachFromSession();
  for (auto* layer : previewLayers_) layer->sessionDidEnd();
}

void AVCaptureSession::beginConfiguration() { ++configurationDepth_; }

void AVCaptureSession::commitConfiguration() {
  // Calls nest, and pictures resume only when the outermost pair closes. An unmatched commit is
  // ignored, so the depth cannot go below zero.
  if (configurationDepth_ > 0) --configurationDepth_;
}

std::pair<std::size_t, std::size_t> AVCaptureSession::dimensionsOfPreset(const std::string& preset) {
  if (preset == AVCaptureSessionPreset352x288) return {352, 288};
  if (preset == AVCaptureSessionPreset640x480) return {640, 480};
  if (preset == AVCaptureSessionPreset1280x720 || preset == AVCaptureSessionPresetHigh) return {1280, 720};
  return {0, 0};
}

bool AVCaptureSession::canSetSessionPreset(const std::string& preset) const {
  return dimensionsOfPreset(preset).first != 0;
}

void AVCaptureSession::setSessionPreset(const std::string& preset) {
  if (canSetSessionPreset(preset)) preset_ = preset;
}

bool AVCaptureSession::canAddInput(const std::shared_ptr<AVCaptureDeviceInput>& input) const {
  return input && inputs_.empty();  // one camera at a time
}

void AVCaptureSession::addInput(const std::shared_ptr<AVCaptureDeviceInput>& input) {
  if (canAddInput(input)) inputs_.push_back(input);
}

void AVCaptureSession::removeInput(const std::shared_ptr<AVCaptureDeviceInput>& input) {
  std::erase(inputs_, input);
}

bool AVCaptureSession::canAddOutput(const std::shared_ptr<AVCaptureVideoDataOutput>& output) const {
  return output && outputs_.empty();
}

void AVCaptureSession::addOutput(const std::shared_ptr<AVCaptureVideoDataOutput>& output) {
  if (!canAddOutput(output)) return;
  outputs_.push_back(output);
  output->attachToSession(this);
}

void AVCaptureSession::removeOutput(const std::shared_ptr<AVCaptureVideoDataOutput>& output) {
  // Detaches only an output that was really in this session, so one belonging to another session
  // keeps its link.
  if (std::erase(outputs_, output) > 0) output->detachFromSession();
}

void AVCaptureSession::startRunning() {
  // Without this return a second start would begin another timer chain beside the first. The first
  // picture comes one frame duration after the start, not at once.
  if (running_) return;
  running_ = true;
  scheduleNextPicture();
}

void AVCaptureSession::stopRunning() {
  running_ = false;
  cancelNextPicture();
}

void AVCaptureSession::addPreviewLayer(AVCaptureVideoPreviewLayer* layer) { previewLayers_.push_back(layer); }

void AVCaptureSession::removePreviewLayer(AVCaptureVideoPreviewLayer* layer) { std::erase(previewLayers_, layer); }

std::shared_ptr<AVCaptureDevice> AVCaptureSession::camera() const {
  return inputs_.empty() ? nullptr : inputs_.front()->device();
}

// A duration that is not above zero counts as unset and lets the next choice decide.
std::int64_t AVCaptureSession::frameDurationMicros() const {
  if (auto device = camera(); device && device->activeVideoMinFrameDuration().micros() > 0)
    return device->activeVideoMinFrameDuration().micros();
  for (const auto& output : outputs_)
    if (auto* connection = output->connection(); connection && connection->videoMinFrameDuration().micros() > 0)
      return connection->videoMinFrameDuration().micros();
  return kSessionDefaultFrameMicros;
}

void AVCaptureSession::scheduleNextPicture() {
  // A weak pointer, so a waiting timer does not keep the session alive. It works because create()
  // always puts the session under a shared_ptr.
  std::weak_ptr<AVCaptureSession> weak = weak_from_this();
  // Read afresh for each picture, so a new frame duration takes effect when the next timer is set.
  // Anything under 1000 microseconds would divide to 0, hence the floor of 1 ms.
  const std::int64_t delayMillis = std::max<std::int64_t>(1, frameDurationMicros() / 1000);
  nextPicture_ = RunLoop::main().schedule(delayMillis, [weak] {
    // Held through the capture, so the session outlives a receiver that releases the last other
    // reference to it.
    auto session = weak.lock();
    if (!session || !session->running_) return;
    session->capturePicture();
    session->scheduleNextPicture();
  });
}

void AVCaptureSession::cancelNextPicture() {
  if (nextPicture_ != 0) RunLoop::main().cancel(nextPicture_);
  // Zero means that no timer is pending.
  nextPicture_ = 0;
}

void AVCaptureSession::capturePicture() {
  auto device = camera();
  // The timer chain carries on through these early returns, so pictures resume by themselves once
  // configuration ends or a camera is attached. The picture count stands still meanwhile.
  if (isConfiguring() || !device || !device->pictureSource()) return;
  auto* output = outputs_.empty() ? nullptr : outputs_.front().get();
  auto* connection = output ? output->connection() : nullptr;
  if (!connection && previewLayers_.empty()) return;
  const bool front = device->position() == AVCaptureDevicePosition::front;
  if (connection) {
    auto picture = makePicture(*device, connection->videoOrientation(), connection->isVideoMirrored(), device->rowPadding(),
                               output->pixelFormatType());
    // A timescale of 1000000 lets the clock's microseconds serve directly as the time value.
    const CMTime now = CMTimeMake(Clock::current()->monotonicMicros(), 1000000);
    output->deliver(std::make_shared<CMSampleBuffer>(picture, now));
  }
  for (auto* layer : previewLayers_) {
    // Layers get unpadded rows, unlike the data output, and mirroring follows the camera's
    // position rather than the connection's setting.
    auto picture = makePicture(*device, layer->orientation(), front, 0, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange);
    picture->lockBaseAddress(kCVPixelBufferLock_ReadOnly);
    layer->showPicture(*picture);
    picture->unlockBaseAddress(kCVPixelBufferLock_ReadOnly);
  }
  ++captured_;
}

std::shared_ptr<CVPixelBuffer> AVCaptureSession::makePicture(AVCaptureDevice& device, AVCaptureVideoOrientation receiver,
                                                             bool mirrored, std::size_t rowPadding, std::uint32_t format) const {
  // The scene is drawn upright as the phone is held, then turned for the receiver. A camera
  // turned with the phone sees the scene turned the other way; the front camera looks back at
  // the user, so for it the turn goes the other way round.
  const auto preset = dimensionsOfPreset(preset_);
  // When the phone's position is unknown the receiver's own orientation stands in, which makes the
  // turn zero.
  const auto held = sessionHeldOrientation().value_or(receiver);
  auto scene = sessionPictureFor(preset, held);
  auto picture = sessionPictureFor(preset, receiver, rowPadding, format);
  scene->lockBaseAddress();
  picture->lockBaseAddress();
  device.pictureSource()->drawPicture(*scene, captured_);
  // With the phone held in portrait and a landscapeRight receiver this is 0 - 1 = -1, and +1 for
  // the front camera. At 640 × 480 a 480 × 640 scene is turned into a 640 × 480 picture. The
  // result runs from -3 to 3, so the copy has to accept negative turns.
  const int turns = sessionQuarterTurnsOf(held) - sessionQuarterTurnsOf(receiver);
  NV12PictureTurn::copy(*scene, *picture, device.position() == AVCaptureDevicePosition::front ? -turns : turns, mirrored);
  picture->unlockBaseAddress();
  scene->unlockBaseAddress();
  return picture;
}

}  // namespace oskit::device
