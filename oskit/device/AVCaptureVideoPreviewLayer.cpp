#include "oskit/device/AVCaptureVideoPreviewLayer.h"

#include <algorithm>
#include <cmath>

#include "oskit/device/NV12Colour.h"

namespace oskit::device {

std::shared_ptr<AVCaptureVideoPreviewLayer> AVCaptureVideoPreviewLayer::layerWithSession(
    const std::shared_ptr<AVCaptureSession>& session) {
  if (!session) return nullptr;
  std::shared_ptr<AVCaptureVideoPreviewLayer> layer(new AVCaptureVideoPreviewLayer(session));
  session->addPreviewLayer(layer.get());
  return layer;
}

AVCaptureVideoPreviewLayer::AVCaptureVideoPreviewLayer(const std::shared_ptr<AVCaptureSession>& session)
    : session_(session) {
  minificationFilter = ui::CALayerContentsFilter::linear;
  magnificationFilter = ui::CALayerContentsFilter::linear;
}

AVCaptureVideoPreviewLayer::~AVCaptureVideoPreviewLayer() {
  if (auto session = session_.lock()) session->removePreviewLayer(this);
}

void AVCaptureVideoPreviewLayer::showPicture(const CVPixelBuffer& picture) {
  cairo_surface_t* camera = NV12Colour::toSurface(picture);
  const double pictureWidth = static_cast<double>(picture.width());
  const double pictureHeight = static_cast<double>(picture.height());
  // Contents are drawn stretched over the layer, so the gravity is applied here, at the layer's
  // aspect: black bars around a fitted picture, or a filling picture cut at the sides.
  const double width = frame.size.width > 0 ? std::ceil(frame.size.width) : pictureWidth;
  const double height = frame.size.height > 0 ? std::ceil(frame.size.height) : pictureHeight;
  cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
  cairo_t* cr = cairo_create(shown);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  double scaleX = width / pictureWidth;
  double scaleY = height / pictureHeight;
  if (videoGravity_ == AVLayerVideoGravityResizeAspect) scaleX = scaleY = std::min(scaleX, scaleY);
  if (videoGravity_ == AVLayerVideoGravityResizeAspectFill) scaleX = scaleY = std::max(scaleX, scaleY);
  cairo_translate(cr, (width - pictureWidth * scaleX) / 2, (height - pictureHeight * scaleY) / 2);
  cairo_scale(cr, scaleX, scaleY);
  cairo_set_source_surface(cr, camera, 0, 0);
  // A new picture every frame: plain bilinear sampling, as the layer itself draws it.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(camera);
  contents = std::make_shared<ui::UIImage>(shown);
}

}  // namespace oskit::device
