/*
 * Draws a schematic map and keeps its centre on the user when tracking is on. Turning on the
 * user's position creates a location manager that reports back to the view; each report stores the
 * position and may move the centre. Drawing turns coordinates into view points through
 * pointForCoordinate, which depends on the zoom level, the centre and the bounds.
 */
#include "oskit/device/MapView.h"

#include <algorithm>
#include <cmath>

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIFont.h"

namespace oskit::device {

namespace {
constexpr double kGridStep = 40;
constexpr double kPinRadius = 8;
constexpr uint32_t kLandColour = 0xF2EFE9;
constexpr uint32_t kGridColour = 0xD9D4CB;
constexpr uint32_t kPinColour = 0xE53935;
constexpr uint32_t kUserDotColour = 0x1E88E5;
}  // namespace

// At zoom level 10 this is 256 × 1024 / 360, about 728 points per degree, and each further level
// doubles it.
double MapView::pointsPerDegree(double zoomLevel) { return 256 * std::pow(2.0, zoomLevel) / 360; }

MapView::MapView(ui::CGRect frame) : UIView(frame) { setBackgroundColor(ui::UIColor::colorWithRGBHex(kLandColour)); }

void MapView::setShowsUserLocation(bool on) {
  showsUserLocation_ = on;
  // Testing locator_ as well makes repeated calls with the same value harmless: a second locator
  // is not started.
  if (on && !locator_) {
    locator_ = CLLocationManager::create();
    // The view must already be owned by a shared_ptr here, so this cannot be called from a
    // constructor.
    locator_->setDelegate(std::static_pointer_cast<MapView>(shared_from_this()));
    locator_->startUpdatingLocation();
  } else if (!on && locator_) {
    locator_->stopUpdatingLocation();
    // userLocation_ keeps the last position, which is why drawRect also tests showsUserLocation_.
    locator_.reset();
  }
}

void MapView::locationManager_didUpdateToLocation_fromLocation(CLLocationManager&, const CLLocation& newLocation,
                                                               const CLLocation&) {
  userLocation_ = MapGeoPoint{newLocation.latitude, newLocation.longitude};
  // Both follow modes act alike here. Choosing a mode does not move the centre by itself; the next
  // position does.
  if (trackingMode_ != MapUserTrackingMode::none) center_ = *userLocation_;
}

void MapView::addAnnotation(std::shared_ptr<MapAnnotation> annotation) {
  if (annotation) annotations_.push_back(std::move(annotation));
}

void MapView::selectAnnotation_animated(const std::shared_ptr<MapAnnotation>& annotation, bool) {
  // A marker that was not added leaves the earlier selection in place.
  if (std::find(annotations_.begin(), annotations_.end(), annotation) != annotations_.end()) selected_ = annotation;
}

ui::CGPoint MapView::pointForCoordinate(MapGeoPoint point) const {
  double scale = pointsPerDegree(zoomLevel_);
  ui::CGRect b = bounds();
  // Both axes use the same linear scale. Latitude is subtracted because y grows downwards: at zoom
  // level 10, a point 0.1 degrees north of the centre lies about 73 points above the middle.
  return {b.midX() + (point.longitude - center_.longitude) * scale,
          b.midY() - (point.latitude - center_.latitude) * scale};
}

void MapView::drawRect(ui::CGContext& context, ui::CGRect rect) const {
  context.setStrokeColor(ui::UIColor::colorWithRGBHex(kGridColour));
  context.setLineWidth(1);
  context.beginPath();
  // The grid starts at the corner of rect, not at a coordinate, so it stays put when the centre
  // moves.
  for (double x = rect.minX(); x <= rect.maxX(); x += kGridStep) {
    context.moveToPoint(x, rect.minY());
    context.addLineToPoint(x, rect.maxY());
  }
  for (double y = rect.minY(); y <= rect.maxY(); y += kGridStep) {
    context.moveToPoint(rect.minX(), y);
    context.addLineToPoint(rect.maxX(), y);
  }
  context.strokePath();
  if (showsUserLocation_ && userLocation_) {
    ui::CGPoint at = pointForCoordinate(*userLocation_);
    context.setFillColor(ui::UIColor::colorWithRGBHex(kUserDotColour));
    context.fillEllipseInRect({{at.x - 5, at.y - 5}, {10, 10}});
  }
  for (const auto& annotation : annotations_) {
    ui::CGPoint at = pointForCoordinate(annotation->coordinate());
    context.setFillColor(ui::UIColor::colorWithRGBHex(kPinColour));
    context.fillEllipseInRect({{at.x - kPinRadius, at.y - kPinRadius}, {2 * kPinRadius, 2 * kPinRadius}});
    if (annotation != selected_ || annotation->title().empty()) continue;
    // Centred over the pin: for a pin at y = 100 the box spans 58 to 86, 6 points above the pin's
    // top edge at 92.
    ui::CGRect callout{{at.x - 90, at.y - kPinRadius - 34}, {180, 28}};
    context.setFillColor(ui::UIColor::whiteColor());
    context.fillRect(callout);
    context.drawText_atPoint(annotation->title(), {callout.minX() + 6, callout.minY() + 6},
                             ui::UIFont::systemFontOfSize(12), ui::UIColor::blackColor());
  }
}

}  // namespace oskit::device
