#pragma once
// A marker on the map: a point with a title and a subtitle for its callout.
#include <string>

#include "oskit/device/MapSearchTypes.h"

namespace oskit::device {

class MapAnnotation {
 public:
  virtual ~MapAnnotation() = default;
  virtual MapGeoPoint coordinate() const = 0;
  virtual std::string title() const { return {}; }
  virtual std::string subtitle() const { return {}; }
};

class MapPointAnnotation : public MapAnnotation {
 public:
  MapGeoPoint coordinate() const override { return coordinate_; }
  void setCoordinate(MapGeoPoint point) { coordinate_ = point; }
  std::string title() const override { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

 private:
  MapGeoPoint coordinate_;
  std::string title_;
};

}  // namespace oskit::device
