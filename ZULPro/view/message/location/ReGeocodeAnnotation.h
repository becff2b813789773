#pragma once
// The map marker of a reverse-geocoded point: its title is the province, city, district and
// township, its subtitle the neighbourhood and building; a missing part is left out.

#include <memory>
#include <string>

#include "oskit/device/MapAnnotation.h"

class ReGeocodeAnnotation : public oskit::device::MapAnnotation {
public:
    ReGeocodeAnnotation(oskit::device::MapGeoPoint coordinate, oskit::device::MapReGeocode reGeocode);
    static std::shared_ptr<ReGeocodeAnnotation> initWithCoordinate_reGeocode(oskit::device::MapGeoPoint coordinate,
                                                                             oskit::device::MapReGeocode reGeocode);

    const oskit::device::MapReGeocode& reGeocode() const { return reGeocode_; }
    void setReGeocode(oskit::device::MapReGeocode reGeocode);
    oskit::device::MapGeoPoint coordinate() const override { return coordinate_; }
    std::string title() const override { return title_; }
    std::string subtitle() const override { return subtitle_; }

private:
    void updateContent();

    oskit::device::MapGeoPoint coordinate_;
    oskit::device::MapReGeocode reGeocode_;
    std::string title_;
    std::string subtitle_;
};
