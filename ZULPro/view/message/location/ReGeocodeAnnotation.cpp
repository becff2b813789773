/*
 * Composes the marker's title and subtitle when the address is set and stores them, so reading
 * them later costs no joining.
 */
#include "ZULPro/view/message/location/ReGeocodeAnnotation.h"

using oskit::device::MapGeoPoint;
using oskit::device::MapReGeocode;

ReGeocodeAnnotation::ReGeocodeAnnotation(MapGeoPoint coordinate, MapReGeocode reGeocode)
    : coordinate_(coordinate), reGeocode_(std::move(reGeocode))
{
    // Has to read the member, because the parameter has already been moved from.
    updateContent();
}

std::shared_ptr<ReGeocodeAnnotation> ReGeocodeAnnotation::initWithCoordinate_reGeocode(MapGeoPoint coordinate,
                                                                                     MapReGeocode reGeocode)
{
    return std::make_shared<ReGeocodeAnnotation>(coordinate, std::move(reGeocode));
}

void ReGeocodeAnnotation::setReGeocode(MapReGeocode reGeocode)
{
    reGeocode_ = std::move(reGeocode);
    updateContent();
}

void ReGeocodeAnnotation::updateContent()
{
    const auto& part = reGeocode_.addressComponent;
    // Joined without separators or removal of repeats: 北京市, 北京市 and 东城区 give 北京市北京市东城区.
    title_ = part.province.value_or("") + part.city.value_or("") + part.district.value_or("") + part.township.value_or("");
    subtitle_ = part.neighborhood.value_or("") + part.building.value_or("");
}
