#pragma once
// A layer that shows what a session's camera sees: the newest picture as its contents, fitted
// to the layer's frame with black bars (aspect gravity) or filling it. The front camera's picture
// is mirrored, as a mirror would show the user.
#include <memory>
#include <string>

#include "oskit/device/AVCaptureSession.h"
#include "oskit/device/AVCaptureVideoOrientation.h"
#include "oskit/ui/CALayer.h"

namespace oskit::device {

inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
inline constexpr const char* AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

class AVCaptureVideoPreviewLayer : public ui::CALayer {
 public:
  // Null without a session.
  static std::shared_ptr<AVCaptureVideoPreviewLayer> layerWithSession(const std::shared_ptr<AVCaptureSession>& session);
  ~AVCaptureVideoPreviewLayer();

  std::shared_ptr<AVCaptureSession> session() const { return session_.lock(); }
  const std::string& videoGravity() const { return videoGravity_; }
  void setVideoGravity(std::string gravity) { videoGravity_ = std::move(gravity); }

  bool isOrientationSupported() const { return true; }
  AVCaptureVideoOrientation orientation() const { return orientation_; }
  void setOrientation(AVCaptureVideoOrientation orientation) { orientation_ = orientation; }

  // Called by the session with each picture (upright for this layer's orientation, mirrored).
  void showPicture(const CVPixelBuffer& picture);
  // Let go of the session (the session is going).
  void sessionDidEnd() { session_.reset(); }

 private:
  explicit AVCaptureVideoPreviewLayer(const std::shared_ptr<AVCaptureSession>& session);

  std::weak_ptr<AVCaptureSession> session_;
  std::string videoGravity_ = AVLayerVideoGravityResizeAspect;
  AVCaptureVideoOrientation orientation_ = AVCaptureVideoOrientation::portrait;
};

}  // namespace oskit::device
