#pragma once
// The map service's map view: what the app sets on it (zoom level, the user's position and its
// tracking, the scale bar, the centre) and the markers it adds, removes and selects. While it
// shows the user's position it locates the device, and while it tracks the user its centre
// follows. It draws a plain grid with a pin for each marker, the callout of the selected one and
// the user's dot, centred on its centre coordinate, so that a picture of a screen shows where
// everything is.
#include <memory>
#include <optional>
#include <vector>

#include "oskit/device/CLLocationManager.h"
#include "oskit/device/MapAnnotation.h"
#include "oskit/ui/UIView.h"

namespace oskit::device {

enum class MapUserTrackingMode { none, follow, followWithHeading };

class MapView : public ui::UIView, public CLLocationManagerDelegate {
  OSKIT_CLASS(MapView, ui::UIView)

 public:
  // Points of the screen per degree at zoom level z: 256 × 2^z / 360.
  static double pointsPerDegree(double zoomLevel);

  explicit MapView(ui::CGRect frame);

  double zoomLevel() const { return zoomLevel_; }
  void setZoomLevel_animated(double level, bool) { zoomLevel_ = level; }
  bool showsUserLocation() const { return showsUserLocation_; }
  void setShowsUserLocation(bool on);
  const std::optional<MapGeoPoint>& userLocation() const { return userLocation_; }
  MapUserTrackingMode userTrackingMode() const { return trackingMode_; }
  void setUserTrackingMode_animated(MapUserTrackingMode mode, bool) { trackingMode_ = mode; }
  bool showsScale() const { return showsScale_; }
  void setShowsScale(bool on) { showsScale_ = on; }
  ui::CGPoint scaleOrigin() const { return scaleOrigin_; }
  void setScaleOrigin(ui::CGPoint origin) { scaleOrigin_ = origin; }
  MapGeoPoint centerCoordinate() const { return center_; }
  void setCenterCoordinate(MapGeoPoint point) { center_ = point; }

  const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }
  void addAnnotation(std::shared_ptr<MapAnnotation> annotation);
  void removeAnnotations() { annotations_.clear(); selected_.reset(); }
  void selectAnnotation_animated(const std::shared_ptr<MapAnnotation>& annotation, bool animated);
  std::shared_ptr<MapAnnotation> selectedAnnotation() const { return selected_; }

  // Where a point lies in the view.
  ui::CGPoint pointForCoordinate(MapGeoPoint point) const;
  void drawRect(ui::CGContext& context, ui::CGRect rect) const override;
  void locationManager_didUpdateToLocation_fromLocation(CLLocationManager& manager, const CLLocation& newLocation,
                                                        const CLLocation& oldLocation) override;

 private:
  double zoomLevel_ = 10;
  bool showsUserLocation_ = false;
  MapUserTrackingMode trackingMode_ = MapUserTrackingMode::none;
  bool showsScale_ = false;
  ui::CGPoint scaleOrigin_{10, 10};
  MapGeoPoint center_;
  std::vector<std::shared_ptr<MapAnnotation>> annotations_;
  std::shared_ptr<MapAnnotation> selected_;
  std::shared_ptr<CLLocationManager> locator_;
  std::optional<MapGeoPoint> userLocation_;
};

}  // namespace oskit::device
